#include "reference/ui/OtherReceiptsDialog.h"

#include "ui_OtherReceiptsDialog.h"

#include "core/RowState.h"
#include "core/SumFormat.h"
#include "core/ui/ButtonKeys.h"
#include "core/ui/MemGrid.h"
#include "core/ui/RowStateIcons.h"
#include "datamodule/Tdm.h"
#include "reference/RevenueCodePicker.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

const char* const kMonths[] = {"Січень", "Лютий",   "Березень", "Квітень",  "Травень",  "Червень",
                               "Липень", "Серпень", "Вересень", "Жовтень", "Листопад", "Грудень"};

QList<MemTableModel::Column> gridColumns(bool changeRows)
{
    using Column = MemTableModel::Column;
    QList<Column> columns;
    columns << Column{QString(), u"*"_s};
    Column number;
    number.caption = u"№ з/п"_s;
    number.rowNumber = true;
    columns << number;
    Column code{u"Kr"_s, u"Код"_s};
    code.editable = true;
    columns << code;
    auto amount = [](const QString& field, const QString& caption, bool editable, bool footer) {
        Column c{field, caption};
        c.editable = editable;
        c.moneyText = OtherReceiptsEditor::cellText;
        c.footerSum = footer;
        c.footerMoneyText = [](Money sum) { return FooterSumText(sum); };
        return c;
    };
    if (changeRows) {
        for (int m = 0; m < 12; ++m)
            columns << amount(u"Sutvf%1"_s.arg(m + 1), QString::fromUtf8(kMonths[m]), true, false);
        columns << amount(u"SUTVF"_s, u"Сума на рік"_s, false, true);
        columns << Column{u"N_kr"_s, u"Назва доходів (фінанс.)"_s};
    } else {
        columns << amount(u"SUTVF"_s, u"Сума доходів (фінанс.)"_s, true, true);
        columns << Column{u"N_kr"_s, u"Назва доходів ( фінансування )"_s};
    }
    return columns;
}

}  // namespace

OtherReceiptsDialog::OtherReceiptsDialog(const OtherReceiptsSources& sources, const OtherReceiptsTable& table,
                                         const OtherReceiptsKey& key, Money otherReceipts, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::OtherReceiptsDialog>()), m_editor(sources, table, key),
      m_otherReceipts(otherReceipts)
{
    ui->setupUi(this);
    PressButtonsOnEnter(this);
    setObjectName(table.changeRows ? u"TfrmSutvfZm"_s : u"TfrmSutvf"_s);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    if (table.changeRows) {
        ui->BitBtn2->setText(u"Зберегти"_s);
        ui->BitBtn2->setToolTip(u"Записати в базу"_s);
        ui->BitBtn2->setStatusTip(u"Записати в базу"_s);
    }
    ui->bClose->setShortcut(QKeySequence(Qt::Key_Escape));

    const QStyle* s = style();
    acInsertItem4 = new QAction(s->standardIcon(QStyle::SP_FileIcon), u"Додати запис"_s, this);
    acInsertItem4->setObjectName(u"acInsertItem4"_s);
    acInsertItem4->setShortcut(QKeySequence(Qt::Key_Insert));
    acInsertItem4->setToolTip(u"Додати запис (Ins)"_s);
    acInsertItem4->setStatusTip(u"Додати запис (Ins)"_s);
    acDeleteItem1 = new QAction(s->standardIcon(QStyle::SP_TrashIcon), u"Вилучити запис"_s, this);
    acDeleteItem1->setObjectName(u"acDeleteItem1"_s);
    acDeleteItem1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acDeleteItem1->setToolTip(u"Вилучити запис (Ctrl+Del)"_s);
    acDeleteItem1->setStatusTip(u"Вилучити запис (Ctrl+Del)"_s);
    for (QAction* action : {acInsertItem4, acDeleteItem1}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    auto* help = new QAction(s->standardIcon(QStyle::SP_DialogHelpButton), u"Допомога"_s, this);
    help->setObjectName(u"ToolButton6"_s);
    ui->ToolBar1->addAction(acInsertItem4);
    ui->ToolBar1->addAction(acDeleteItem1);
    ui->ToolBar1->addAction(help);

    connect(acInsertItem4, &QAction::triggered, this, &OtherReceiptsDialog::acInsertItem4Click);
    connect(acDeleteItem1, &QAction::triggered, this, &OtherReceiptsDialog::acDeleteItem1Click);
    connect(help, &QAction::triggered, this, [] { ShowOtherReceiptsHelp(); });
    connect(ui->BitBtn2, &QPushButton::clicked, this, &OtherReceiptsDialog::BitBtn2Click);
    connect(ui->bClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->rbRevenue, &QRadioButton::toggled, this, &OtherReceiptsDialog::cxRadioGroup1PropertiesChange);
    setUpGrid();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

OtherReceiptsDialog::~OtherReceiptsDialog() = default;

void OtherReceiptsDialog::setUpGrid()
{
    MemGrid* grid = ui->cxGrid1;
    MemTable& rows = m_editor.rows();
    grid->setTable(&rows, gridColumns(m_editor.table().changeRows));
    grid->setRowIcon([&rows](int row) {
        const int op = rows.fieldIndex(u"OP");
        return op < 0 || row >= rows.rowCount() ? QIcon() : RowStateIcon(rows.value(row, op));
    });
    grid->setCellEditing(true);
    grid->model()->setCellEditHandler([this](int row, int field, const QVariant& value) {
        return m_editor.editCell(row, m_editor.rows().fieldName(field), value);
    });
    grid->setCellPicker(u"Kr"_s, [](const QString& text) {
        return QString::number(SelectRevenueCode(text.trimmed().toLongLong()));
    });
    QTableView* view = grid->view();
    // An eight-digit code shows whole, the sums typed have room, and the name
    // takes the rest.
    const QFontMetrics metrics = view->fontMetrics();
    view->setColumnWidth(2, metrics.horizontalAdvance(u"000000000"_s) + 4 * metrics.averageCharWidth());
    for (int c = 3; c < grid->model()->columnCount() - 1; ++c)
        view->setColumnWidth(c, 90);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    view->addAction(acInsertItem4);
    view->addAction(acDeleteItem1);
    auto* separator = new QAction(view);
    separator->setSeparator(true);
    view->addAction(separator);
}

void OtherReceiptsDialog::acInsertItem4Click()
{
    ui->cxGrid1->finishEditing();
    if (m_editor.add())
        ui->cxGrid1->focusCurrentRow();
}

void OtherReceiptsDialog::acDeleteItem1Click()
{
    ui->cxGrid1->finishEditing();
    m_editor.deleteCurrent();
}

void OtherReceiptsDialog::BitBtn2Click()
{
    ui->cxGrid1->finishEditing();
    const OtherReceiptsEditor::SaveResult result = m_editor.save(m_otherReceipts);
    if (result.raisedTo) {
        m_otherReceipts = *result.raisedTo;
        m_raised = result.raisedTo;
    }
    if (result.close)
        accept();
}

void OtherReceiptsDialog::cxRadioGroup1PropertiesChange()
{
    ui->cxGrid1->finishEditing();
    m_editor.setKind(ui->rbRevenue->isChecked() ? ReceiptKind::Revenue : ReceiptKind::Financing);
}

bool OtherReceiptsDialog::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        ui->StatusBar1->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

std::optional<Money> ShowOtherReceiptsDialog(const OtherReceiptsTable& table, const OtherReceiptsKey& key,
                                             Money otherReceipts)
{
    Tdm& d = dm();
    const OtherReceiptsSources sources{d.ADOConnection2, d.ADOConnection1, d.dxMemR_DF, d.dxMemR_FPO};
    OtherReceiptsDialog dialog(sources, table, key, otherReceipts, QApplication::activeWindow());
    dialog.editor().open();
    dialog.exec();
    return dialog.raisedTo();
}
