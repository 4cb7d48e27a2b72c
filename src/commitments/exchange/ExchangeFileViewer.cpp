#include "commitments/exchange/ExchangeFileViewer.h"

#include "core/tables/DataAccess.h"
#include "core/exchange/ExchangeDestination.h"
#include "core/messages/FailureText.h"
#include "core/messages/Messages.h"
#include "core/registers/RowState.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "db/SqlText.h"
#include "dbf/TableFiles.h"
#include "print/payments/CommitmentRegisterPrints.h"
#include "print/payments/PaymentOrderPrint.h"
#include "print/payments/PaymentRegisterPrint.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The record number travels as the first column of the read and is split
// off before the rows reach the buffer, which keeps the file's own columns.
const char* kRecordColumn = "RECORD_NO_";

const char* const kDeleteQuestions[] = {
    " з бази юридичних зобов\"язань?",
    " з бази фінансових зобов\"язань?",
    " з бази платіжних документів?",
};

// The key the row is checked by besides its record, so that a file replaced
// since it was read keeps its rows. IS lets an empty date match itself.
QString keyCondition(DocumentPage kind)
{
    return kind == DocumentPage::Payment ? QStringLiteral("ND IS :ND")
                                         : QStringLiteral("NP IS :NP and RRAX IS :RRAX and DATER IS :DATER");
}

QVariantMap keyValues(DocumentPage kind, const MemTable& buffer)
{
    QVariantMap values;
    const QStringList fields = kind == DocumentPage::Payment
                                   ? QStringList{QStringLiteral("ND")}
                                   : QStringList{QStringLiteral("NP"), QStringLiteral("RRAX"), QStringLiteral("DATER")};
    for (const QString& f : fields)
        values.insert(f, buffer.fieldValue(f));
    return values;
}

}  // namespace

ExchangeFileViewer::ExchangeFileViewer(CommitmentRegisterNames names) : m_names(std::move(names)) {}

ExchangeFileViewer::~ExchangeFileViewer() = default;

bool ExchangeFileViewer::open(DocumentPage kind, const QString& path)
{
    const QFileInfo info(path);
    if (exchangedestination::IsLeftover(info.fileName())) {
        // What a killed export left beside the file it was to become.
        ShowError(QStringLiteral("Файл %1 - незавершений запис файлу обміну, його не відкрито.")
                      .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    Page& p = page(kind);
    p.fileName = info.fileName();
    p.folder = info.absolutePath() + QLatin1Char('/');
    p.records.clear();
    MemTable& buffer = m_buffers.of(kind);
    buffer.setFields({});

    MemTable read;
    try {
        // What is shown, and deleted in, is the file chosen, not another
        // that its name finds beside it.
        tablefiles::requireFoundAsChosen(path);
        // Another program's file: no open puts back or cuts anything of it.
        p.connection = std::make_unique<SqlConnection>(info.absolutePath(), DbfFile::Ownership::Foreign);
        SqlQuery query(*p.connection, QStringLiteral("SELECT rowid AS %1, *\nFROM\n%2")
                                          .arg(QLatin1String(kRecordColumn), sqltext::quoteName(p.fileName)));
        LoadQueryToMemNoParams(query, read);
    } catch (const std::exception& e) {
        ShowFailure(e, ActionFailure{LoadFailureText(LoadFailure::Driver)});
        return false;
    }

    if (read.fieldCount() > 1) {
        MemFields fields = read.fields();
        fields.removeFirst();
        std::vector<MemRow> rows;
        rows.reserve(std::size_t(read.rowCount()));
        p.records.reserve(std::size_t(read.rowCount()));
        for (int r = 0; r < read.rowCount(); ++r) {
            MemRow row = read.row(r);
            p.records.push_back(row.takeFirst().toLongLong());
            rows.push_back(std::move(row));
        }
        buffer.assign(fields, std::move(rows));
    }
    if (buffer.isEmpty()) {
        ShowMessage(QStringLiteral("По вказаних параметрах відсутня інформація!"));
        return false;
    }
    return true;
}

bool ExchangeFileViewer::canDelete(DocumentPage kind) const
{
    const MemTable& buffer = m_buffers.of(kind);
    const int row = buffer.currentRow();
    const int op = buffer.fieldIndex(u"OP");
    return page(kind).connection && row >= 0 && !buffer.eof() && std::size_t(row) < page(kind).records.size() && op >= 0
           && RowStateOf(buffer.value(row, op)) == RowState::Stored;
}

bool ExchangeFileViewer::deleteCurrent(DocumentPage kind)
{
    if (!canDelete(kind))
        return false;
    if (!AskYesNo(QStringLiteral("Ви бажаєте вилучити запис\n") + QString::fromUtf8(kDeleteQuestions[int(kind)])))
        return false;

    Page& p = page(kind);
    MemTable& buffer = m_buffers.of(kind);
    const int row = buffer.currentRow();
    const int op = buffer.fieldIndex(u"OP");
    QVariantMap values = keyValues(kind, buffer);
    values.insert(QStringLiteral("REC"), qlonglong(p.records[std::size_t(row)]));
    values.insert(QStringLiteral("OP"), OpValue(RowState::Deleted));
    const QString table = sqltext::quoteName(p.fileName);
    const QString where = QStringLiteral("WHERE rowid = :REC and ") + keyCondition(kind);
    try {
        const int changed =
            p.connection->execute(QStringLiteral("UPDATE\n%1\nSET OP=:OP\n%2").arg(table, where), values);
        if (changed != 1) {
            ShowError(QStringLiteral("Запис не вилучено: файл %1 змінено після відкриття.\nВідкрийте його знову.")
                          .arg(p.fileName));
            return false;
        }
        p.connection->execute(QStringLiteral("DELETE FROM\n%1\n%2").arg(table, where), values);
    } catch (const DbfError& e) {
        ShowError(e.message());
        return false;
    }
    buffer.setValue(row, op, OpValue(RowState::Deleted));
    return true;
}

void ExchangeFileViewer::printRegister(DocumentPage kind)
{
    const Page& p = page(kind);
    if (m_buffers.of(kind).isEmpty())
        return;
    switch (kind) {
    case DocumentPage::Legal:
        PrintExchangeLegalCommitmentRegister(p.fileName, p.folder, m_names);
        break;
    case DocumentPage::Financial:
        PrintExchangeFinCommitmentRegister(p.fileName, p.folder, m_names);
        break;
    case DocumentPage::Payment:
        PrintExchangePaymentRegister(p.fileName, p.folder);
        break;
    }
}

void ExchangeFileViewer::printOrders(bool onePerPage)
{
    MemTable& buffer = m_buffers.of(DocumentPage::Payment);
    if (buffer.isEmpty())
        return;
    buffer.first();
    const Page& p = page(DocumentPage::Payment);
    if (onePerPage)
        PrintExchangePaymentOrdersOnePerPage(p.fileName, p.folder);
    else
        PrintExchangePaymentOrders(p.fileName, p.folder);
}
