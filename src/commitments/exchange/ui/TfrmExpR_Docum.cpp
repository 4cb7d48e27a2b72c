#include "commitments/exchange/ui/TfrmExpR_Docum.h"

#include "commitments/exchange/ui/DocumentGrids.h"
#include "commitments/exchange/ui/DocumentHelp.h"
#include "commitments/exchange/ui/DocumentWindows.h"
#include "commitments/exchange/ui/ExchangeDataModuleSources.h"
#include "commitments/exchange/ui/ExchangeDialogs.h"
#include "core/ui/EntryDialog.h"
#include "core/ui/ExchangeSaveDialog.h"
#include "reference/ui/Pickers.h"
#include "ui_TfrmExpR_Docum.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTableView>

TfrmExpR_Docum::TfrmExpR_Docum(QWidget* parent, ExchangeSaveChooser* chooser)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmExpR_Docum>()), m_export(ExchangeDataModuleSources())
{
    ui->setupUi(this);
    if (!chooser) {
        m_ownChooser = std::make_unique<ExchangeSaveDialog>(this);
        chooser = m_ownChooser.get();
    }
    m_chooser = chooser;

    const QStyle* s = style();
    QAction* acExec =
        addAction("acExec", QStringLiteral("Завантажити"), {}, Qt::Key_F9, &TfrmExpR_Docum::acExecExecute);
    acExec->setIcon(s->standardIcon(QStyle::SP_BrowserReload));
    QAction* acEnable = addAction("acEnable", QStringLiteral("&Відмітити"), {}, QKeySequence(Qt::CTRL | Qt::Key_I),
                                  &TfrmExpR_Docum::acEnableExecute);
    acEnable->setIcon(s->standardIcon(QStyle::SP_DialogApplyButton));
    QAction* acEnableAll = addAction("acEnableAll", QStringLiteral("Відмітити всі записи "), {},
                                     QKeySequence(Qt::CTRL | Qt::Key_A), &TfrmExpR_Docum::acEnableAllExecute);
    acEnableAll->setIcon(s->standardIcon(QStyle::SP_DialogYesButton));
    QAction* acRecallAll = addAction("acRecallAll", QStringLiteral("Зняти відмітку з записів "), {},
                                     QKeySequence(Qt::CTRL | Qt::Key_Z), &TfrmExpR_Docum::acRecallAllExecute);
    acRecallAll->setIcon(s->standardIcon(QStyle::SP_DialogNoButton));
    QAction* acSaveFplat =
        addAction("acSaveFplat", QStringLiteral("Записати відмічені документи в файл на ГМД"),
                  QStringLiteral("Записати"), QKeySequence(Qt::CTRL | Qt::Key_S), &TfrmExpR_Docum::acSaveFplatExecute);
    acSaveFplat->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    QAction* acHelp = addAction("acHelp", QStringLiteral("Допомога"), {}, {}, &TfrmExpR_Docum::acHelpExecute);
    acHelp->setIcon(s->standardIcon(QStyle::SP_DialogHelpButton));
    QAction* acExit = addAction("acExit", QStringLiteral("Вихід"), {}, {}, nullptr);
    acExit->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));
    connect(acExit, &QAction::triggered, this, &QDialog::close);

    const QList<QPair<QToolButton*, QAction*>> buttons = {{ui->tbExec, acExec},
                                                          {ui->tbEnable, acEnable},
                                                          {ui->tbEnableAll, acEnableAll},
                                                          {ui->tbRecallAll, acRecallAll},
                                                          {ui->tbSaveFplat, acSaveFplat},
                                                          {ui->tbHelp, acHelp},
                                                          {ui->tbExit, acExit}};
    for (const auto& [button, action] : buttons) {
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
    }
    acEnableAll->setIconText(QStringLiteral("Відмітити всі записи"));
    acRecallAll->setIconText(QStringLiteral("Зняти відмітку з усіх записів"));

    // Letters of an IBAN's country, then its digits; older accounts are
    // digits only.
    ui->aAccount->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]{0,2}[0-9]{0,27}")), ui->aAccount));
    connect(ui->aAccount, &QLineEdit::textEdited, ui->aAccount,
            [this](const QString& text) { ui->aAccount->setText(text.toUpper()); });
    connect(ui->aAccount, &ButtonEdit::buttonClicked, this,
            [this] { ui->aAccount->setText(SelectAccount(ui->aAccount->text())); });

    MemGrid* grids[] = {ui->grLegal, ui->grFinancial, ui->grPayment};
    for (DocumentPage kind : {DocumentPage::Legal, DocumentPage::Financial, DocumentPage::Payment}) {
        MemGrid* grid = grids[int(kind)];
        BindDocumentGrid(*grid, m_export.buffers().of(kind), ExportColumns(kind));
        grid->setBands(ExportBands(kind));
        connect(grid, &MemGrid::activated, this, [this] { acEnableExecute(); });
        grid->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
        grid->view()->addActions({acExec, acEnable, acEnableAll, acRecallAll, acSaveFplat});
    }
}

TfrmExpR_Docum::~TfrmExpR_Docum() = default;

QAction* TfrmExpR_Docum::addAction(const char* name, const QString& text, const QString& iconText,
                                   const QKeySequence& shortcut, void (TfrmExpR_Docum::*handler)())
{
    auto* action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    if (!iconText.isEmpty())
        action->setIconText(iconText);
    action->setToolTip(text);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    QWidget::addAction(action);
    if (handler)
        connect(action, &QAction::triggered, this, handler);
    return action;
}

DocumentPage TfrmExpR_Docum::activeKind() const
{
    return DocumentPage(ui->pcDocuments->currentIndex());
}

void TfrmExpR_Docum::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    ui->pcDocuments->setCurrentIndex(int(DocumentPage::Legal));
    ui->stDa->setDate(QDate::currentDate());
    m_export.loadAccounts();
}

void TfrmExpR_Docum::acExecExecute()
{
    // The load's button takes no focus and F9 leaves it where it is: a date
    // being typed is taken as shown first, as leaving the field takes it.
    TakeTypedValue(focusWidget());
    m_export.load(ui->aAccount->text(), ui->stDa->date());
    for (MemGrid* grid : {ui->grLegal, ui->grFinancial, ui->grPayment})
        FitDocumentGrid(*grid);
}

void TfrmExpR_Docum::acEnableExecute()
{
    m_export.toggleMark(activeKind());
}

void TfrmExpR_Docum::acEnableAllExecute()
{
    m_export.markAll(activeKind());
}

void TfrmExpR_Docum::acRecallAllExecute()
{
    m_export.unmarkAll(activeKind());
}

void TfrmExpR_Docum::acSaveFplatExecute()
{
    m_export.write(activeKind(), *m_chooser);
}

void TfrmExpR_Docum::acHelpExecute()
{
    ShowExportHelp();
}

void ShowDocumentExport()
{
    TfrmExpR_Docum window(QApplication::activeWindow());
    window.exec();
}
