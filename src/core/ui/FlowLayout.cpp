#include "core/ui/FlowLayout.h"

#include <QWidget>

namespace {

const char kGap[] = "flowLayoutGap";

bool isGap(const QLayoutItem* item)
{
    return item->widget() && item->widget()->property(kGap).toBool();
}

}  // namespace

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::insertWidget(int index, QWidget* widget)
{
    addChildWidget(widget);
    auto* item = new QWidgetItem(widget);
    if (index < 0 || index > m_items.size())
        m_items.append(item);
    else
        m_items.insert(index, item);
    invalidate();
}

void FlowLayout::setGap(QWidget* widget)
{
    widget->setProperty(kGap, true);
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        width += size.width();
        height = qMax(height, size.height());
        ++shown;
    }
    width += qMax(0, shown - 1) * spacing();
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : m_items) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    const int gap = spacing();
    QList<QLayoutItem*> row;
    int rowWidth = 0;
    int rowHeight = 0;
    int y = area.y();
    bool anyRow = false;

    const auto hide = [place](QLayoutItem* item) {
        if (place)
            item->setGeometry(QRect());
    };
    // Ends the row: a gap left at its end goes, the rest stand centred on
    // the row's height.
    const auto endRow = [&] {
        while (!row.isEmpty() && isGap(row.last())) {
            hide(row.last());
            row.removeLast();
        }
        if (row.isEmpty())
            return;
        rowHeight = 0;
        for (const QLayoutItem* item : row)
            rowHeight = qMax(rowHeight, item->sizeHint().height());
        int x = area.x();
        for (QLayoutItem* item : row) {
            const QSize size = item->sizeHint();
            if (place)
                item->setGeometry(QRect(QPoint(x, y + (rowHeight - size.height()) / 2),
                                        QSize(qMin(size.width(), area.width()), size.height())));
            x += size.width() + gap;
        }
        y += rowHeight + gap;
        anyRow = true;
        row.clear();
        rowWidth = 0;
    };

    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const int width = item->sizeHint().width();
        if (!row.isEmpty() && rowWidth + gap + width > area.width())
            endRow();
        if (row.isEmpty() && isGap(item)) {
            hide(item);
            continue;
        }
        rowWidth += (row.isEmpty() ? 0 : gap) + width;
        row << item;
    }
    endRow();
    const int height = anyRow ? y - gap - area.y() : 0;
    return height + margins.top() + margins.bottom();
}
