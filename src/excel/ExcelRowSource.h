#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// What the report kit reads its rows from: the fields by name and the values
// by row and field. Values are written as they are: numbers as numbers,
// dates as dates, texts as texts; an invalid QVariant leaves the cell empty.
class ExcelRowSource {
public:
    virtual ~ExcelRowSource() = default;
    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int field) const = 0;
};

// Rows held by value: the kit's own query results and simple callers.
class ExcelRowTable : public ExcelRowSource {
public:
    ExcelRowTable() = default;
    explicit ExcelRowTable(QStringList fields) : m_fields(std::move(fields)) {}

    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override
    {
        const QVariantList& r = m_rows.at(row);
        return field < r.size() ? r.at(field) : QVariant();
    }

    void setFields(QStringList fields) { m_fields = std::move(fields); }
    void appendRow(QVariantList values) { m_rows.push_back(std::move(values)); }
    void clear() { m_rows.clear(); }

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};
