#include "estimates/EstimateImport.h"

#include "core/Messages.h"
#include "core/SafeFiles.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "db/SqlText.h"
#include "dbf/DbfError.h"
#include "dbf/DbfTable.h"
#include "dbf/TableFiles.h"
#include "estimates/EstimateMessages.h"
#include "estimates/EstimateRows.h"

#include <QFileInfo>

#include <array>
#include <map>
#include <set>
#include <vector>

namespace {

// The staging copy of a year table during an import, beside it; the name the
// database service gives the copies of estimate tables too.
const QString kStagingCopy = QStringLiteral("ZdbTmp.Dbf");

const QStringList kKey{QStringLiteral("KPOL"), QStringLiteral("KPK"), QStringLiteral("KFK"),
                       QStringLiteral("KEKV"), QStringLiteral("UOR"), QStringLiteral("SK")};
const QString kS203 = QStringLiteral("S203");
const QString kS204 = QStringLiteral("S204");

// The 25 sums an import overwrites: every column from SUTVG on.
QStringList sumColumns()
{
    const QStringList columns = EstimateRowColumns();
    return columns.mid(columns.indexOf(QStringLiteral("SUTVG")));
}

// A file that may be imported lacks at most S203 and S204.
bool hasImportLayout(const MemTable& file)
{
    for (const QString& column : EstimateRowColumns())
        if (column != kS203 && column != kS204 && file.fieldIndex(column) < 0)
            return false;
    return true;
}

// A row's key as whole numbers, in the order of kKey.
using RowKey = std::array<qint64, 6>;

template <typename Row>
RowKey keyOf(const Row& value)
{
    RowKey key{};
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = value(kKey[int(i)]).toLongLong();
    return key;
}

// A value of the file row, 0 for a column the file lacks.
QVariant fileValue(const MemTable& file, int row, const QString& column)
{
    const int field = file.fieldIndex(column);
    return field < 0 ? QVariant(0) : file.value(row, field);
}

// What the file does to the table, worked out row by row in file order as
// if each row went in at once: a row whose key matches live rows (KVK not
// 0) overwrites their sums, so the last such row of a key wins; any other
// row is added, and when its KVK is not 0 the rows after it with its key
// overwrite its sums in turn.
struct ImportPlan {
    struct NewRow {
        int fields;  // the file row that gives the 36 fields
        int sums;    // the file row whose sums it ends with
    };
    std::map<RowKey, int> overwrites;  // key of stored rows -> file row
    std::vector<NewRow> added;

    // Throws DbfError when a row would be added from a file without S203.
    ImportPlan(const MemTable& file, const std::set<RowKey>& stored)
    {
        std::map<RowKey, std::size_t> addedLive;
        for (int row = 0; row < file.rowCount(); ++row) {
            const RowKey key = keyOf([&](const QString& c) { return file.value(row, c); });
            if (stored.count(key)) {
                overwrites[key] = row;
                continue;
            }
            if (const auto it = addedLive.find(key); it != addedLive.end()) {
                added[it->second].sums = row;
                continue;
            }
            if (file.fieldIndex(kS203) < 0)
                throw DbfError(QStringLiteral("У файлі немає поля S203"));
            added.push_back({row, row});
            if (file.value(row, u"KVK").toLongLong() != 0)
                addedLive[key] = added.size() - 1;
        }
    }
};

bool isLive(const DbfTable& table)
{
    return table.value(QStringLiteral("KVK")).toLongLong() != 0;
}

RowKey keyOf(const DbfTable& table)
{
    return keyOf([&](const QString& c) { return table.value(c); });
}

// The file's rows into the copy of the year table: one pass finds the keys
// of its live rows, a second overwrites the sums of those the file names,
// then the new rows are appended.
void applyToCopy(const MemTable& file, const QString& copyPath)
{
    DbfTable copy;
    copy.open(copyPath, DbfFile::Access::ReadWrite);
    std::set<RowKey> stored;
    for (bool more = copy.first(); more; more = copy.next())
        if (isLive(copy))
            stored.insert(keyOf(copy));
    const ImportPlan plan(file, stored);

    const QStringList sums = sumColumns();
    if (!plan.overwrites.empty()) {
        for (bool more = copy.first(); more; more = copy.next()) {
            if (!isLive(copy))
                continue;
            const auto it = plan.overwrites.find(keyOf(copy));
            if (it == plan.overwrites.end())
                continue;
            for (const QString& c : sums)
                copy.setValue(c, fileValue(file, it->second, c));
            copy.post();
        }
    }
    for (const ImportPlan::NewRow& row : plan.added) {
        copy.append();
        for (const QString& c : EstimateRowColumns()) {
            if (kKey.contains(c))
                copy.setValue(c, file.value(row.fields, c).toLongLong());
            else
                copy.setValue(c, fileValue(file, sums.contains(c) ? row.sums : row.fields, c));
        }
        copy.post();
    }
    copy.close();
}

// Every row of the file into a copy of the year table, which then takes the
// table's place; the table before the import becomes the backup.
void applyToYearTable(const EstimateYearScope& scope, const MemTable& file, const QString& tablePath,
                      const QString& backupPath)
{
    const QString stagingPath = tablefiles::path(scope.folder(), kStagingCopy);
    try {
        safefiles::writeDurableCopy(tablePath, stagingPath);
        applyToCopy(file, stagingPath);
        safefiles::syncFile(stagingPath);
        safefiles::replaceKeepingBackup(tablePath, stagingPath, backupPath);
    } catch (const DbfError&) {
        safefiles::removeQuietly(stagingPath);
        throw;
    }
}

}  // namespace

QString EstimateImportFilter(ScheduleKind kind)
{
    return QStringLiteral("Файл бази даних (%1*.dbf)").arg(EstimateTablePrefix(kind));
}

bool ImportEstimateFile(const EstimateYearScope& scope, const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString table = scope.tableName(YearTableFamily::Estimate);
    try {
        const std::optional<QString> tablePath = tablefiles::find(scope.folder(), table);
        if (!tablePath)
            throw DbfError(QStringLiteral("Файл %1 не знайдено!").arg(table));
        const QString backup = EstimateTablePrefix(scope.kind) + YearSuffix(scope.today) + QStringLiteral(".bak");
        const QString backupPath = tablefiles::path(scope.folder(), backup);
        safefiles::copyFile(*tablePath, backupPath);

        // The file is read where it lies, on a connection of its own folder.
        const QFileInfo info(path);
        SqlConnection media(info.absolutePath());
        SqlQuery read(media, QStringLiteral("SELECT *\nFROM\n") + sqltext::quoteName(info.fileName()));
        read.open();
        const MemTable& file = read.rows();
        if (!hasImportLayout(file))
            throw DbfError(QStringLiteral("%1: не файл кошторису").arg(path));
        if (file.isEmpty()) {
            ShowMessage(QStringLiteral("Дані на магнітному носії відсутні !"));
            return false;
        }
        applyToYearTable(scope, file, *tablePath, backupPath);
    } catch (const DbfError&) {
        ShowError(EstimateLoadFailureText());
        return false;
    }
    ShowMessage(QStringLiteral("Дані з магнітного носія дописано в БД кошторису !"));
    return true;
}
