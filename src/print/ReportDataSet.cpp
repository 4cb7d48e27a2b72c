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

QVariant TableDataSet::value(int row, int field) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return {};
    const auto& values = m_rows[std::size_t(row)];
    return field >= 0 && field < int(values.size()) ? values[std::size_t(field)] : QVariant();
}

void TableDataSet::appendRow(std::vector<QVariant> values)
{
    values.resize(std::size_t(m_fields.size()));
    m_rows.push_back(std::move(values));
}

void TableDataSet::setValue(int row, const QString& field, const QVariant& value)
{
    const int index = fieldIndex(field);
    if (row < 0 || row >= int(m_rows.size()) || index < 0)
        return;
    m_rows[std::size_t(row)][std::size_t(index)] = value;
}
