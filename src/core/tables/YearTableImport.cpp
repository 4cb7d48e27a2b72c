#include "core/tables/YearTableImport.h"

#include "core/files/SafeFiles.h"
#include "core/values/TextRoutines.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "db/SqlText.h"
#include "dbf/DbfError.h"
#include "dbf/DbfTable.h"
#include "dbf/TableFiles.h"
#include "dbf/TableLock.h"

#include <QFileInfo>

#include <map>
#include <set>
#include <vector>

namespace {

using RowKey = std::vector<QString>;

// The key of a row as it is compared: numbers as whole numbers, texts
// without the blanks a character column pads them with; which is which the
// table's own columns tell.
class KeyReader {
public:
    KeyReader(const YearTableImport& import, const DbfTable& table) : m_columns(import.key)
    {
        for (const QString& column : m_columns) {
            const int field = table.fieldIndex(column);
            m_text.push_back(field >= 0 && table.fields()[std::size_t(field)].type == DbfType::Character);
        }
    }

    template <typename Value>
    RowKey keyOf(const Value& value) const
    {
        RowKey key;
        key.reserve(m_text.size());
        for (std::size_t i = 0; i < m_text.size(); ++i) {
            const QVariant v = value(m_columns[qsizetype(i)]);
            key.push_back(m_text[i] ? WithoutTrailingBlanks(v.toString()) : QString::number(v.toLongLong()));
        }
        return key;
    }
    // A key column's value as the table stores it: a number whole.
    QVariant stored(const QString& column, const QVariant& value) const
    {
        const qsizetype i = m_columns.indexOf(column);
        return i < 0 || m_text[std::size_t(i)] ? value : QVariant(value.toLongLong());
    }

private:
    QStringList m_columns;
    std::vector<bool> m_text;
};

// A value of the file row, 0 for a column the file lacks.
QVariant fileValue(const MemTable& file, int row, const QString& column)
{
    const int field = file.fieldIndex(column);
    return field < 0 ? QVariant(0) : file.value(row, field);
}

bool isLive(const QVariant& kvk)
{
    return kvk.toLongLong() != 0;
}

// What the file does to the table, worked out row by row in file order as
// if each row went in at once.
struct ImportPlan {
    struct NewRow {
        int fields;  // the file row that gives every column
        int sums;    // the file row whose sums it ends with
    };
    std::map<RowKey, int> overwrites;  // key of stored rows -> file row
    std::vector<NewRow> added;

    // Throws DbfError when a row would be added from a file without a column
    // an added row needs: the file's structure is wrong, as a damaged
    // header's is, which is no failure of the disk.
    ImportPlan(const YearTableImport& import, const KeyReader& keys, const MemTable& file,
               const std::set<RowKey>& stored)
    {
        std::map<RowKey, std::size_t> addedLive;
        for (int row = 0; row < file.rowCount(); ++row) {
            const bool live = isLive(file.value(row, u"KVK"));
            if (import.skipsDeletedRows && !live)
                continue;
            const RowKey key = keys.keyOf([&](const QString& c) { return file.value(row, c); });
            if (stored.count(key)) {
                overwrites[key] = row;
                continue;
            }
            if (const auto it = addedLive.find(key); it != addedLive.end()) {
                added[it->second].sums = row;
                continue;
            }
            for (const QString& needed : import.neededToAdd)
                if (file.fieldIndex(needed) < 0)
                    throw DbfError(QStringLiteral("У файлі немає поля %1").arg(needed), DbfDamage::Header);
            added.push_back({row, row});
            if (live)
                addedLive[key] = added.size() - 1;
        }
    }
};

// What the file does to the year table, worked out from the keys of its
// live rows. Refused (DbfError naming the table) when rows are to be added
// and the table holds bytes past its count that they would write over,
// before anything is written.
ImportPlan planFor(const YearTableImport& import, const MemTable& file, const QString& tablePath)
{
    DbfTable table;
    table.open(tablePath);
    // Rows changed or added in the copy would be missing from an index
    // another program keeps beside the table, which the program does not.
    table.file().requireNoIndexBeside();
    const KeyReader keys(import, table);
    std::set<RowKey> stored;
    for (bool more = table.first(); more; more = table.next())
        if (isLive(table.value(QStringLiteral("KVK"))))
            stored.insert(keys.keyOf([&](const QString& c) { return table.value(c); }));
    ImportPlan plan(import, keys, file, stored);
    if (!plan.added.empty())
        table.file().requireRoomForAppends();
    return plan;
}

// The planned rows into the copy of the year table: the sums of the live
// rows the file names are overwritten, then the new rows are appended.
void applyToCopy(const YearTableImport& import, const MemTable& file, const ImportPlan& plan, const QString& copyPath)
{
    DbfTable copy;
    copy.open(copyPath, DbfFile::Access::ReadWrite);
    const KeyReader keys(import, copy);
    const auto storedKey = [&] { return keys.keyOf([&](const QString& c) { return copy.value(c); }); };
    if (!plan.overwrites.empty()) {
        for (bool more = copy.first(); more; more = copy.next()) {
            if (!isLive(copy.value(QStringLiteral("KVK"))))
                continue;
            const auto it = plan.overwrites.find(storedKey());
            if (it == plan.overwrites.end())
                continue;
            for (const QString& c : import.sums)
                copy.setValue(c, fileValue(file, it->second, c));
            copy.post();
        }
    }
    for (const ImportPlan::NewRow& row : plan.added) {
        copy.append();
        for (const QString& c : import.columns) {
            copy.setValue(c, keys.stored(c, fileValue(file, import.sums.contains(c) ? row.sums : row.fields, c)));
        }
        copy.post();
    }
    copy.close();
}

}  // namespace

void ReadExchangeFile(const QString& path, MemTable& rows)
{
    const QFileInfo info(path);
    tablefiles::requireFoundAsChosen(path);
    SqlConnection media(info.absolutePath(), DbfFile::Ownership::Foreign);
    SqlQuery read(media, QStringLiteral("SELECT *\nFROM\n") + sqltext::quoteName(info.fileName()));
    read.open();
    rows.takeFrom(read.rows());
}

bool HasImportColumns(const YearTableImport& import, const MemTable& file)
{
    for (const QString& column : import.columns)
        if (!import.optional.contains(column) && file.fieldIndex(column) < 0)
            return false;
    return true;
}

void ImportIntoYearTable(const YearTableImport& import, const MemTable& file, const QString& tablePath,
                         const QString& backupPath)
{
    // From the first read of the table to the rename no other writer comes
    // between: a change of another program is in the copy, or waits and
    // goes into the table that took its place.
    const TableLock table(tablePath);
    safefiles::requireReplaceable(tablePath, backupPath);
    const ImportPlan plan = planFor(import, file, tablePath);
    safefiles::copyFile(tablePath, backupPath);
    NewFileInPlace staging = safefiles::copyToStage(tablePath, tablePath);
    applyToCopy(import, file, plan, staging.name());
    safefiles::replaceKeepingBackup(table, staging, backupPath);
}
