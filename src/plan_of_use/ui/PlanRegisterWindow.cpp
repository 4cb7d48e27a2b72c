#include "plan_of_use/ui/PlanRegisterWindow.h"

#include "db/MemTable.h"
#include "core/ui/ButtonEdit.h"
#include "core/ui/Commands.h"
#include "core/ui/MemGrid.h"
#include "reference/Pickers.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <tuple>

namespace {

// The columns of the grid, in the order of the registers; the sums in whole
// hryvnias, their footers as SumK asks.
QList<MemTableModel::Column> gridColumns(const QList<MemTableModel::Column>& documentColumns)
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
    columns << documentColumns;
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

PlanRegisterWindow::PlanRegisterWindow(QWidget* parent) : EntryDialog(parent) {}

void PlanRegisterWindow::bindRegister(PlanOfUseRegister& reg, MemTable& buffer, const Design& design)
{
    m_register = &reg;
    m_buffer = &buffer;
    cxKekvb = findChild<ButtonEdit*>(QStringLiteral("cxKekvb"));
    m_kekvbName = findChild<QLineEdit*>(QStringLiteral("pnKekvbName"));
    cxGrid1 = findChild<MemGrid*>(QStringLiteral("cxGrid1"));

    setWindowFlag(Qt::WindowMaximizeButtonHint);
    cxKekvb->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral(" *\\d{0,4} *")), cxKekvb));
    createActions(design);
    createToolBar(design);
    setUpGrid(design);
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    layout()->addWidget(m_status);
    prepareFields();

    connect(cxKekvb, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_register->setKekvb(text);
        m_kekvbName->setText(m_register->kekvbName());
    });
    onLeave(cxKekvb, [this] {
        const bool accepted = m_register->kekvbLeft();
        showKekvb();
        if (!accepted)
            focusField(cxKekvb);
    });
    connect(cxKekvb, &ButtonEdit::buttonClicked, this, [this] {
        m_register->pickKekvb(SelectKekv);
        showKekvb();
    });
}

void PlanRegisterWindow::createActions(const Design& design)
{
    acExec = NewCommand(this, "acExec", QString(), QStringLiteral("Завантажити"));
    acInsertItem = NewCommand(this, "acInsertItem", design.addAnnual, design.addAnnual, QKeySequence(Qt::Key_Insert));
    acInsertItem1 = NewCommand(this, "acInsertItem1", design.addMonthly, design.addMonthly,
                               QKeySequence(Qt::CTRL | Qt::Key_V));
    acUpdateItem = NewCommand(this, "acUpdateItem", QStringLiteral("Виправити"), design.updateHint,
                              QKeySequence(Qt::CTRL | Qt::Key_Insert));
    acDelete = NewCommand(this, "acDelete", QStringLiteral("&Вилучити"), QStringLiteral("Вилучити"),
                          QKeySequence(Qt::CTRL | Qt::Key_Delete));
    if (!design.checkCaption.isEmpty())
        acCheckPv = NewCommand(this, "acCheckPv", design.checkCaption, design.checkHint);
    acSave = NewCommand(this, design.exportName, QString(), design.exportHint);
    acExit = NewCommand(this, "acExit", QString(), QStringLiteral("Вихід"));

    const QStyle* s = style();
    acExec->setIcon(s->standardIcon(QStyle::SP_BrowserReload));
    acUpdateItem->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    acDelete->setIcon(s->standardIcon(QStyle::SP_TrashIcon));
    if (acCheckPv)
        acCheckPv->setIcon(s->standardIcon(QStyle::SP_DialogApplyButton));
    acSave->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    acExit->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));

    connect(acExec, &QAction::triggered, this, [this] {
        if (m_register->acExec())
            cxGrid1->view()->resizeColumnsToContents();
        cxGrid1->focusCurrentRow();
    });
    connect(acInsertItem, &QAction::triggered, this, [this] { acInsert(m_register->acInsertItem()); });
    connect(acInsertItem1, &QAction::triggered, this, [this] { acInsert(m_register->acInsertItem1()); });
    connect(acUpdateItem, &QAction::triggered, this, [this] {
        const PlanRowForm form = m_register->acUpdateItem();
        if (form.kind == PlanRowForm::None)
            return;
        openForm(form);
        formClosed();
    });
    connect(acDelete, &QAction::triggered, this, [this] { m_register->acDelete(); });
    connect(acExit, &QAction::triggered, this, &QDialog::reject);
}

void PlanRegisterWindow::createToolBar(const Design& design)
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setIconSize(QSize(20, 20));
    bar->addAction(acExec);

    // A button that drops down its menu of commands.
    const auto dropDown = [this, bar](const char* menuName, const char* buttonName, QStyle::StandardPixmap icon,
                                      const QString& hint) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QLatin1String(menuName));
        auto* button = new QToolButton(bar);
        button->setObjectName(QLatin1String(buttonName));
        button->setIcon(style()->standardIcon(icon));
        button->setToolTip(hint);
        button->setStatusTip(hint);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        bar->addWidget(button);
        return std::pair{menu, button};
    };
    PopupMenu1 = dropDown("PopupMenu1", "bAdd", QStyle::SP_FileIcon, QStringLiteral("Додати запис ")).first;
    PopupMenu1->addAction(acInsertItem);
    PopupMenu1->addAction(acInsertItem1);

    bar->addAction(acUpdateItem);
    bar->addAction(acDelete);
    bar->addSeparator();
    if (acCheckPv)
        bar->addAction(acCheckPv);
    bar->addAction(acSave);

    // Each register wires the printed forms it has; the others stay disabled.
    std::tie(PopupMenu2, m_printButton) = dropDown("PopupMenu2", "bPrint", QStyle::SP_FileDialogListView,
                                                   QStringLiteral("Друк плану використання бюджетних коштів"));
    for (const QString& caption : design.printItems) {
        QAction* item = PopupMenu2->addAction(caption);
        if (item == PopupMenu2->actions().first() && !design.firstPrintKey.isEmpty()) {
            item->setShortcut(design.firstPrintKey);
            addAction(item);   // the key works while the menu is closed
        }
        item->setEnabled(false);
    }
    m_printButton->setEnabled(false);

    bar->addSeparator();
    bar->addAction(acExit);
    static_cast<QBoxLayout*>(layout())->insertWidget(1, bar);
}

void PlanRegisterWindow::setUpGrid(const Design& design)
{
    cxGrid1->setTable(m_buffer, gridColumns(design.documentColumns));
    cxGrid1->setRowIcon([this](int row) {
        const int kvk = m_buffer->fieldIndex(u"KVK");
        if (kvk < 0 || row >= m_buffer->rowCount() || m_buffer->value(row, kvk).toLongLong() != 0)
            return QIcon();
        return style()->standardIcon(QStyle::SP_TrashIcon);
    });
}

void PlanRegisterWindow::enablePrintItem(int index, const std::function<void()>& print)
{
    QAction* item = PopupMenu2->actions().at(index);
    connect(item, &QAction::triggered, this, print);
    item->setEnabled(true);
    m_printButton->setEnabled(true);
}

void PlanRegisterWindow::showEvent(QShowEvent* event)
{
    EntryDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_register->open();
    registerOpened();
    cxKekvb->setFocus();
}

void PlanRegisterWindow::done(int result)
{
    m_register->close();
    EntryDialog::done(result);
}

bool PlanRegisterWindow::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip && m_status) {
        m_status->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return EntryDialog::event(event);
}

void PlanRegisterWindow::showKekvb()
{
    const QSignalBlocker block(cxKekvb);
    cxKekvb->setText(m_register->kekvb());
    m_kekvbName->setText(m_register->kekvbName());
}

void PlanRegisterWindow::acInsert(const PlanRowForm& form)
{
    if (form.kind == PlanRowForm::None) {
        focusField(cxKekvb);
        return;
    }
    openForm(form);
    formClosed();
}

void PlanRegisterWindow::formClosed()
{
    cxGrid1->view()->resizeColumnsToContents();
    cxGrid1->focusCurrentRow();
}
