#include "reference/ui/TfrmDictionary.h"

#include "ui_TfrmDictionary.h"

#include "core/ui/ButtonKeys.h"
#include "core/ui/MemGrid.h"
#include "datamodule/Tdm.h"
#include "db/MemTable.h"
#include "reference/GridDictionaryRules.h"
#include "reference/ui/ReferenceDataModuleSources.h"
#include "reference/ui/TfrmNdiHlp.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStatusTipEvent>
#include <QTableView>

TfrmDictionary::TfrmDictionary(const DictionaryDescription& description, DictionaryMode mode, QWidget* parent)
    : QDialog(parent), m_description(description), m_mode(mode), ui(std::make_unique<Ui::TfrmDictionary>())
{
    ui->setupUi(this);
    PressButtonsOnEnter(this);
    setObjectName(description.windowClass);
    setWindowTitle(description.caption);

    MemTable& copy = rows();
    if (!description.sortField.isEmpty() && copy.fieldIndex(description.sortField) >= 0)
        copy.sort(description.sortField);
    if (description.grid) {
        // A value the table refuses is told by the column's caption here.
        FieldLabels labels;
        for (const DictionaryColumn& c : description.columns) {
            if (!c.field.isEmpty())
                labels.add(c.field, c.caption);
        }
        m_rules = std::make_unique<GridDictionaryRules>(*description.grid, copy, ReferenceSourcesOf(dm()), labels);
    }

    const bool editing = mode == DictionaryMode::Maintenance && m_rules;
    QList<MemTableModel::Column> columns;
    for (const DictionaryColumn& c : description.columns)
        columns.push_back({c.field, c.caption, false, editing && c.editable, c.alignment, c.rowNumber, c.format});
    MemGrid* grid = ui->cxGrid1;
    grid->setTable(&copy, columns);
    for (auto it = description.cellPickers.cbegin(); it != description.cellPickers.cend(); ++it)
        grid->setCellPicker(it.key(), it.value());
    for (auto it = description.cellChoices.cbegin(); it != description.cellChoices.cend(); ++it)
        grid->setCellChoices(it.key(), it.value());
    if (editing) {
        grid->model()->setCellEditHandler([this](int row, int field, const QVariant& value) {
            MemTable& copy = rows();
            if (copy.currentRow() != row)
                copy.setCurrentRow(row);
            return m_rules->editCell(copy.fieldName(field), value);
        });
    }
    grid->setCellEditing(editing);
    grid->view()->horizontalHeader()->setStretchLastSection(true);
    if (m_rules && !m_rules->definition().stateField.isEmpty()) {
        grid->setRowIcon([this](int row) {
            return m_rules->rowState(row) == rowstate::Deleted ? deletedRowIcon() : QIcon();
        });
    } else if (!description.stateImageField.isEmpty() && copy.fieldIndex(description.stateImageField) >= 0) {
        grid->setRowIcon([this](int row) {
            const QVariant state = rows().value(row, m_description.stateImageField);
            return state.isValid() && state.toInt() == rowstate::Deleted ? deletedRowIcon() : QIcon();
        });
    }
    if (description.rowsFitText) {
        QTableView* view = grid->view();
        view->setWordWrap(true);
        const auto fit = [view] { view->resizeRowsToContents(); };
        connect(view->model(), &QAbstractItemModel::modelReset, view, fit);
        connect(view->model(), &QAbstractItemModel::rowsInserted, view, fit);
        connect(view->model(), &QAbstractItemModel::dataChanged, view, fit);
        fit();
    }
    // The chosen row stays marked while the focus is on the buttons.
    QPalette palette = grid->view()->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    grid->view()->setPalette(palette);
    grid->view()->viewport()->installEventFilter(this);

    // Enter and a double click on a row confirm it as "OK" does: a new row
    // is checked and stored first, and the window stays while it is new.
    connect(grid, &MemGrid::activated, this, &TfrmDictionary::okClicked);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &TfrmDictionary::okClicked);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    addActions();
    ui->ToolBar1->setVisible(mode == DictionaryMode::Maintenance && !description.toolbar.isEmpty());
    grid->focusCurrentRow();
}

TfrmDictionary::~TfrmDictionary() = default;

MemTable& TfrmDictionary::rows() const
{
    return m_description.rows();
}

MemGrid* TfrmDictionary::grid() const
{
    return ui->cxGrid1;
}

QToolBar* TfrmDictionary::toolBar() const
{
    return ui->ToolBar1;
}

QAction* TfrmDictionary::makeAction(const DictionaryAction& action, QObject* owner)
{
    auto* a = new QAction(action.caption, owner);
    const QString hint = action.hint.isEmpty() ? action.caption : action.hint;
    a->setToolTip(hint);
    a->setStatusTip(hint);
    const DictionaryCommand command = action.command;
    connect(a, &QAction::triggered, this, [this, command] { run(command); });
    return a;
}

void TfrmDictionary::addActions()
{
    for (const DictionaryAction& action : m_description.toolbar)
        ui->ToolBar1->addAction(makeAction(action, ui->ToolBar1));

    if (m_description.contextMenu.isEmpty())
        return;
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    for (const DictionaryAction& action : m_description.contextMenu) {
        QAction* a = makeAction(action, this);
        if (!action.shortcut.isEmpty()) {
            QList<QKeySequence> keys{QKeySequence(action.shortcut)};
            // Enter on the keypad does what Return does.
            if (action.shortcut.contains(QLatin1String("Return")))
                keys.push_back(
                    QKeySequence(QString(action.shortcut).replace(QLatin1String("Return"), QLatin1String("Enter"))));
            a->setShortcuts(keys);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        m_menu->addAction(a);
        addAction(a);  // the shortcuts work while the menu is closed
    }
    QTableView* view = grid()->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& at) { m_menu->popup(view->viewport()->mapToGlobal(at)); });
}

void TfrmDictionary::run(DictionaryCommand command)
{
    grid()->finishEditing();
    MemTable& copy = rows();
    switch (command) {
    case DictionaryCommand::Add:
        if (m_description.editItem)
            m_description.editItem(copy, EditMode::Add);
        else if (m_rules && m_rules->add())
            focusFirstEditableCell();
        break;
    case DictionaryCommand::Change:
        if (m_description.editItem && copy.currentRow() >= 0)
            m_description.editItem(copy, EditMode::Change);
        break;
    case DictionaryCommand::Clone:
        if (m_description.editItem && copy.currentRow() >= 0)
            m_description.editItem(copy, EditMode::Clone);
        break;
    case DictionaryCommand::Delete:
        if (m_description.deleteRow)
            m_description.deleteRow(copy);
        else if (m_rules)
            m_rules->remove();
        break;
    case DictionaryCommand::Help:
        ShowDictionaryHelp();
        break;
    case DictionaryCommand::Nothing:
        break;
    }
}

void TfrmDictionary::okClicked()
{
    grid()->finishEditing();
    if (m_rules && !m_rules->confirm())
        return;
    accept();
}

void TfrmDictionary::focusFirstEditableCell()
{
    MemGrid* g = grid();
    const int row = rows().currentRow();
    if (!g->cellEditing() || row < 0)
        return;
    for (int c = 0; c < g->model()->columnCount(); ++c) {
        if (g->model()->isColumnEditable(c)) {
            g->view()->setCurrentIndex(g->view()->model()->index(row, c));
            break;
        }
    }
    g->view()->setFocus();
}

QIcon TfrmDictionary::deletedRowIcon()
{
    static const QIcon icon = [] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(200, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(4, 4), QPointF(12, 12));
        painter.drawLine(QPointF(12, 4), QPointF(4, 12));
        return QIcon(pixmap);
    }();
    return icon;
}

bool TfrmDictionary::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        ui->StatusBar1->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

bool TfrmDictionary::eventFilter(QObject* watched, QEvent* event)
{
    // A list that chooses by Enter and "OK" only swallows the double click.
    if (!m_description.chooseOnDoubleClick && watched == grid()->view()->viewport()
        && event->type() == QEvent::MouseButtonDblClick)
        return true;
    return QDialog::eventFilter(watched, event);
}

bool PickDictionaryRow(const DictionaryDescription& description)
{
    TfrmDictionary window(description, DictionaryMode::Pick, QApplication::activeWindow());
    return window.exec() == QDialog::Accepted;
}

void ShowDictionaryMaintenance(const DictionaryDescription& description)
{
    TfrmDictionary window(description, DictionaryMode::Maintenance, QApplication::activeWindow());
    window.exec();
}
