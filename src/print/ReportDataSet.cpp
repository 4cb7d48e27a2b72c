#include "print/ReportDataSet.h"

int ReportDataSet::fieldIndex(const QString& name) const
{
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant ReportDataSet::value(int row, const QString& name) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const int field = fieldIndex(name);
    return field < 0 ? QVariant() : value(row, field);
}

int FieldIndexIn(const QStringList& names, const QString& name)
{
    // Most callers spell a name as the table does: that is found without
    // folding case.
    for (int i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            return i;
    }
    // Names alike but for letter case are as long as each other: a name
    // the rows lack (a column only some files carry, asked for on every
    // row) is told from the others by their lengths alone.
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].size() == name.size() && names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TableDataSet::fieldIndex(const QString& name) const
{
    return FieldIndexIn(m_fields, name);
}

QVariant TableDataSet::value(int row, int field) const
{
    if (row < 0 || row >= rowCount() || field < 0 || std::size_t(field) >= m_width)
        return {};
    return m_values[std::size_t(row) * m_width + std::size_t(field)];
}

void TableDataSet::setFieldNames(QStringList fields)
{
    m_fields = std::move(fields);
    m_width = std::size_t(m_fields.size());
    clear();
}

void TableDataSet::appendRow(std::vector<QVariant> values)
{
    ++m_rows;
    values.resize(m_width);
    m_values.insert(m_values.end(), std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
}

std::span<QVariant> TableDataSet::appendNullRow()
{
    ++m_rows;
    m_values.resize(m_values.size() + m_width);
    return {m_values.data() + m_values.size() - m_width, m_width};
}

void TableDataSet::setValue(int row, const QString& field, const QVariant& value)
{
    const int index = fieldIndex(field);
    if (row < 0 || row >= rowCount() || index < 0)
        return;
    m_values[std::size_t(row) * m_width + std::size_t(index)] = value;
}

void TableDataSet::clear()
{
    m_values.clear();
    m_rows = 0;
}
