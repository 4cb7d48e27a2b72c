#include "estimates/AnnualEstimateEntry.h"

#include "budget/EstimateSettings.h"
#include "budget/YearTables.h"
#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "core/settings/SumFormat.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "dbf/TableFiles.h"
#include "reference/OtherReceipts.h"

AnnualEstimateEntry::AnnualEstimateEntry(const RowCodeSources& codeSources, SqlConnection& database,
                                         EstimateRowStore& store, MemTable& rows)
    : EstimateRowEntry(codeSources, database, store, rows), m_totals{makeTotal(QStringLiteral("SUTVG"), Scope::Kvk),
                                                                     makeTotal(QStringLiteral("SUTVSG"), Scope::Kvk),
                                                                     makeTotal(QStringLiteral("SUTVG"), Scope::Kpk),
                                                                     makeTotal(QStringLiteral("SUTVSG"), Scope::Kpk),
                                                                     makeTotal(QStringLiteral("SUTVG"), Scope::Kpol),
                                                                     makeTotal(QStringLiteral("SUTVSG"), Scope::Kpol)}
{
}

int AnnualEstimateEntry::newRowCode(ScheduleKind kind) const
{
    return AnnualRowCode(kind);
}

QString AnnualEstimateEntry::captionOf(int sk) const
{
    if (sk == 10)
        return QStringLiteral("Річний кошторис асигнувань");
    if (sk == 20)
        return QStringLiteral("Річний кошторис надання кредитів");
    return QStringLiteral("Річний кошторис повернення кредитів");
}

void AnnualEstimateEntry::takeStoredSums(int row)
{
    m_sums.readFrom(m_rows, row);
    m_openingGeneral = m_sums.sutvg;
    m_openingSpecial = m_sums.sutvsg;
}

void AnnualEstimateEntry::writeSums(MemTable& rows) const
{
    m_sums.writeTo(rows);
    ZeroMonthlyColumns(rows);
}

// ---- Totals --------------------------------------------------------------------

void AnnualEstimateEntry::runBoth(Scope scope)
{
    const Total general = scope == Scope::Kvk ? GeneralByKvk : scope == Scope::Kpk ? GeneralByKpk : GeneralByKpol;
    runTotal(totalOf(general), scope);
    runTotal(totalOf(Total(general + 1)), scope);
}

void AnnualEstimateEntry::openedTotals(bool singleUnit)
{
    if (adding()) {
        // A new row's unit is known only when the department has one.
        if (singleUnit)
            runBoth(Scope::Kpol);
        runBoth(Scope::Kvk);
        return;
    }
    runBoth(Scope::Kvk);
    runBoth(Scope::Kpk);
    runBoth(Scope::Kpol);
}

void AnnualEstimateEntry::scopeAccepted(Scope scope)
{
    if (scope != Scope::Kvk)
        runBoth(scope);
}

void AnnualEstimateEntry::rerunTotals()
{
    for (RowTotal& total : m_totals)
        total.rerun(m_database, yearTable());
}

void AnnualEstimateEntry::moveTotals(bool general)
{
    const Money delta = general ? m_sums.sutvg - (adding() ? Money() : m_openingGeneral)
                                : m_sums.sutvsg - (adding() ? Money() : m_openingSpecial);
    for (Total t : general ? std::array{GeneralByKvk, GeneralByKpk, GeneralByKpol}
                           : std::array{SpecialByKvk, SpecialByKpk, SpecialByKpol})
        totalOf(t).showMovedBy(delta);
}

void AnnualEstimateEntry::setGeneralFund(Money amount)
{
    m_sums.sutvg = amount;
    moveTotals(true);
}

void AnnualEstimateEntry::specialFundLeft()
{
    m_sums.specialFundLeft();
    moveTotals(false);
}

// ---- Check ---------------------------------------------------------------------

std::optional<Money> AnnualEstimateEntry::largestOtherReceipt()
{
    const QString table = otherReceiptsTable();
    if (table.isEmpty() || !tablefiles::find(m_database.folder(), table))
        return std::nullopt;
    // The items of the row are stored under its budget and its code in use
    // (KFK for "ТКВМБ", KPK otherwise), the other code being 0; another
    // budget's items of the same codes are not the row's.
    SqlQuery query(m_database, QStringLiteral("select max(sutvf) as sutvf from ") + m_database.tableName(table)
                                   + QStringLiteral(" where sk=10 and KPOL=:paKpol and KEKV=:paKekv and KPK=:paKpk"
                                                    " and KFK=:paKfk and BUDGET=:paBudget"));
    query.setParameter(QStringLiteral("paKpol"), m_codes.kpolValue());
    query.setParameter(QStringLiteral("paKekv"), m_codes.kekvValue());
    query.setParameter(QStringLiteral("paKpk"), m_codes.kpkValue());
    query.setParameter(QStringLiteral("paKfk"), m_codes.kfkValue());
    query.setParameter(QStringLiteral("paBudget"), fields().budget.trimmed());
    query.open();
    const QVariant largest = query.isEmpty() ? QVariant() : query.rows().value(0, 0);
    return Money::fromVariant(largest);
}

QString AnnualEstimateEntry::ValidateEstimateRow()
{
    QStringList lines = codeLines(QStringLiteral(" показники кошторису раніше внесені в базу!"));
    if (const std::optional<Money> largest = largestOtherReceipt(); largest && m_sums.sutvi < *largest)
        lines << QStringLiteral("\nСума 'інші надходження' ") + SumText(m_sums.sutvi, SumsWithKopecks())
                     + QStringLiteral(" менша за ") + PlainSumText(*largest);
    return RowErrorsText(lines);
}

// ---- Other receipts ------------------------------------------------------------

bool AnnualEstimateEntry::offersOtherReceipts() const
{
    return IsIndividualEstimate(Program().Vrosp) && m_store.scheduleKind() == ScheduleKind::Allocations;
}

std::optional<OtherReceiptsKey> AnnualEstimateEntry::otherReceiptsKey() const
{
    const RowCodeFields& f = fields();
    const bool noCode = f.kpk.trimmed().isEmpty() && f.kfk.trimmed().isEmpty();
    if (noCode || f.kekv.trimmed().isEmpty() || f.uor.trimmed().isEmpty() || f.kpol.trimmed().isEmpty()) {
        ShowError(QStringLiteral("Попередньо потрібно заповнити дані кошторису!"));
        return std::nullopt;
    }
    OtherReceiptsKey key;
    key.budget = f.budget.trimmed();
    key.sk = m_sk;
    key.uor = CodeOf(f.uor).value_or(0);
    key.kekv = CodeOf(f.kekv).value_or(0);
    key.kfk = CodeOf(f.kfk).value_or(0);
    key.kpk = CodeOf(f.kpk).value_or(0);
    key.kpol = m_codes.kpolValue();
    key.kvk = CodeOf(f.kvk).value_or(0);
    key.srk = CodeOf(f.srk).value_or(0);
    return key;
}

void AnnualEstimateEntry::otherReceiptsRaised(Money amount)
{
    m_sums.sutvi = amount;
    specialFundLeft();
}
