#pragma once

#include <QLayout>
#include <QList>

// Lays its widgets out left to right in rows as wide as the space it is
// given, starting a new row where the next widget would not fit; its height
// follows from the width (height for width). A widget marked as a gap
// (setGap) is left out where it would start or end a row.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 2);
    ~FlowLayout() override;

    void insertWidget(int index, QWidget* widget);
    static void setGap(QWidget* widget);

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // One row of every widget shown; at least the widest of them.
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` (only measures when `place` is false) and
    // gives the height the rows take.
    int arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> m_items;
};
