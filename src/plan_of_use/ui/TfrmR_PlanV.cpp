#include "plan_of_use/ui/TfrmR_PlanV.h"

#include "ui_TfrmR_PlanV.h"

#include "core/MemTable.h"
#include "core/ui/Commands.h"
#include "core/ui/MemGrid.h"
#include "plan_of_use/ui/TfrmVPlanR.h"
#include "plan_of_use/ui/TfrmVPlanm.h"
#include "reference/Pickers.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

TfrmR_PlanV* frmR_PlanV = nullptr;

namespace {

// The columns of the grid, in the order of the register; the sums in whole
// hryvnias, their footers as SumK asks.
QList<MemTableModel::Column> gridColumns()
{
    using Column = MemTableModel::Column;
    QList<Column> columns;
    auto add = [&columns](const QString& field, const QString& caption) {
        Column c;
        c.field = field;
        c.caption = caption;
        columns << c;
    };
    add(QString(), QStringLiteral("*"));  // the deleted-row image
    Column number;
    number.caption = QStringLiteral("№ з/п");
    number.rowNumber = true;
    columns << number;
    add(QStringLiteral("BUDGET"), QStringLiteral("Бюджет"));
    add(QStringLiteral("SRK"), QStringLiteral("Рів.розп."));
    add(QStringLiteral("KVK"), QStringLiteral("КВК"));
    add(QStringLiteral("KPOL"), QStringLiteral("Код одерж."));
    add(QStringLiteral("UOR"), QStringLiteral("ГУОРСУ"));
    add(QStringLiteral("VOR"), QStringLiteral("УОРСУ"));
    add(QStringLiteral("KPK"), QStringLiteral("КПК"));
    add(QStringLiteral("KFK"), QStringLiteral("КФК"));
    add(QStringLiteral("KEKVB"), QString());
    add(QStringLiteral("KEKV"), QStringLiteral("КЕКВ"));
    add(QStringLiteral("SK"), QStringLiteral("Вид розп."));
    QStringList sums = {QStringLiteral("SUTVG"), QStringLiteral("SUTVSG"), QStringLiteral("SUTVR")};
    for (int m = 1; m <= 12; ++m)
        sums << QStringLiteral("SUTV%1").arg(m);
    for (const QString& field : sums) {
        Column c;
        c.field = field;
        c.caption = field;
        c.moneyText = PlanOfUseRegister::cellText;
        c.footerSum = field == QStringLiteral("SUTVG") || field == QStringLiteral("SUTVSG")
                      || field == QStringLiteral("SUTVR");
        c.footerMoneyText = PlanOfUseRegister::footerText;
        columns << c;
    }
    return columns;
}

}  // namespace

TfrmR_PlanV::TfrmR_PlanV(const PlanOfUseSources& sources, MemTable& buffer, const QDate& today, QWidget* parent)
    : EntryDialog(parent), ui(std::make_unique<Ui::TfrmR_PlanV>()), m_sources(sources), m_buffer(buffer),
      m_register(sources, buffer, today)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    ui->cxKekvb->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral(" *\\d{0,4} *")), ui->cxKekvb));
    createActions();
    createToolBar();
    setUpGrid();
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    ui->mainLayout->addWidget(m_status);
    prepareFields();

    connect(ui->cxKekvb, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_register.setKekvb(text);
        ui->pnKekvbName->setText(m_register.kekvbName());
    });
    onLeave(ui->cxKekvb, [this] {
        const bool accepted = m_register.kekvbLeft();
        showKekvb();
        if (!accepted)
            focusField(ui->cxKekvb);
    });
    connect(ui->cxKekvb, &ButtonEdit::buttonClicked, this, [this] {
        m_register.pickKekvb(SelectKekv);
        showKekvb();
    });
    frmR_PlanV = this;
}

TfrmR_PlanV::~TfrmR_PlanV()
{
    if (frmR_PlanV == this)
        frmR_PlanV = nullptr;
}

void TfrmR_PlanV::createActions()
{
    acExec = NewCommand(this, "acExec", QString(), QStringLiteral("Завантажити"));
    acInsertItem = NewCommand(this, "acInsertItem", QStringLiteral("річний план використання"),
                           QStringLiteral("річний план використання"), QKeySequence(Qt::Key_Insert));
    acInsertItem1 = NewCommand(this, "acInsertItem1", QStringLiteral("помісячний план використання"),
                            QStringLiteral("помісячний план використання"), QKeySequence(Qt::CTRL | Qt::Key_V));
    acUpdateItem = NewCommand(this, "acUpdateItem", QStringLiteral("Виправити"), QStringLiteral("Виправити"),
                           QKeySequence(Qt::CTRL | Qt::Key_Insert));
    acDelete = NewCommand(this, "acDelete", QStringLiteral("&Вилучити"), QStringLiteral("Вилучити"),
                       QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acCheckPv = NewCommand(this, "acCheckPv", QStringLiteral("Перевірка плану використання"),
                        QStringLiteral("Перевірка відповідності показників річного та помісячного плану "
                                       "використання бюджетних коштів"));
    acSavePvdb = NewCommand(this, "acSavePvdb", QString(), QStringLiteral("Записати дані в файл Dbf"));
    acPrintPlanVr = NewCommand(this, "acPrintPlanVr", QStringLiteral("Зведений план використання "),
                            QStringLiteral("Друк плану використання бюджетних коштів"),
                            QKeySequence(Qt::CTRL | Qt::Key_P));
    acExit = NewCommand(this, "acExit", QString(), QStringLiteral("Вихід"));

    const QStyle* s = style();
    acExec->setIcon(s->standardIcon(QStyle::SP_BrowserReload));
    acUpdateItem->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    acDelete->setIcon(s->standardIcon(QStyle::SP_TrashIcon));
    acCheckPv->setIcon(s->standardIcon(QStyle::SP_DialogApplyButton));
    acSavePvdb->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    acExit->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));
    // The check, the exchange file and the prints work over the year table
    // whole; until they are wired their places stay disabled.
    for (QAction* later : {acCheckPv, acSavePvdb, acPrintPlanVr})
        later->setEnabled(false);

    connect(acExec, &QAction::triggered, this, [this] {
        if (m_register.acExec())
            ui->cxGrid1->view()->resizeColumnsToContents();
        ui->cxGrid1->focusCurrentRow();
    });
    connect(acInsertItem, &QAction::triggered, this, [this] { acInsert(m_register.acInsertItem()); });
    connect(acInsertItem1, &QAction::triggered, this, [this] { acInsert(m_register.acInsertItem1()); });
    connect(acUpdateItem, &QAction::triggered, this, [this] { openForm(m_register.acUpdateItem()); });
    connect(acDelete, &QAction::triggered, this, [this] { m_register.acDelete(); });
    connect(acExit, &QAction::triggered, this, &QDialog::reject);
}

void TfrmR_PlanV::createToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setIconSize(QSize(20, 20));
    bar->addAction(acExec);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(acInsertItem);
    PopupMenu1->addAction(acInsertItem1);
    auto* add = new QToolButton(bar);
    add->setObjectName(QStringLiteral("bAdd"));
    add->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    add->setToolTip(QStringLiteral("Додати запис "));
    add->setStatusTip(QStringLiteral("Додати запис "));
    add->setMenu(PopupMenu1);
    add->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(add);

    bar->addAction(acUpdateItem);
    bar->addAction(acDelete);
    bar->addSeparator();
    bar->addAction(acCheckPv);
    bar->addAction(acSavePvdb);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->addAction(acPrintPlanVr);
    for (const QString& caption :
         {QStringLiteral("Зведений помісячний план використання"),
          QStringLiteral("Зведений помісячний план використання СФ"), QStringLiteral("План використання "),
          QStringLiteral("Помісячний план використання "), QStringLiteral("Помісячний план використання  СФ")})
        PopupMenu2->addAction(caption)->setEnabled(false);
    auto* print = new QToolButton(bar);
    print->setObjectName(QStringLiteral("bPrint"));
    print->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    print->setToolTip(QStringLiteral("Друк плану використання бюджетних коштів"));
    print->setStatusTip(QStringLiteral("Друк плану використання бюджетних коштів"));
    print->setMenu(PopupMenu2);
    print->setPopupMode(QToolButton::InstantPopup);
    print->setEnabled(false);
    bar->addWidget(print);

    bar->addSeparator();
    bar->addAction(acExit);
    ui->mainLayout->insertWidget(1, bar);
}

void TfrmR_PlanV::setUpGrid()
{
    MemGrid* grid = ui->cxGrid1;
    grid->setTable(&m_buffer, gridColumns());
    grid->setRowIcon([this](int row) {
        const int kvk = m_buffer.fieldIndex(u"KVK");
        if (kvk < 0 || row >= m_buffer.rowCount() || m_buffer.value(row, kvk).toLongLong() != 0)
            return QIcon();
        return style()->standardIcon(QStyle::SP_TrashIcon);
    });
}

void TfrmR_PlanV::showEvent(QShowEvent* event)
{
    EntryDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_register.open();
    ui->cxKekvb->setFocus();
}

void TfrmR_PlanV::done(int result)
{
    m_register.close();
    EntryDialog::done(result);
}

bool TfrmR_PlanV::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip && m_status) {
        m_status->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return EntryDialog::event(event);
}

void TfrmR_PlanV::showKekvb()
{
    const QSignalBlocker block(ui->cxKekvb);
    ui->cxKekvb->setText(m_register.kekvb());
    ui->pnKekvbName->setText(m_register.kekvbName());
}

void TfrmR_PlanV::acInsert(const PlanRowForm& form)
{
    if (form.kind == PlanRowForm::None) {
        focusField(ui->cxKekvb);
        return;
    }
    openForm(form);
}

void TfrmR_PlanV::openForm(const PlanRowForm& form)
{
    switch (form.kind) {
    case PlanRowForm::Annual:
        OpenPlanOfUseRowForm(m_sources, m_register, m_buffer, form.mode);
        break;
    case PlanRowForm::Monthly:
        OpenPlanOfUseMonthRowForm(m_sources, m_register, m_buffer, form.mode);
        break;
    case PlanRowForm::None:
        return;
    }
    ui->cxGrid1->view()->resizeColumnsToContents();
    ui->cxGrid1->focusCurrentRow();
}
