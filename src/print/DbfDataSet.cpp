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
    for (bool more = table.first(); more; more = table.next()) {
        std::vector<QVariant> values;
        values.reserve(std::size_t(names.size()));
        for (int i = 0; i < names.size(); ++i)
            values.push_back(table.value(i));
        data.appendRow(std::move(values));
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
