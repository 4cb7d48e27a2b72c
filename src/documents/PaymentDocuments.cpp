#include "documents/PaymentDocuments.h"

#include "core/LetterMaps.h"
#include "core/Messages.h"
#include "core/ProgramValues.h"
#include "core/RowState.h"
#include "core/TextRoutines.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "documents/DocumentTables.h"
#include "documents/DocumentTypes.h"
#include "documents/RegisterMenus.h"

#include <QStringList>
#include <QVariantMap>

#include <functional>

using namespace Qt::StringLiterals;

namespace PaymentDocuments {
namespace {

// Columns of the statements, in the order the statements name them.
const QStringList kOrderInsertColumns = {
    u"OP"_s,     u"ND"_s,    u"DA"_s,    u"MFOP"_s,  u"NLSA"_s,   u"KOKPOR"_s, u"RRAX"_s,   u"KVK"_s,
    u"KPK"_s,    u"KPOL"_s,  u"S"_s,     u"KFK"_s,   u"KEKV"_s,   u"S1"_s,     u"KEKV1"_s,  u"S2"_s,
    u"KEKV2"_s,  u"S3"_s,    u"KEKV3"_s, u"S4"_s,    u"NAZB"_s,   u"MFO"_s,    u"NLSK"_s,   u"KOKPO"_s,
    u"POLUT"_s,  u"NAZ"_s,   u"VZK"_s,   u"SK"_s,    u"NAMER"_s,  u"DATERZ"_s, u"NREE"_s,   u"PRM1"_s,
    u"PRM2"_s,   u"NDOC"_s,  u"DATEDOC"_s, u"NDOCU"_s, u"DATEDOCU"_s};
const QStringList kOrderUpdateColumns = {
    u"ND"_s,    u"DA"_s,    u"VZK"_s,   u"MFOP"_s,  u"KOKPOR"_s, u"NAMER"_s,  u"S"_s,       u"SK"_s,
    u"RRAX"_s,  u"KVK"_s,   u"KPK"_s,   u"KPOL"_s,  u"KFK"_s,    u"KEKV"_s,   u"S1"_s,      u"KEKV1"_s,
    u"S2"_s,    u"KEKV2"_s, u"S3"_s,    u"KEKV3"_s, u"S4"_s,     u"NAZB"_s,   u"MFO"_s,     u"NLSK"_s,
    u"KOKPO"_s, u"POLUT"_s, u"NAZ"_s,   u"DATERZ"_s, u"PRM1"_s,  u"PRM2"_s,   u"NDOC"_s,    u"DATEDOC"_s,
    u"NDOCU"_s, u"DATEDOCU"_s};
const QStringList kLegalInsertColumns = {
    u"OP"_s,  u"NP"_s,  u"DATER"_s, u"EDRPOUR"_s, u"RRAX"_s,     u"KVK"_s,      u"KPK"_s,    u"KPOL"_s,
    u"S"_s,   u"KFK"_s, u"KEKV"_s,  u"SO"_s,      u"DATEDOC"_s,  u"NDOC"_s,     u"NOTE"_s,   u"SK"_s,
    u"NAMER"_s, u"DATEPOCH"_s, u"DATETERM"_s, u"BUDGET"_s, u"NREE"_s, u"OZNTN"_s};
const QStringList kLegalUpdateColumns = {
    u"EDRPOUR"_s, u"NAMER"_s, u"S"_s,       u"SK"_s,   u"KVK"_s,      u"KPK"_s,      u"KPOL"_s,
    u"KFK"_s,     u"KEKV"_s,  u"SO"_s,      u"DATEDOC"_s, u"NDOC"_s,  u"NOTE"_s,     u"DATETERM"_s,
    u"DATEPOCH"_s, u"BUDGET"_s, u"DATER"_s, u"OZNTN"_s};
const QStringList kFinInsertColumns = {
    u"OP"_s,     u"NP"_s,    u"DATER"_s, u"EDRPOUR"_s, u"RRAX"_s,   u"KPK"_s,    u"KPOL"_s,  u"KVK"_s,
    u"KFK"_s,    u"KEKV"_s,  u"DATEDOC"_s, u"NDOC"_s,  u"DATEDOCF"_s, u"NDOCF"_s, u"S"_s,     u"EDRPOUK"_s,
    u"POLUT"_s,  u"NAZB"_s,  u"MFOK"_s,  u"NLSK"_s,    u"SK"_s,     u"DATERZ"_s, u"NPRZ"_s,  u"NAMER"_s,
    u"SO"_s,     u"BUDGET"_s, u"NREE"_s, u"NOTE"_s,    u"FLAGS"_s};
const QStringList kFinUpdateColumns = {
    u"EDRPOUR"_s, u"NAMER"_s, u"S"_s,      u"SK"_s,       u"KVK"_s,   u"KPK"_s,    u"KPOL"_s,
    u"KFK"_s,     u"KEKV"_s,  u"SO"_s,     u"NAZB"_s,     u"MFOK"_s,  u"DATEDOC"_s, u"NDOC"_s,
    u"NOTE"_s,    u"NLSK"_s,  u"EDRPOUK"_s, u"POLUT"_s,   u"NPRZ"_s,  u"DATERZ"_s, u"BUDGET"_s,
    u"DATEDOCF"_s, u"NDOCF"_s, u"DATER"_s, u"FLAGS"_s};

// The row's values of the columns. The mapped names and texts get the Latin
// I and i for the Ukrainian letters, which the DOS-coded tables lack.
QVariantMap rowValues(const MemTable& buffer, int row, const QStringList& columns, const QStringList& mapped)
{
    QVariantMap values;
    for (const QString& c : columns) {
        QVariant v = buffer.value(row, c);
        if (mapped.contains(c) && !v.isNull())
            v = MapUkrLettersSimple(v.toString());
        values.insert(c, v);
    }
    return values;
}

bool isEmptyText(const QVariant& value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

// NDOC and NDOCU of an order: an order of fund 0 or a transfer carries no
// commitment numbers; once such an order on a 3444 or 3433 account has been
// changed, both say "mt".
void setCommitmentNumbers(QVariantMap& values, const MemTable& buffer, int row, bool update)
{
    const bool carriesNumbers = buffer.value(row, u"SK").toInt() != 0
                                && buffer.value(row, u"VZK").toInt() != int(DocumentKind::TransferOrder);
    if (carriesNumbers)
        return;
    const bool mt = update && IsTransferOnlyPrefix(AccountPrefix(buffer.value(row, u"NLSA").toString().trimmed()));
    const QString number = mt ? QStringLiteral("mt") : QString();
    values.insert(QStringLiteral("NDOC"), number);
    values.insert(QStringLiteral("NDOCU"), number);
}

// KPK and KFK of a commitment by the budget's classification kind.
void setProgrammeCodes(QVariantMap& values)
{
    if (!KeepsProgrammeCode(Program().VidB))
        values.insert(QStringLiteral("KPK"), 0);
    if (!KeepsFunctionCode(Program().VidB))
        values.insert(QStringLiteral("KFK"), 0);
}

void setStored(MemTable& buffer, int row)
{
    buffer.setValue(row, buffer.fieldIndex(u"OP"), OpValue(RowState::Stored));
}

QString failureText(DocumentTable table, const MemTable& buffer, int row, const QString& reason)
{
    if (table == DocumentTable::PaymentOrders)
        return QStringLiteral("Документ за №%1 не збережено в базі платіжних документів:\n")
                   .arg(RemoveBlanks(buffer.value(row, u"ND").toString()))
               + reason;
    return QStringLiteral("Запис не збережено в базі ") + TableBaseName(table) + QStringLiteral(":\n") + reason;
}

// Runs a write and reports its failure; the row's state is set by `write`
// only once its statement succeeded.
bool guarded(DocumentTable table, MemTable& buffer, int row, const std::function<void()>& write)
{
    try {
        write();
        return true;
    } catch (const RowNotFound& e) {
        ShowError(e.message());
    } catch (const DbfError& e) {
        ShowError(failureText(table, buffer, row, e.message()));
    } catch (const std::exception& e) {
        ShowError(failureText(table, buffer, row, QString::fromUtf8(e.what())));
    }
    return false;
}

// The changed row's columns into the table row it was loaded from, found
// by its record and by its key as stored (`previousKey` where the buffer
// already holds new key values).
void updateRow(SqlConnection& connection, DocumentTable table, MemTable& buffer, int row, const QVariantMap& values,
               const QVariantMap& previousKey)
{
    connection.execute(QStringLiteral("SET NULL OFF"));
    if (!StoredDocuments(table, connection).update(buffer, row, values, previousKey))
        throw RowNotFound(RowNotFoundText(table, buffer, row));
    setStored(buffer, row);
}

void insertRow(SqlConnection& connection, DocumentTable table, MemTable& buffer, int row, QVariantMap values)
{
    values.insert(QStringLiteral("OP"), OpValue(RowState::Stored));
    connection.execute(QStringLiteral("SET NULL OFF"));
    StoredDocuments(table, connection).insert(buffer, row, values);
    setStored(buffer, row);
}

// The number of a new commitment in its register: after the highest of the
// rows of the same date, account and register number not deleted.
qlonglong nextCommitmentNumber(SqlConnection& connection, DocumentTable table, const MemTable& buffer, int row)
{
    // qrUrzbNp, qrFinzbNp
    SqlQuery query(connection,
                   QStringLiteral("SELECT MAX(NP) AS NP1 FROM ") + TableInStatement(table)
                       + QStringLiteral("\nWHERE DATER = :DATER AND RRAX = :RRAX AND NREE = :NREE AND OP <> 3"));
    for (const QString& key : {u"DATER"_s, u"RRAX"_s, u"NREE"_s})
        query.setParameter(key, buffer.value(row, key));
    query.open();
    return NullDefault(query.value(u"NP1"), 0).toLongLong() + 1;
}

bool saveCommitment(SqlConnection& connection, DocumentTable table, MemTable& buffer, const QDate& oldDater)
{
    const int row = buffer.currentRow();
    if (row < 0)
        return true;
    const bool legal = table == DocumentTable::LegalCommitments;
    const RowState state = RowStateOf(buffer.value(row, u"OP"));

    if (state == RowState::Changed) {
        return guarded(table, buffer, row, [&] {
            // qrUpR_ZU, qrUpR_ZF
            const QStringList& columns = legal ? kLegalUpdateColumns : kFinUpdateColumns;
            const QStringList mapped = legal ? QStringList{u"NOTE"_s, u"NAMER"_s}
                                             : QStringList{u"POLUT"_s, u"NAMER"_s};
            QVariantMap values = rowValues(buffer, row, columns, mapped);
            setProgrammeCodes(values);
            if (!legal && isEmptyText(values.value(u"FLAGS"_s)))
                values.insert(QStringLiteral("FLAGS"), QStringLiteral("00"));
            updateRow(connection, table, buffer, row, values, {{u"DATER"_s, oldDater}});
        });
    }
    if (state != RowState::New)
        return true;

    qlonglong number = 0;
    const bool stored = guarded(table, buffer, row, [&] {
        number = nextCommitmentNumber(connection, table, buffer, row);
        // qrInR_ZU, qrInR_ZF
        const QStringList& columns = legal ? kLegalInsertColumns : kFinInsertColumns;
        const QStringList mapped = legal ? QStringList{u"NOTE"_s, u"NAMER"_s}
                                         : QStringList{u"POLUT"_s, u"NAMER"_s, u"NAZB"_s};
        QVariantMap values = rowValues(buffer, row, columns, mapped);
        setProgrammeCodes(values);
        values.insert(QStringLiteral("NP"), number);
        insertRow(connection, table, buffer, row, values);
        buffer.setValue(row, buffer.fieldIndex(u"NP"), number);
    });
    if (stored)
        ShowMessage(QStringLiteral("Додано запис за №%1 від %2.")
                        .arg(number)
                        .arg(ShortDate(buffer.value(row, u"DATER").toDate())));
    return stored;
}

}  // namespace

bool acSavePExecute(SqlConnection& connection, MemTable& orders, const QString& previousNumber)
{
    const int row = orders.currentRow();
    if (row < 0)
        return true;
    const RowState state = RowStateOf(orders.value(row, u"OP"));
    const DocumentTable table = DocumentTable::PaymentOrders;

    if (state == RowState::Changed) {
        return guarded(table, orders, row, [&] {
            // qrUpR_ZP
            QVariantMap values =
                rowValues(orders, row, kOrderUpdateColumns, {u"POLUT"_s, u"NAMER"_s, u"NAZ"_s});
            setCommitmentNumbers(values, orders, row, true);
            updateRow(connection, table, orders, row, values, {{u"ND"_s, previousNumber}});
        });
    }
    if (state != RowState::New)
        return true;

    const bool stored = guarded(table, orders, row, [&] {
        // qrInR_ZP
        QVariantMap values = rowValues(orders, row, kOrderInsertColumns,
                                       {u"POLUT"_s, u"NAMER"_s, u"NAZ"_s, u"NAZB"_s});
        setCommitmentNumbers(values, orders, row, false);
        values.insert(QStringLiteral("NREE"), 0);
        insertRow(connection, table, orders, row, values);
    });
    if (stored)
        ShowMessage(QStringLiteral("Додано документ за №%1 від %2.")
                        .arg(RemoveBlanks(orders.value(row, u"ND").toString()),
                             ShortDate(orders.value(row, u"DA").toDate())));
    return stored;
}

bool acSaveUExecute(SqlConnection& connection, MemTable& commitments, const QDate& OldDater)
{
    return saveCommitment(connection, DocumentTable::LegalCommitments, commitments, OldDater);
}

bool acSaveFExecute(SqlConnection& connection, MemTable& commitments, const QDate& OldDater)
{
    return saveCommitment(connection, DocumentTable::FinCommitments, commitments, OldDater);
}

}  // namespace PaymentDocuments
