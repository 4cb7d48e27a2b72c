#include "core/ui/MemGrid.h"

#include "core/ui/ButtonEdit.h"

#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Adds the row icon to the first column without touching the table's model.
class IconProxy : public QIdentityProxyModel {
public:
    std::function<QIcon(int)>* icon = nullptr;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DecorationRole && index.column() == 0 && icon && *icon)
            return (*icon)(index.row());
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

// The cell editor of an editing grid: a text field (with a picker button
// where the field has a picker) that takes digits only in integer columns
// and no more characters than the field holds. The value reaches the model
// only when it differs from the cell's text, and once per confirmation: a
// check message shown while the value is taken moves the focus away, which
// would otherwise confirm it a second time.
class MemCellDelegate : public QStyledItemDelegate {
public:
    MemCellDelegate(MemGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QHash<QString, std::function<QString(const QString&)>> pickers;  // by upper-case field
    QHash<QString, QStringList> choices;                             // by upper-case field

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const MemField* f = field(index);
        if (f && choices.contains(f->name.toUpper())) {
            auto* list = new QComboBox(parent);
            list->addItems(choices.value(f->name.toUpper()));
            return list;
        }
        QLineEdit* editor = nullptr;
        const auto picker = f ? pickers.value(f->name.toUpper()) : nullptr;
        if (picker) {
            auto* button = new ButtonEdit(parent);
            // The picker is a modal window: while it shows, the editor loses
            // the focus, which must not close it (the choice would land in a
            // deleted editor).
            QObject::connect(button, &ButtonEdit::buttonClicked, button, [this, button, picker] {
                QPointer<ButtonEdit> guard(button);
                m_picking = true;
                const QString chosen = picker(button->text());
                m_picking = false;
                if (guard) {
                    guard->setText(chosen);
                    guard->setFocus();
                }
            });
            editor = button;
        } else {
            editor = new QLineEdit(parent);
        }
        editor->setFrame(false);
        if (f && f->type == MemFieldType::Integer)
            editor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), editor));
        else if (f && f->type == MemFieldType::Number)
            // A sum is shown in groups of three: the editor starts from that text.
            editor->setValidator(new QRegularExpressionValidator(
                QRegularExpression(f->isMoney() ? QStringLiteral("-?[\\d ]*[.,]?\\d*") : QStringLiteral("-?\\d*[.,]?\\d*")),
                editor));
        if (f && f->size > 0)
            editor->setMaxLength(f->size);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (auto* list = qobject_cast<QComboBox*>(editor))
            list->setCurrentIndex(list->findText(text.trimmed()));
        else
            static_cast<QLineEdit*>(editor)->setText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        m_taken = false;
        if (m_busy)
            return;
        auto* list = qobject_cast<QComboBox*>(editor);
        const QString text = list ? list->currentText() : static_cast<QLineEdit*>(editor)->text();
        if (text == index.data(Qt::DisplayRole).toString()) {
            m_taken = true;
            return;
        }
        m_busy = true;
        m_taken = model->setData(index, text, Qt::EditRole);
        m_busy = false;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        if (m_picking && event->type() == QEvent::FocusOut)
            return true;
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Q_EMIT commitData(editor);
                const bool taken = m_taken;
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                if (taken)
                    m_grid->moveToNextCell();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    const MemField* field(const QModelIndex& index) const
    {
        MemTableModel* model = m_grid->model();
        const int f = model ? model->fieldOfColumn(index.column()) : -1;
        return f >= 0 && model->table() ? &model->table()->field(f) : nullptr;
    }

    MemGrid* m_grid;
    mutable bool m_picking = false;
    mutable bool m_busy = false;
    mutable bool m_taken = false;
};

MemGrid::MemGrid(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_view = new QTableView(this);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->verticalHeader()->setVisible(false);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->installEventFilter(this);
    layout->addWidget(m_view);

    m_footer = new QTableView(this);
    m_footer->setModel(new QStandardItemModel(1, 0, m_footer));
    m_footer->horizontalHeader()->setVisible(false);
    m_footer->verticalHeader()->setVisible(false);
    m_footer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_footer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_footer->setFocusPolicy(Qt::NoFocus);
    m_footer->setSelectionMode(QAbstractItemView::NoSelection);
    m_footer->setFixedHeight(m_view->verticalHeader()->defaultSectionSize() + 4);
    m_footer->setVisible(false);
    layout->addWidget(m_footer);

    // The bands' row, above the captions; shown once bands are given.
    m_bands = new QTableView(this);
    m_bands->setModel(new QStandardItemModel(1, 0, m_bands));
    m_bands->horizontalHeader()->setVisible(false);
    m_bands->verticalHeader()->setVisible(false);
    m_bands->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bands->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bands->setFocusPolicy(Qt::NoFocus);
    m_bands->setSelectionMode(QAbstractItemView::NoSelection);
    m_bands->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_bands->setFixedHeight(m_view->verticalHeader()->defaultSectionSize() + 4);
    m_bands->setVisible(false);
    layout->insertWidget(0, m_bands);

    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        m_footer->setColumnWidth(section, size);
        m_bands->setColumnWidth(section, size);
    });
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_bands->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Q_EMIT activated(index.row());
    });
}

MemGrid::~MemGrid() = default;

void MemGrid::setTable(MemTable* table, const QList<MemTableModel::Column>& columns)
{
    // The old model lives on until the event loop deletes it and still hears
    // the table: it must not drive this grid, whose new model may not have
    // seen the same change yet.
    if (m_model) {
        m_model->disconnect(this);
        m_model->deleteLater();
    }
    if (m_proxy)
        m_proxy->deleteLater();
    m_model = new MemTableModel(table, this);
    if (!columns.isEmpty())
        m_model->setColumns(columns);
    auto* proxy = new IconProxy;
    proxy->setParent(this);
    proxy->icon = &m_rowIcon;
    proxy->setSourceModel(m_model);
    m_proxy = proxy;
    m_view->setModel(m_proxy);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() != m_model->currentRow())
                    m_model->setCurrentRow(current.row());
            });
    connect(m_model, &MemTableModel::currentRowChanged, this, [this](int row) {
        syncViewToTable(row);
        Q_EMIT currentRowChanged(row);
    });
    connect(m_model, &MemTableModel::footerChanged, this, &MemGrid::updateFooter);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        updateFooter();
        syncViewToTable(m_model->currentRow());
    });
    m_view->resizeColumnsToContents();
    updateFooter();
    syncViewToTable(m_model->currentRow());
}

void MemGrid::setBands(const QList<Band>& bands)
{
    m_bandList = bands;
    auto* model = static_cast<QStandardItemModel*>(m_bands->model());
    m_bands->clearSpans();
    model->clear();
    model->setRowCount(1);
    model->setColumnCount(m_view->model() ? m_view->model()->columnCount() : 0);
    for (const Band& band : bands) {
        auto* item = new QStandardItem(band.caption);
        item->setTextAlignment(Qt::AlignCenter);
        model->setItem(0, band.first, item);
        if (band.columns > 1)
            m_bands->setSpan(0, band.first, 1, band.columns);
    }
    for (int c = 0; c < model->columnCount(); ++c)
        m_bands->setColumnWidth(c, m_view->columnWidth(c));
    m_bands->setVisible(!bands.isEmpty());
}

void MemGrid::fitColumnsToWidth()
{
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

MemTable* MemGrid::table() const
{
    return m_model ? m_model->table() : nullptr;
}

void MemGrid::setRowIcon(std::function<QIcon(int)> icon)
{
    m_rowIcon = std::move(icon);
    m_view->viewport()->update();
}

void MemGrid::focusCurrentRow()
{
    m_view->setFocus();
    syncViewToTable(m_model ? m_model->currentRow() : -1);
}

void MemGrid::setCellEditing(bool on)
{
    finishEditing();
    m_cellEditing = on;
    if (on) {
        if (!m_delegate)
            m_delegate = new MemCellDelegate(this);
        m_view->setItemDelegate(m_delegate);
        m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
        m_view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::SelectedClicked);
    } else {
        m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    syncViewToTable(m_model ? m_model->currentRow() : -1);
}

void MemGrid::setCellPicker(const QString& field, std::function<QString(const QString&)> picker)
{
    if (!m_delegate)
        m_delegate = new MemCellDelegate(this);
    m_delegate->pickers.insert(field.toUpper(), std::move(picker));
}

void MemGrid::setCellChoices(const QString& field, const QStringList& choices)
{
    if (!m_delegate)
        m_delegate = new MemCellDelegate(this);
    m_delegate->choices.insert(field.toUpper(), choices);
}

void MemGrid::finishEditing()
{
    QWidget* editor = m_view->indexWidget(m_view->currentIndex());
    QAbstractItemDelegate* delegate = m_view->itemDelegate();
    if (!editor || !delegate)
        return;
    Q_EMIT delegate->commitData(editor);
    Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void MemGrid::moveToNextCell()
{
    if (!m_model)
        return;
    const QModelIndex current = m_view->currentIndex();
    int row = current.isValid() ? current.row() : 0;
    int column = current.isValid() ? current.column() : -1;
    const int columns = m_proxy->columnCount();
    while (row < m_proxy->rowCount()) {
        for (int c = column + 1; c < columns; ++c) {
            if (m_model->isColumnEditable(c)) {
                m_view->setCurrentIndex(m_proxy->index(row, c));
                return;
            }
        }
        ++row;
        column = -1;
    }
}

void MemGrid::syncViewToTable(int row)
{
    if (!m_model)
        return;
    const QModelIndex current = m_view->currentIndex();
    if (row < 0) {
        m_view->clearSelection();
        return;
    }
    if (current.isValid() && current.row() == row)
        return;
    const int column = current.isValid() ? current.column() : 0;
    const QModelIndex index = m_proxy->index(row, column);
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

void MemGrid::resizeColumnsToContents()
{
    m_view->resizeColumnsToContents();
    if (!m_model || !m_model->hasFooter())
        return;
    QFont bold = m_footer->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int padding = 2 * m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 8;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int wanted = metrics.horizontalAdvance(m_model->footerText(c)) + padding;
        if (wanted > m_view->columnWidth(c))
            m_view->setColumnWidth(c, wanted);
    }
}

void MemGrid::updateFooter()
{
    const bool visible = m_model && m_model->hasFooter();
    m_footer->setVisible(visible);
    if (!visible)
        return;
    auto* footer = static_cast<QStandardItemModel*>(m_footer->model());
    footer->setColumnCount(m_model->columnCount());
    for (int c = 0; c < m_model->columnCount(); ++c) {
        auto* item = new QStandardItem(m_model->footerText(c));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        footer->setItem(0, c, item);
        m_footer->setColumnWidth(c, m_view->columnWidth(c));
    }
}

bool MemGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_model
            && m_model->currentRow() >= 0) {
            if (m_cellEditing)
                moveToNextCell();
            else
                Q_EMIT activated(m_model->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
