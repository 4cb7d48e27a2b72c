#include "print/DbfDataSet.h"

#include "dbf/DbfError.h"
#include "dbf/DbfTable.h"
#include "dbf/TableFiles.h"

TableDataSet ReadDbfDataSet(const QString& path)
{
    DbfTable table;
    table.open(path, DbfFile::Access::ReadOnly);
    QStringList names;
    for (const DbfField& field : table.fields())
        names << field.name;
    TableDataSet data(names);
    data.reserveRows(int(table.file().recordCount()));
    for (bool more = table.first(); more; more = table.next()) {
        const std::span<QVariant> values = data.appendNullRow();
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = table.value(int(i));
    }
    return data;
}

TableDataSet ReadDbfDataSet(const QString& folder, const QString& fileName)
{
    const auto path = tablefiles::find(folder, fileName);
    if (!path)
        throw DbfError(QStringLiteral("Файл %1 не знайдено!").arg(fileName.trimmed()));
    return ReadDbfDataSet(*path);
}
