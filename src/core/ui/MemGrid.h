#pragma once

#include "core/MemTableModel.h"

#include <QIcon>
#include <QWidget>

#include <functional>

class QTableView;
class QIdentityProxyModel;

// The grid of a memory table: the table's rows in the chosen columns, a
// footer with the column sums where the columns ask for them, and one current
// row shared by the grid and the table. Enter or a double click activate the
// current row.
class MemGrid : public QWidget {
    Q_OBJECT
public:
    explicit MemGrid(QWidget* parent = nullptr);
    ~MemGrid() override;

    void setTable(MemTable* table, const QList<MemTableModel::Column>& columns = {});
    MemTable* table() const;
    MemTableModel* model() const { return m_model; }
    QTableView* view() const { return m_view; }

    // An icon before the first column of a row (a deleted row, a new one).
    void setRowIcon(std::function<QIcon(int row)> icon);
    // Puts the keyboard focus on the current row.
    void focusCurrentRow();

signals:
    void activated(int row);
    void currentRowChanged(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void syncViewToTable(int row);
    void updateFooter();

    MemTableModel* m_model = nullptr;
    QIdentityProxyModel* m_proxy = nullptr;
    QTableView* m_view = nullptr;
    QTableView* m_footer = nullptr;
    std::function<QIcon(int)> m_rowIcon;
};
