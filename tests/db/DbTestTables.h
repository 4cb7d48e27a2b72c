#pragma once

#include "dbf/CodePage.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfRecord.h"

#include <QDir>
#include <QString>
#include <QVariant>

#include <vector>

// Small tables written straight with the dBase engine, for the SQL tests.
namespace dbtest {

inline DbfFieldDef c(const char* name, int length)
{
    return {QString::fromLatin1(name), DbfType::Character, length, 0};
}
inline DbfFieldDef n(const char* name, int length, int decimals = 0)
{
    return {QString::fromLatin1(name), DbfType::Numeric, length, decimals};
}
inline DbfFieldDef d(const char* name)
{
    return {QString::fromLatin1(name), DbfType::Date, 8, 0};
}

using Rows = std::vector<std::vector<QVariant>>;

// Creates (replacing) a table with rows; rows whose first value is the text
// "*deleted*" are written with the deletion mark and the values after it.
inline void makeTable(const QString& folder, const QString& name, const DbfFieldDefs& defs, const Rows& rows,
                      std::uint8_t mark = codepage::kMarkCp866)
{
    QDir().mkpath(folder);
    DbfFile f = DbfFile::create(folder + QLatin1Char('/') + name, defs, mark);
    f.setDurable(false);
    for (const auto& values : rows) {
        QByteArray rec = dbfvalue::blankRecord(f.fields(), f.recordLength());
        std::size_t first = 0;
        const bool deleted = !values.empty() && values[0].toString() == QLatin1String("*deleted*");
        if (deleted)
            first = 1;
        for (std::size_t i = first; i < values.size(); ++i)
            dbfvalue::writeValue(f.fields()[i - first], rec.data(), values[i], f.codec());
        const std::int64_t at = f.appendRecord(rec.constData());
        if (deleted)
            f.setDeleted(at, true);
    }
}

inline QByteArray rawField(const DbfFile& f, std::int64_t index, const QString& field)
{
    QByteArray rec(f.recordLength(), '\0');
    f.readRecord(index, rec.data());
    const DbfField& fd = f.fields()[std::size_t(f.fieldIndex(field))];
    return rec.mid(fd.offset, fd.length);
}

inline bool isDeleted(const DbfFile& f, std::int64_t index)
{
    QByteArray rec(f.recordLength(), '\0');
    f.readRecord(index, rec.data());
    return rec[0] == '*';
}

}  // namespace dbtest
