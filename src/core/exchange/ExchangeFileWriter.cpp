#include "core/exchange/ExchangeFileWriter.h"

#include "core/tables/DataAccess.h"
#include "core/exchange/ExchangeDestination.h"
#include "core/messages/Messages.h"
#include "core/registers/RegisterMarks.h"
#include "core/registers/RowState.h"
#include "core/files/SafeFiles.h"
#include "core/tables/StoredText.h"
#include "core/values/TextRoutines.h"
#include "core/tables/WorkTables.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "dbf/DbfError.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfRecord.h"
#include "dbf/FileDescriptor.h"
#include "dbf/TableFiles.h"
#include "layouts/TableLayouts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

QStringList insertColumns(const ExchangeFileDescription& file)
{
    if (!file.columns.isEmpty())
        return file.columns;
    QStringList columns;
    for (const DbfFieldDef& field : file.layout->fields)
        columns << field.name;
    return columns;
}

QVariantMap bufferValues(const MemTable& buffer, int row, const QStringList& columns)
{
    QVariantMap values;
    for (const QString& c : columns) {
        const int field = buffer.fieldIndex(c);
        values.insert(c, field < 0 ? QVariant() : buffer.value(row, field));
    }
    return values;
}

bool takes(const ExchangeFileDescription& file, int row)
{
    return file.stateField.isEmpty() || RegisterMarks::isMarked(*file.buffer, row, file.stateField);
}

void makeWorkCopy(const ExchangeFileDescription& file, const QString& folder)
{
    if (!file.layout->copiedFrom.isEmpty())
        CopyTableFromTemplate(folder, file.layout->copiedFrom, file.workCopy);
    else
        layouts::createEmptyTable(*file.layout, folder, file.workCopy);
}

// A value as the layout has it leave: cut on purpose where it says so,
// after the file's code page has mapped it, so that what is cut is what the
// file stores (an ellipsis as its three points).
QVariant declaredCut(const layouts::TableLayout& layout, const QString& column, const QVariant& value, TextCodec codec)
{
    for (const layouts::ValueCut& cut : layout.cuts) {
        if (cut.field.compare(column, Qt::CaseInsensitive) == 0 && value.typeId() == QMetaType::QString)
            return StoredTextCut(value.toString(), cut.length, codec);
    }
    return value;
}

// Inserts the rows from `first` on, all in one statement, so that the work
// copy holds every row or none and a thousand rows cost one write; returns
// the rows written. Every value is first held against its column of the work
// copy: one that would not go in whole (a text longer than its column, which the
// record writer refuses)
// stops the file with nothing inserted and is named in `misfit` with its
// line, the row of the buffer. Throws DbfError with the statement's own
// message.
std::vector<int> writeRows(const ExchangeFileDescription& file, SqlConnection& database, int first, QString& misfit)
{
    const QStringList columns = insertColumns(file);
    const MemTable& buffer = *file.buffer;
    MemFields fields;
    for (const QString& c : columns)
        fields.push_back({c, MemFieldType::Variant});
    MemTable rows(fields);
    std::vector<int> written;
    {
        const DbfFile work = DbfFile::open(tablefiles::path(database.folder(), file.workCopy));
        std::vector<const DbfField*> targets;
        for (const QString& c : columns) {
            const int index = work.fieldIndex(c);
            targets.push_back(index < 0 ? nullptr : &work.fields()[std::size_t(index)]);
        }
        for (int row = first; row < buffer.rowCount(); ++row) {
            if (!takes(file, row))
                continue;
            const QVariantMap values =
                file.rowValues ? file.rowValues(buffer, row) : bufferValues(buffer, row, columns);
            MemRow out;
            for (qsizetype i = 0; i < columns.size(); ++i) {
                const QVariant value = declaredCut(*file.layout, columns[i], values.value(columns[i]), work.codec());
                if (const DbfField* target = targets[std::size_t(i)]) {
                    misfit = dbfvalue::misfit(*target, value, work.codec());
                    if (!misfit.isEmpty()) {
                        misfit = QStringLiteral("Рядок %1: %2").arg(row + 1).arg(misfit);
                        return {};
                    }
                }
                out << value;
            }
            rows.appendRow(std::move(out));
            written.push_back(row);
        }
    }
    database.execute(QStringLiteral("SET NULL OFF"));
    AppendRows(database, file.workCopy, rows);
    return written;
}

void clearMarks(const ExchangeFileDescription& file, const std::vector<int>& rows)
{
    if (file.stateField.isEmpty())
        return;
    MemTable& buffer = *file.buffer;
    const int field = buffer.fieldIndex(file.stateField);
    for (int row : rows)
        buffer.setValue(row, field, OpValue(RowState::Stored));
}

QString targetFolder(const ExchangeFileDescription& file, const QString& chosen)
{
    switch (file.folder) {
    case ExchangeFolder::Chosen:
        return chosen;
    case ExchangeFolder::AccountSubfolderUnlessChosen:
        if (QFileInfo(chosen).fileName() == file.account)
            return chosen;
        break;
    case ExchangeFolder::AccountSubfolder:
        break;
    }
    return tablefiles::subfolder(chosen, file.account);
}

// The folder that holds, or would hold, the destination when it is marked
// read-only (a write-protected medium), or empty. The marks count as well
// where the program's privileges would let it write, as they do for tables.
QString readOnlyFolder(const QString& destination)
{
    QString folder = destination;
    while (!QFileInfo::exists(folder)) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            return {};
        folder = parent;
    }
    const QFileInfo info(folder);
    const bool writable =
        info.isWritable() && (info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    return writable ? QString() : folder;
}

void reportCopyFailure(const ExchangeFileDescription& file, const QString& target, const QString& reason)
{
    QString text = QStringLiteral("Файл %1 не записано:\n%2").arg(QDir::toNativeSeparators(target), reason);
    if (!file.stateField.isEmpty())
        text += QStringLiteral("\nДокументи залишились відміченими.");
    ShowError(text);
}

}  // namespace

ExchangeWriteResult WriteExchangeFile(const ExchangeFileDescription& file, SqlConnection& database,
                                      ExchangeSaveChooser& chooser)
{
    MemTable& buffer = *file.buffer;
    ExchangeWriteResult result;

    if (buffer.isEmpty()) {
        ShowMessage(file.notLoaded);
        return result;
    }
    const int first = file.stateField.isEmpty() ? 0 : RegisterMarks::firstMarked(buffer, file.stateField);
    if (first < 0) {
        ShowMessage(file.nothingMarked);
        result.status = ExchangeWriteStatus::NothingMarked;
        return result;
    }

    result.status = ExchangeWriteStatus::Failed;
    // The names come from typed accounts: none may lead out of its folder.
    const bool needsAccount = file.folder != ExchangeFolder::Chosen;
    if (!tablefiles::isPlainFileName(file.workCopy)
        || (needsAccount && (file.account.isEmpty() || !tablefiles::isPlainFileName(file.account)))) {
        ShowError(QStringLiteral("Не вказано або невірний рахунок платника!"));
        return result;
    }
    const QString databaseFolder = database.folder();
    std::vector<int> written;
    QString misfit;
    try {
        makeWorkCopy(file, databaseFolder);
        written = writeRows(file, database, first, misfit);
    } catch (const DbfError& e) {
        ShowError(e.message());
        return result;
    }
    if (!misfit.isEmpty()) {
        QString text = misfit + QStringLiteral("\nФайл обміну не записано.");
        if (!file.stateField.isEmpty())
            text += QStringLiteral("\nДокументи залишились відміченими.");
        ShowError(text);
        return result;
    }
    result.rows = int(written.size());

    QString folder;
    QString fileName = file.proposedName(buffer, first);
    if (!chooser.chooseSaveFile(folder, fileName)) {
        clearMarks(file, written);
        buffer.first();
        result.status = ExchangeWriteStatus::Cancelled;
        return result;
    }

    const QString destination = targetFolder(file, folder);
    // A name that is none, or names a folder, makes nothing: no account's
    // folder is left empty behind it.
    if (!tablefiles::isPlainFileName(fileName)) {
        reportCopyFailure(file, QDir(destination).filePath(fileName), QStringLiteral("не вказано ім'я файлу."));
        return result;
    }
    const QString target = tablefiles::path(destination, fileName);
    const QString workPath = tablefiles::path(databaseFolder, file.workCopy);
    // A link at the chosen name is refused as what it is, wherever it leads,
    // and named with the table when it leads to one.
    const QString foreign = ForeignEntryAt(target);
    const QString liveTable = exchangedestination::LiveTableAt(databaseFolder, target, file.workCopy);
    if (!liveTable.isEmpty()) {
        QString reason = QStringLiteral("на його місці таблиця бази даних %1; оберіть іншу папку або інше ім'я "
                                        "файлу.")
                             .arg(QDir::toNativeSeparators(liveTable));
        if (!foreign.isEmpty())
            reason += QLatin1Char('\n') + foreign;
        reportCopyFailure(file, target, reason);
        return result;
    }
    if (!foreign.isEmpty()) {
        reportCopyFailure(file, target, foreign);
        return result;
    }
    if (const QString locked = readOnlyFolder(destination); !locked.isEmpty()) {
        reportCopyFailure(file, target,
                          QStringLiteral("папка %1 лише для читання.").arg(QDir::toNativeSeparators(locked)));
        return result;
    }
    // A file marked read-only at the name (one handed over already) would
    // be replaced by the rename all the same: it is left as it is.
    if (!safefiles::mayWriteOver(target)) {
        reportCopyFailure(file, target, QStringLiteral("файл лише для читання."));
        return result;
    }
    try {
        EnsureDirectory(destination, true);
    } catch (const FolderError& e) {
        reportCopyFailure(file, target, e.message());
        return result;
    }
    try {
        // The work copy's handles close first, so that what is copied is the
        // finished table.
        ReopenConnection(database, file.workCopy);
        safefiles::copyFileUnlocked(workPath, target);
    } catch (const DbfError& e) {
        reportCopyFailure(file, target, e.message());
        return result;
    }

    clearMarks(file, written);
    result.status = ExchangeWriteStatus::Written;
    result.path = target;
    ShowMessage(file.written.arg(QDir::toNativeSeparators(target)));
    if (!file.keepsWorkCopy)
        safefiles::removeQuietly(workPath);
    buffer.first();
    return result;
}
