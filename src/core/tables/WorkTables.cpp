#include "core/tables/WorkTables.h"

#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "core/files/SafeFiles.h"
#include "dbf/DbfError.h"
#include "dbf/DbfHeader.h"
#include "dbf/FileDescriptor.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "dbf/TableFiles.h"
#include "dbf/TableLock.h"
#include "layouts/TableLayouts.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void refuseLinkAt(const QString& target)
{
    if (const QString foreign = ForeignEntryAt(target, SecondNames::Passed); !foreign.isEmpty())
        throw DbfError(foreign);
}

// Whether the file at `copy` holds the very bytes of the one at `source`.
// The dictionaries compared so are small: reading both costs less than the
// durable copy it spares. A copy that cannot be read (gone meanwhile)
// differs; the copy made instead reports what is wrong.
bool holdsSameBytes(const QString& source, const QString& copy)
{
    struct stat sourceStatus {};
    const FileDescriptor in = OpenRegularFile(source, O_RDONLY, &sourceStatus);
    struct stat copyStatus {};
    std::optional<FileDescriptor> out;
    try {
        out.emplace(OpenRegularFile(copy, O_RDONLY, &copyStatus));
    } catch (const DbfError&) {
        return false;
    }
    if (sourceStatus.st_size != copyStatus.st_size)
        return false;
    constexpr std::int64_t kChunk = std::int64_t(1) << 16;
    std::vector<char> wanted(kChunk);
    std::vector<char> held(kChunk);
    for (std::int64_t at = 0; at < sourceStatus.st_size; at += kChunk) {
        const auto size = std::size_t(std::min(kChunk, std::int64_t(sourceStatus.st_size) - at));
        if (!ReadAt(in.get(), wanted.data(), size, at) || !ReadAt(out->get(), held.data(), size, at)
            || std::memcmp(wanted.data(), held.data(), size) != 0)
            return false;
    }
    return true;
}

}  // namespace

bool IsWorkTable(const QString& fileName)
{
    const layouts::TableLayout* layout = layouts::findLayout(fileName);
    return layout && layout->role == layouts::Role::WorkTable;
}

void CopyTableFromTemplate(const QString& folder, const QString& templateName, const QString& tableName)
{
    const std::optional<QString> source = tablefiles::find(folder, templateName);
    if (!source)
        throw DbfError(QStringLiteral("Файл %1 не знайдено!").arg(templateName));
    const QString target = tablefiles::path(folder, tableName);
    // A link or the like at the table's name is refused before its lock
    // would open whatever it leads to (the rest under the lock: copyFile).
    refuseLinkAt(target);
    // Another program's statement still writing the old table finishes
    // first; its next one finds the new table.
    const TableLock lock(target);
    RefuseClearingIndexedTable(target);
    if (IsWorkTable(QFileInfo(target).fileName()))
        safefiles::copyScratchFile(*source, target);
    else
        safefiles::copyFile(*source, target);
}

void RefuseClearingIndexedTable(const QString& table)
{
    // A work table is the program's own, made anew before every use: no
    // other program keeps it, nor an index of it.
    if (IsWorkTable(QFileInfo(table).fileName()))
        return;
    struct stat st {};
    if (::lstat(QFile::encodeName(table).constData(), &st) != 0)
        return;
    const FileDescriptor fd = OpenRegularFile(table, O_RDONLY);
    char flags = 0;
    if (::pread(fd.get(), &flags, 1, kDbfTableFlagsByte) != 1)
        return;
    DbfHeader header;
    header.tableFlags = std::uint8_t(flags);
    refuseIndexBeside(table, header);
}

bool RebuildWorkTable(const QString& templateName, const QString& workName)
{
    return RebuildWorkTable(Program().DbDir, templateName, workName);
}

bool RebuildWorkTable(const QString& folder, const QString& templateName, const QString& workName)
{
    try {
        CopyTableFromTemplate(folder, templateName, workName);
        return true;
    } catch (const DbfError& e) {
        ShowError(e.message());
        return false;
    }
}

void AppendRows(SqlConnection& connection, const QString& fileName, MemTable& rows)
{
    // The rows go in through a local dataset; the table stands on a line of
    // its own, as every writer of the program keeps it.
    const QString alias = QStringLiteral("tbAppendedRows");
    QStringList columns;
    for (const MemField& field : rows.fields())
        columns << field.name;
    const QString names = columns.join(QStringLiteral(", "));
    const QString sql = QStringLiteral("INSERT INTO\n%1\n(%2)\nSELECT %2 FROM %3 ORDER BY rowid")
                            .arg(connection.tableName(fileName), names, alias);
    connection.setAlias(alias, rows);
    try {
        connection.execute(sql);
    } catch (...) {
        connection.removeAlias(alias);
        throw;
    }
    connection.removeAlias(alias);
}

QString ReferenceCopyName(ReferenceCopy copy)
{
    switch (copy) {
    case ReferenceCopy::EconomicCodes:
        return QStringLiteral("Klstt.Dbf");
    case ReferenceCopy::RevenueCodes:
        return QStringLiteral("kldoh.Dbf");
    case ReferenceCopy::FinancingCodes:
        return QStringLiteral("klfin.Dbf");
    }
    return {};
}

void RefreshReferenceCopy(const QString& folder, ReferenceCopy dictionary)
{
    const QString fileName = ReferenceCopyName(dictionary);
    const std::optional<QString> reference =
        tablefiles::find(tablefiles::subfolder(folder, QStringLiteral("NDI")), fileName);
    if (!reference)
        return;
    const std::optional<QString> copy = tablefiles::find(folder, fileName);
    const QString target = copy.value_or(tablefiles::path(folder, fileName));
    // A link or the like at the copy's name is refused before what it leads
    // to is read or its lock opened (the rest under the lock: copyFile).
    refuseLinkAt(target);
    // The times tell nothing here: a table put into NDI by a copy that keeps
    // its publisher's time (an unpacked archive, a restored backup, a copy
    // over the network) is older than the copy it must replace, and a file
    // system that keeps times in whole seconds (or two, FAT) gives two
    // writes within one step the same time. A copy that holds the
    // reference's bytes is left as it is: no write, no wait for its lock.
    if (copy && holdsSameBytes(*reference, *copy))
        return;
    const TableLock lock(target);
    safefiles::copyFile(*reference, target);
}
