#pragma once

#include "excel/ExcelRowSource.h"

#include "db/MemTable.h"

// A memory table as the report kit reads it: its visible rows in their
// order (filter and sort applied), as the register's grid shows them.
class MemTableRows : public ExcelRowSource {
public:
    explicit MemTableRows(const MemTable& table) : m_table(table) {}

    QStringList fieldNames() const override
    {
        QStringList names;
        for (const MemField& f : m_table.fields())
            names << f.name;
        return names;
    }
    int rowCount() const override { return m_table.rowCount(); }
    QVariant value(int row, int field) const override { return m_table.value(row, field); }

private:
    const MemTable& m_table;
};
