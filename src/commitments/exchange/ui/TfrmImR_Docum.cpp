#include "commitments/exchange/ui/TfrmImR_Docum.h"

#include "commitments/exchange/ui/DocumentGrids.h"
#include "commitments/exchange/ui/DocumentHelp.h"
#include "commitments/exchange/ui/DocumentWindows.h"
#include "commitments/exchange/ui/ExchangeDataModuleSources.h"
#include "commitments/exchange/ui/ExchangeDialogs.h"
#include "ui_TfrmImR_Docum.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QTableView>

TfrmImR_Docum::TfrmImR_Docum(QWidget* parent, ExchangeOpenChooser* chooser)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmImR_Docum>()), m_viewer(DataModuleRegisterNames())
{
    ui->setupUi(this);
    if (!chooser) {
        m_ownChooser = std::make_unique<ExchangeOpenDialog>(this);
        chooser = m_ownChooser.get();
    }
    m_chooser = chooser;

    const QStyle* s = style();
    QAction* Action1 = newAction("Action1", QStringLiteral("Відкрити"), QKeySequence(Qt::CTRL | Qt::Key_O),
                                 &TfrmImR_Docum::Action1Execute);
    Action1->setToolTip(QStringLiteral("Відкрити (файли DBF)"));
    Action1->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    QAction* acDelete = newAction("acDelete", QStringLiteral("Вилучити"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                  &TfrmImR_Docum::acDeleteExecute);
    acDelete->setIcon(s->standardIcon(QStyle::SP_TrashIcon));
    QAction* acPrintReeUF =
        newAction("acPrintReeUF", QStringLiteral("Друк реєстра зобов\"язань"), {}, &TfrmImR_Docum::acPrintReeUFExecute);
    QAction* acPrintPd = newAction("acPrintPd", QStringLiteral("Друк платіжних документів"),
                                   QKeySequence(Qt::CTRL | Qt::Key_P), &TfrmImR_Docum::acPrintPdExecute);
    QAction* acPrintPd2 = newAction("acPrintPd2", QStringLiteral("Друк платіжних документів2"), {},
                                    &TfrmImR_Docum::printOrdersOnePerPage);
    QAction* acPrintRee =
        newAction("acPrintRee", QStringLiteral("Друк реєстра ПД"), {}, &TfrmImR_Docum::acPrintReeExecute);
    QAction* Action8 = newAction("Action8", QStringLiteral("Допомога"), {}, &TfrmImR_Docum::Action8Execute);
    Action8->setIcon(s->standardIcon(QStyle::SP_DialogHelpButton));
    QAction* Action3 = newAction("Action3", QStringLiteral("Вихід"), {}, nullptr);
    Action3->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));
    connect(Action3, &QAction::triggered, this, &QDialog::close);
    // Nothing is ever saved back from here; the entry stays for its place.
    QAction* acSaveChanges = newAction("acSaveChanges", QStringLiteral("Зберегти зміни"), {}, nullptr);
    acSaveChanges->setEnabled(false);

    for (const auto& [button, action] :
         {std::pair{ui->tbOpen, Action1}, {ui->tbDelete, acDelete}, {ui->tbHelp, Action8}, {ui->tbExit, Action3}}) {
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
    }
    ui->tbPrint->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    ui->tbPrint->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ui->tbPrint->setAutoRaise(true);
    ui->tbPrint->setToolTip(acPrintReeUF->text());
    // The button prints the register of a commitments page; on the payment
    // page only its menu prints.
    connect(ui->tbPrint, &QToolButton::clicked, this, [this] {
        if (activeKind() != DocumentPage::Payment)
            acPrintReeUFExecute();
    });
    m_printMenu = new QMenu(this);
    m_printMenu->addAction(acPrintPd);
    m_printMenu->addAction(acPrintPd2);
    m_printMenu->addSeparator();
    m_printMenu->addAction(acPrintRee);

    MemGrid* grids[] = {ui->grLegal, ui->grFinancial, ui->grPayment};
    for (DocumentPage kind : {DocumentPage::Legal, DocumentPage::Financial, DocumentPage::Payment}) {
        MemGrid* grid = grids[int(kind)];
        BindDocumentGrid(*grid, m_viewer.buffers().of(kind), ViewerColumns(kind));
        grid->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
        if (kind == DocumentPage::Payment)
            grid->view()->addActions({Action1, acDelete, acPrintPd, acPrintRee, acSaveChanges});
        else
            grid->view()->addActions({Action1, acDelete, acPrintReeUF, acSaveChanges});
    }
    connect(ui->pcDocuments, &QTabWidget::currentChanged, this, &TfrmImR_Docum::pageChanged);
    ui->pcDocuments->setCurrentIndex(int(DocumentPage::Legal));
    pageChanged();
}

TfrmImR_Docum::~TfrmImR_Docum() = default;

QAction* TfrmImR_Docum::newAction(const char* name, const QString& text, const QKeySequence& shortcut,
                                  void (TfrmImR_Docum::*handler)())
{
    auto* action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    if (handler)
        connect(action, &QAction::triggered, this, handler);
    return action;
}

DocumentPage TfrmImR_Docum::activeKind() const
{
    return DocumentPage(ui->pcDocuments->currentIndex());
}

void TfrmImR_Docum::pageChanged()
{
    const bool payment = activeKind() == DocumentPage::Payment;
    ui->tbPrint->setMenu(payment ? m_printMenu : nullptr);
    ui->tbPrint->setPopupMode(payment ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    // The prints of the payment file are offered on its page only, so that
    // Ctrl+P prints no orders where the button and menu print a register.
    for (QAction* print : m_printMenu->actions())
        print->setEnabled(payment);
}

void TfrmImR_Docum::Action1Execute()
{
    const DocumentPage kind = activeKind();
    const QString path = m_chooser->chooseOpenFile(kind);
    if (path.isEmpty())
        return;
    m_viewer.open(kind, path);
    MemGrid* grids[] = {ui->grLegal, ui->grFinancial, ui->grPayment};
    FitDocumentGrid(*grids[int(kind)]);
}

void TfrmImR_Docum::acDeleteExecute()
{
    m_viewer.deleteCurrent(activeKind());
}

void TfrmImR_Docum::acPrintReeUFExecute()
{
    m_viewer.printRegister(activeKind());
}

void TfrmImR_Docum::acPrintPdExecute()
{
    m_viewer.printOrders(false);
}

void TfrmImR_Docum::printOrdersOnePerPage()
{
    m_viewer.printOrders(true);
}

void TfrmImR_Docum::acPrintReeExecute()
{
    m_viewer.printRegister(DocumentPage::Payment);
}

void TfrmImR_Docum::Action8Execute()
{
    switch (activeKind()) {
    case DocumentPage::Legal:
        ShowViewerLegalCommitmentsHelp();
        break;
    case DocumentPage::Financial:
        ShowViewerFinCommitmentsHelp();
        break;
    case DocumentPage::Payment:
        ShowViewerPaymentOrdersHelp();
        break;
    }
}

void ShowExchangeFileViewer()
{
    TfrmImR_Docum window(QApplication::activeWindow());
    window.exec();
}
