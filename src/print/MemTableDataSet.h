#pragma once

#include "db/MemTable.h"
#include "print/ReportDataSet.h"

// A memory table as the rows of a report: the data module's tables and the
// result of an open query (SqlQuery::rows()). The report reads the table's
// visible rows in their order; the table must outlive the print.
class MemTableDataSet : public ReportDataSet {
public:
    explicit MemTableDataSet(const MemTable& table) : m_table(table) {}

    QStringList fieldNames() const override;
    int rowCount() const override { return m_table.rowCount(); }
    QVariant value(int row, int field) const override { return m_table.value(row, field); }
    using ReportDataSet::value;
    int fieldIndex(const QString& name) const override { return m_table.fieldIndex(name); }

private:
    const MemTable& m_table;
};
