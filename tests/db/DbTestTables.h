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

// A copy of every table of the folder in another, each written in the
// cp866 page whatever page it has: what a statement over tables of both
// pages gives is what it gives over this copy of one page.
inline void copyInCp866(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QString& name : source.entryList({QStringLiteral("*.dbf")}, QDir::Files)) {
        const DbfFile in = DbfFile::open(source.filePath(name));
        DbfFieldDefs defs;
        for (const DbfField& field : in.fields())
            defs.push_back({field.name, field.type, field.length, field.decimals});
        DbfFile out = DbfFile::create(to + QLatin1Char('/') + name, defs, codepage::kMarkCp866);
        out.setDurable(false);
        QByteArray read(in.recordLength(), ' ');
        for (std::int64_t r = 0; r < in.recordCount(); ++r) {
            in.readRecord(r, read.data());
            QByteArray written = dbfvalue::blankRecord(out.fields(), out.recordLength());
            for (std::size_t f = 0; f < in.fields().size(); ++f) {
                dbfvalue::writeValue(out.fields()[f], written.data(),
                                     dbfvalue::readValue(in.fields()[f], read.constData(), in.codec()), out.codec());
            }
            const std::int64_t at = out.appendRecord(written.constData());
            if (read[0] == '*')
                out.setDeleted(at, true);
        }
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
