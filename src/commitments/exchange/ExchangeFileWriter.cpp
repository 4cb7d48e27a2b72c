#include "commitments/exchange/ExchangeFileWriter.h"

#include "core/DataAccess.h"
#include "core/Messages.h"
#include "core/ProgramValues.h"
#include "core/RegisterMarks.h"
#include "core/RowState.h"
#include "core/TextRoutines.h"
#include "core/XBaseRoutines.h"
#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <vector>

namespace {

struct KindTexts {
    const char* notLoaded;
    const char* nothingMarked;
    const char* written;
};

const KindTexts& textsOf(DocumentPage kind)
{
    static const KindTexts texts[] = {
        {"Потрібно завантажити юридичні зобов\"язання !", "Відсутні відмічені юридичні зобов\"язання !",
         "Файл юридичних зобов\"язань %1 зформовано!"},
        {"Потрібно завантажити фінансові зобов\"язання !", "Відсутні відмічені фінансові зобов\"язання !",
         "Файл фінансових зобов\"язань %1 зформовано!"},
        {"Потрібно завантажити платіжні доручення !", "Відсутні відмічені платіжні доручення !",
         "Файл платіжних доручень %1 зформовано!"},
    };
    return texts[int(kind)];
}

int markColumn(const MemTable& buffer)
{
    return buffer.fieldIndex(u"OP");
}

bool isMarked(const MemTable& buffer, int row, int op)
{
    return op >= 0 && RowStateOf(buffer.value(row, op)) == RowState::Marked;
}

// Inserts the marked rows from `first` on; returns the rows written. Throws
// DbfError (DataError) with the statement's own message.
std::vector<int> writeRows(DocumentPage kind, MemTable& buffer, int first, const QString& workCopy)
{
    Tdm& d = dm();
    SqlQuery insert(d.ADOConnection2, ExchangeInsertSql(kind, d.ADOConnection2.tableName(workCopy)));
    const int op = markColumn(buffer);
    const QString vidB = Program().VidB;
    std::vector<int> written;
    for (int row = first; row < buffer.rowCount(); ++row) {
        if (!isMarked(buffer, row, op))
            continue;
        const QVariantMap values = ExchangeRowValues(kind, buffer, row, vidB);
        for (auto it = values.begin(); it != values.end(); ++it)
            insert.setParameter(it.key(), it.value());
        d.ADOCommand2Execute();
        insert.execute();
        written.push_back(row);
    }
    return written;
}

void clearMarks(MemTable& buffer, const std::vector<int>& rows)
{
    const int op = markColumn(buffer);
    for (int row : rows)
        buffer.setValue(row, op, OpValue(RowState::Stored));
}

// Copies the work copy to `target` through a temporary file of the target's
// folder, renamed over the target once it is complete and on disk.
bool copyWhole(const QString& source, const QString& target, QString& error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString();
        return false;
    }
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        error = in.errorString();
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}

void reportCopyFailure(const QString& target, const QString& reason)
{
    ShowError(QStringLiteral("Файл %1 не записано:\n%2\nДокументи залишились відміченими.")
                  .arg(QDir::toNativeSeparators(target), reason));
}

}  // namespace

ExchangeWriteResult WriteExchangeFile(DocumentPage kind, const QString& payerAccount, ExchangeSaveChooser& chooser)
{
    const KindTexts& texts = textsOf(kind);
    MemTable& buffer = DocumentBuffer(kind);
    ExchangeWriteResult result;

    if (buffer.isEmpty()) {
        ShowMessage(QString::fromUtf8(texts.notLoaded));
        return result;
    }
    const int first = RegisterMarks::firstMarked(buffer);
    if (first < 0) {
        ShowMessage(QString::fromUtf8(texts.nothingMarked));
        result.status = ExchangeWriteStatus::NothingMarked;
        return result;
    }

    result.status = ExchangeWriteStatus::Failed;
    const QString account = payerAccount.trimmed();
    if (account.isEmpty() || !tablefiles::isPlainFileName(account)) {
        ShowError(QStringLiteral("Не вказано або невірний рахунок платника!"));
        return result;
    }
    const QString workCopy = ExchangeWorkCopyName(kind, account);
    QString error;
    if (!CreateDbfTable(workCopy, ExchangeFieldList(kind), 2, false, &error)) {
        ShowError(error);
        return result;
    }
    const QDate firstDate = buffer.value(first, DocumentDateField(kind)).toDate();

    std::vector<int> written;
    try {
        written = writeRows(kind, buffer, first, workCopy);
    } catch (const DbfError& e) {
        ShowError(e.message());
        return result;
    }
    result.rows = int(written.size());

    QString folder;
    QString fileName = ExchangeFileName(kind, CurrentNetworkCode(), firstDate);
    if (!chooser.chooseSaveFile(folder, fileName)) {
        clearMarks(buffer, written);
        buffer.first();
        result.status = ExchangeWriteStatus::Cancelled;
        return result;
    }

    const QString accountFolder = tablefiles::subfolder(folder, account);
    const QString target = tablefiles::path(accountFolder, fileName);
    try {
        EnsureDirectory(accountFolder, true);
    } catch (const FolderError& e) {
        reportCopyFailure(target, e.message());
        return result;
    }
    // Close the work copy's handles first, so that what is copied is the
    // finished table.
    ReopenConnection(dm().ADOConnection2, workCopy);
    const QString workPath = tablefiles::path(Program().DbDir, workCopy);
    if (!copyWhole(workPath, target, error)) {
        reportCopyFailure(target, error);
        return result;
    }

    clearMarks(buffer, written);
    result.status = ExchangeWriteStatus::Written;
    result.path = target;
    ShowMessage(QString::fromUtf8(texts.written).arg(QDir::toNativeSeparators(target)));
    // The legal commitments' work copy stays until the next legal export.
    if (kind != DocumentPage::Legal)
        QFile::remove(workPath);
    buffer.first();
    return result;
}
