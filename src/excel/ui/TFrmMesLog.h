#pragma once

#include "excel/WarnManager.h"
#include "excel/ui/TFrmGrid.h"

#include <QAbstractTableModel>

#include <memory>

// The rows of a message log as the log window shows them.
class MesLogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColID, ColType, ColTime, ColObjName, ColMes, ColumnCount };
    // Columns that stay in place when the grid scrolls sideways.
    static constexpr int kFixedColumns = 1;

    explicit MesLogModel(const TLogMem* log, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const TLogMem* m_log;
    TLogMem m_empty;
};

// The log of the warning manager, shown after "Не турбувати" when an
// operation ends: the title on top and in the caption, one row per message
// coloured by its kind.
class TFrmMesLog : public TFrmGrid {
    Q_OBJECT
public:
    TFrmMesLog(QWidget* owner, const TLogMem* log, const QString& title);

    MesLogModel* model() const { return m_model; }
    // The narrow grid over the fixed column.
    QTableView* fixedView() const { return m_fixed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeFixedView();

    MesLogModel* m_model;
    QTableView* m_fixed;
};
