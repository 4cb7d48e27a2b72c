#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// The rows a report prints: a read-only table of named columns. Memory
// tables, query results and exchange files are all read through it, so the
// engine never knows where the rows come from.
class ReportDataSet {
public:
    virtual ~ReportDataSet() = default;

    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    // An invalid QVariant stands for a null value.
    virtual QVariant value(int row, int field) const = 0;

    // Field names are matched without regard to letter case, as the tables
    // and the queries spell them differently ("Namer", "NAMER"); -1 when
    // there is no such field.
    virtual int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    // Null when the row or the field does not exist.
    QVariant value(int row, const QString& name) const;
};

// Rows held in memory: a test fixture, a totals table a print computes, or
// a copy of another source.
class TableDataSet : public ReportDataSet {
public:
    TableDataSet() = default;
    explicit TableDataSet(QStringList fields) : m_fields(std::move(fields)) {}

    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override;
    using ReportDataSet::value;

    void setFieldNames(QStringList fields) { m_fields = std::move(fields); }
    // Values in the order of the field names; missing ones are null.
    void appendRow(std::vector<QVariant> values);
    void setValue(int row, const QString& field, const QVariant& value);
    void clear() { m_rows.clear(); }

private:
    QStringList m_fields;
    std::vector<std::vector<QVariant>> m_rows;
};
