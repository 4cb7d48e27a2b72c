#include "changes/CertificateEntry.h"

#include "budget/YearTables.h"
#include "changes/ChangeEntry.h"
#include "core/registers/BufferRowSave.h"
#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "core/tables/StoredText.h"
#include "core/settings/SumFormat.h"
#include "core/values/ValueTexts.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"


namespace {

const QString kNoEntryDate = QStringLiteral("Не вказано дату вводу довідки!");

bool localBudget()
{
    return Program().BudgetKind == QStringLiteral("МБ");
}

// A sum of thousands as the buffer holds it, like a loaded row: a number
// with the three decimals of its column.
QVariant bufferThousands(Money hryvnias)
{
    return StoredThousands(hryvnias).toDouble();
}

}  // namespace

CertificateEntry::CertificateEntry(const RowCodeSources& codeSources, SqlConnection& database, CertificateStore& store,
                                   MemTable& buffer)
    : m_database(database), m_store(store), m_buffer(buffer), m_codes(codeSources)
{
}

CertificateEntry::~CertificateEntry() = default;

bool CertificateEntry::usesFunctionCode() const
{
    return localBudget();
}

ScheduleKind CertificateEntry::kind() const
{
    return m_store.scheduleKind().value_or(ScheduleKind::LoansRepaid);
}

void CertificateEntry::open(EditMode editMode)
{
    if (editMode != EditMode::Add)
        return;
    const RowCodeSources& sources = m_codes.sources();
    sources.economicCodes.first();
    (localBudget() ? sources.functions : sources.statePrograms).first();

    m_table = m_store.certificateTableName(monthly());
    m_sk = rowCode(kind());
    m_caption = captionOf(kind());
    prefill();
    m_certificate.datvv = QDate::currentDate();

    RowCodeFields& f = m_codes.fields();
    const MemTable& budgets = sources.budgets;
    const qlonglong kvk = budgets.fieldValue(u"KVK").toLongLong();
    f.kvk = DigitsText(budgets.fieldValue(u"KVK"));
    // The certificate names the department as the departments' list does,
    // never by the budget's own name of it.
    f.kvkName = m_codes.departmentName(kvk, false);
    f.budget = budgets.fieldValue(u"Code").toString();
    f.budgetName = budgets.fieldValue(u"Name").toString();
}

// The number and date of the row stored last, whatever its department.
void CertificateEntry::prefill()
{
    SqlQuery query(m_database, QStringLiteral("SELECT NMIN, DTSP FROM\n") + m_database.tableName(m_table));
    query.open();
    MemTable& rows = query.rows();
    if (!rows.last())
        return;
    m_certificate.nmin = rows.fieldValue(u"NMIN").toString().trimmed();
    m_certificate.dtsp = rows.fieldValue(u"DTSP").toDate();
}

Money CertificateEntry::storedSum(const QString& column, bool bySk)
{
    SqlQuery query(m_database, QStringLiteral("SELECT %1 FROM\n%2\nWHERE Kvk = :paKvk AND Nmin = :paNom%3")
                                   .arg(column, m_database.tableName(m_table),
                                        bySk ? QStringLiteral(" AND Sk = :paSk") : QString()));
    query.setParameter(QStringLiteral("paKvk"), CodeOf(m_codes.fields().kvk).value_or(0));
    query.setParameter(QStringLiteral("paNom"), m_certificate.nmin.trimmed());
    if (bySk)
        query.setParameter(QStringLiteral("paSk"), m_sk);
    query.open();
    const MemTable& rows = query.rows();
    // Thousands with three decimals add up exactly as whole hryvnias.
    Money sum;
    for (int r = 0; r < rows.rowCount(); ++r)
        sum += ThousandsOfStored(rows.value(r, 0));
    return sum;
}

// ---- Leaving the fields -----------------------------------------------------------

std::optional<RowField> CertificateEntry::nominLeft()
{
    return CertificateNumberLeft(m_certificate.nmin, TablePage(m_database.folder(), m_table), [this] { readTotals(); });
}

std::optional<RowField> CertificateEntry::dtspLeft()
{
    return CertificateDateLeft(m_certificate.dtsp);
}

std::optional<RowField> CertificateEntry::datvvLeft()
{
    if (m_certificate.datvv.isValid())
        return std::nullopt;
    ShowError(kNoEntryDate);
    return RowField::EntryDate;
}

// ---- Save and clear -----------------------------------------------------------------

QString CertificateEntry::checkRow()
{
    // The number and the dates are checked when they are left; the save
    // checks them again, so that no row is stored with a cut or empty number
    // or without its dates.
    QStringList lines =
        CertificateLines(m_certificate.nmin, TablePage(m_database.folder(), m_table), m_certificate.dtsp);
    if (!m_certificate.datvv.isValid())
        lines << QStringLiteral("\n") + kNoEntryDate;
    lines << m_codes.missingCodeLines(usesFunctionCode());
    return RowErrorsText(lines);
}

RowSave CertificateEntry::save()
{
    RowSave result;
    recomputeSums();
    if (!RowCheckPasses([this] { return checkRow(); }))
        return result;
    const bool stored = SaveBufferRow(
        m_buffer, true, TablePage(m_database.folder(), m_table),
        [this](MemTable& row) {
            const RowCodeFields& f = m_codes.fields();
            const qlonglong code = CodeOf(usesFunctionCode() ? f.kfk : f.kpk).value_or(0);
            row.setFieldValue(u"NMIN", m_certificate.nmin);
            row.setFieldValue(u"DTSP", m_certificate.dtsp);
            row.setFieldValue(u"DATVV", m_certificate.datvv);
            row.setFieldValue(u"SK", m_sk);
            row.setFieldValue(u"BUDGET", f.budget);
            row.setFieldValue(u"KVK", CodeOf(f.kvk).value_or(0));
            row.setFieldValue(u"KEKV", CodeOf(f.kekv).value_or(0));
            row.setFieldValue(u"KPK", usesFunctionCode() ? 0 : code);
            row.setFieldValue(u"KFK", usesFunctionCode() ? code : 0);
            writeSums(row);
        },
        [this] { return storeRow(); }, {}, QString());
    if (!stored)
        return result;
    result.saved = true;
    clear();
    result.focus = usesFunctionCode() ? RowField::Kfk : RowField::Kpk;
    return result;
}

void CertificateEntry::clear()
{
    m_codes.fields().kekv.clear();
    m_codes.fields().kekvName.clear();
    clearSums();
    try {
        readTotals();
    } catch (const DbfError& e) {
        ShowError(e.message());
    }
}

// ---- The annual certificate ---------------------------------------------------------

int AnnualCertificateEntry::rowCode(ScheduleKind kind) const
{
    return AnnualRowCode(kind);
}

QString AnnualCertificateEntry::captionOf(ScheduleKind kind) const
{
    switch (kind) {
    case ScheduleKind::Allocations:
        return QStringLiteral("Довідка про зміни річного розпису асигнувань");
    case ScheduleKind::LoansGiven:
        return QStringLiteral("Довідка про зміни річного розпису надання кредитів");
    case ScheduleKind::LoansRepaid:
        break;
    }
    return QStringLiteral("Довідка про зміни річного розпису повернення кредитів");
}

void AnnualCertificateEntry::clearSums()
{
    m_general = Money();
    m_special = Money();
}

void AnnualCertificateEntry::writeSums(MemTable& buffer) const
{
    buffer.setFieldValue(u"SUTVG", bufferThousands(m_general));
    buffer.setFieldValue(u"SUTVSG", bufferThousands(m_special));
}

void AnnualCertificateEntry::readTotals()
{
    m_storedGeneral = storedSum(QStringLiteral("SUTVG"), false);
    m_storedSpecial = storedSum(QStringLiteral("SUTVSG"), false);
}

Money AnnualCertificateEntry::generalTotal() const
{
    return m_storedGeneral + m_general;
}

Money AnnualCertificateEntry::specialTotal() const
{
    return m_storedSpecial + m_special;
}

bool AnnualCertificateEntry::storeRow()
{
    return m_store.saveAnnualCertificateRow(m_buffer);
}

// ---- The monthly certificate --------------------------------------------------------

int MonthlyCertificateEntry::rowCode(ScheduleKind kind) const
{
    return PlanRowCode(kind, m_special ? PlanFund::Special : PlanFund::General);
}

QString MonthlyCertificateEntry::captionOf(ScheduleKind kind) const
{
    switch (kind) {
    case ScheduleKind::Allocations:
        return QStringLiteral("Довідка про зміни помісячного розпису асигнувань");
    case ScheduleKind::LoansGiven:
        return QStringLiteral("Довідка про зміни помісячного розпису надання кредитів");
    case ScheduleKind::LoansRepaid:
        break;
    }
    return QStringLiteral("Довідка про зміни помісячного розпису повернення кредитів");
}

void MonthlyCertificateEntry::setSpecialFund(bool special)
{
    m_special = special;
    m_sk = rowCode(kind());
    try {
        readTotals();
    } catch (const DbfError& e) {
        ShowError(e.message());
    }
}

void MonthlyCertificateEntry::monthLeft()
{
    Money sum;
    for (const Money& month : m_months)
        sum += month;
    m_sutvr = sum;
}

void MonthlyCertificateEntry::clearSums()
{
    m_months = {};
    m_sutvr = Money();
}

void MonthlyCertificateEntry::writeSums(MemTable& buffer) const
{
    buffer.setFieldValue(u"SUTVR", bufferThousands(m_sutvr));
    for (int m = 0; m < 12; ++m)
        buffer.setFieldValue(QStringLiteral("SUTV%1").arg(m + 1), bufferThousands(m_months[std::size_t(m)]));
}

void MonthlyCertificateEntry::readTotals()
{
    m_stored = storedSum(QStringLiteral("SUTVR"), true);
}

Money MonthlyCertificateEntry::certificateTotal() const
{
    return m_stored + m_sutvr;
}

bool MonthlyCertificateEntry::storeRow()
{
    return m_store.saveMonthlyCertificateRow(m_buffer);
}
