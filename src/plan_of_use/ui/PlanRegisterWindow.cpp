#include "plan_of_use/ui/PlanRegisterWindow.h"

#include "db/MemTable.h"
#include "core/ui/ButtonEdit.h"
#include "core/ui/CommandBar.h"
#include "core/ui/Commands.h"
#include "core/ui/MemGrid.h"
#include "reference/ui/Pickers.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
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
    columns << MemTableModel::rowImageColumn() << MemTableModel::rowNumberColumn();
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
        c.footerSum =
            field == QStringLiteral("SUTVG") || field == QStringLiteral("SUTVSG") || field == QStringLiteral("SUTVR");
        c.footerMoneyText = PlanOfUseRegister::footerText;
        columns << c;
    }
    return columns;
}

}  // namespace

PlanRegisterWindow::PlanRegisterWindow(QWidget* parent) : RegisterWindow(parent) {}

void PlanRegisterWindow::bindRegister(PlanOfUseRegister& reg, MemTable& buffer, const Design& design)
{
    m_register = &reg;
    m_buffer = &buffer;
    cxKekvb = findChild<ButtonEdit*>(QStringLiteral("cxKekvb"));
    m_kekvbName = findChild<QLineEdit*>(QStringLiteral("pnKekvbName"));
    cxGrid1 = findChild<MemGrid*>(QStringLiteral("cxGrid1"));

    cxKekvb->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(" *\\d{0,4} *")), cxKekvb));
    createActions(design);
    createToolBar(design);
    setUpGrid(design);
    addHintBar(static_cast<QBoxLayout*>(layout()));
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
    addCommands({
        {&acExec,
         "acExec",
         QString(),
         QStringLiteral("Завантажити"),
         {},
         QStyle::SP_BrowserReload,
         [this] {
             if (!leaveFocusedField())
                 return;
             m_register->load();
             cxGrid1->focusCurrentRow();
         }},
        {&acInsertItem, "acInsertItem", design.addAnnual, design.addAnnual, QKeySequence(Qt::Key_Insert),
         QStyle::SP_CustomBase,
         [this] {
             if (leaveFocusedField())
                 acInsert(m_register->prepareAnnualRow());
         }},
        {&acInsertItem1, "acInsertItem1", design.addMonthly, design.addMonthly, QKeySequence(Qt::CTRL | Qt::Key_V),
         QStyle::SP_CustomBase,
         [this] {
             if (leaveFocusedField())
                 acInsert(m_register->prepareMonthlyRow());
         }},
        {&acUpdateItem, "acUpdateItem", QStringLiteral("Виправити"), design.updateHint,
         QKeySequence(Qt::CTRL | Qt::Key_Insert), QStyle::SP_FileDialogDetailedView,
         [this] {
             const PlanRowForm form = m_register->prepareChange();
             if (form.kind == PlanRowForm::None)
                 return;
             openForm(form);
             formClosed();
         }},
        {&acDelete, "acDelete", QStringLiteral("&Вилучити"), QStringLiteral("Вилучити"),
         QKeySequence(Qt::CTRL | Qt::Key_Delete), QStyle::SP_TrashIcon, [this] { m_register->deleteCurrent(); }},
    });
    if (!design.checkCaption.isEmpty())
        addCommands(
            {{&acCheckPv, "acCheckPv", design.checkCaption, design.checkHint, {}, QStyle::SP_DialogApplyButton}});
    addCommands({
        {&acSave, design.exportName, QString(), design.exportHint, {}, QStyle::SP_DialogSaveButton},
        {&acExit, "acExit", QString(), QStringLiteral("Вихід"), {}, QStyle::SP_DialogCloseButton, [this] { reject(); }},
    });
}

void PlanRegisterWindow::createToolBar(const Design& design)
{
    CommandBar* bar = addCommandBar(static_cast<QBoxLayout*>(layout()), 1);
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
            addAction(item);  // the key works while the menu is closed
        }
        item->setEnabled(false);
    }
    m_printButton->setEnabled(false);

    bar->addSeparator();
    bar->addAction(acExit);
}

void PlanRegisterWindow::setUpGrid(const Design& design)
{
    cxGrid1->setTable(m_buffer, gridColumns(design.documentColumns));
    RegisterWindow::setUpGrid(cxGrid1);
    showDeletedWhereZero(cxGrid1, QStringLiteral("KVK"));
}

void PlanRegisterWindow::enablePrintItem(int index, const std::function<void()>& print)
{
    QAction* item = PopupMenu2->actions().at(index);
    connect(item, &QAction::triggered, this, print);
    item->setEnabled(true);
    m_printButton->setEnabled(true);
}

void PlanRegisterWindow::FormShow()
{
    m_register->open();
    registerOpened();
    cxKekvb->setFocus();
}

void PlanRegisterWindow::done(int result)
{
    m_register->close();
    RegisterWindow::done(result);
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
    cxGrid1->focusCurrentRow();
}
