#include "changes/AnnualChangeEntry.h"

#include "budget/EstimateSettings.h"
#include "budget/YearTables.h"
#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "db/MemTable.h"


namespace {

Money moneyOf(const MemTable& buffer, int row, const QString& field)
{
    const QVariant value = buffer.value(row, field);
    return Money::fromVariant(value);
}

template <std::size_t N>
Money sumOf(const std::array<Money, N>& parts)
{
    Money sum;
    for (const Money& part : parts)
        sum += part;
    return sum;
}

}  // namespace

int AnnualChangeEntry::newRowCode(ScheduleKind kind) const
{
    return AnnualRowCode(kind);
}

QString AnnualChangeEntry::captionOf(ScheduleKind kind, bool adding) const
{
    const int code = adding ? newRowCode(kind) : m_sk;
    const QString issuer = family() == ChangeFamily::Ministry ? QStringLiteral("Мінфіну") : QStringLiteral("ГРК");
    const QString subject = code == 10   ? QStringLiteral("асигнувань")
                            : code == 20 ? QStringLiteral("надання кредитів")
                                         : QStringLiteral("повернення кредитів");
    return QStringLiteral("Зміни річного кошторису %1 за довідками %2").arg(subject, issuer);
}

void AnnualChangeEntry::startStoredSums(const MemTable& buffer, int row)
{
    Amounts& a = m_amounts;
    a.sutvg = moneyOf(buffer, row, QStringLiteral("SUTVG"));
    a.sutvsg = moneyOf(buffer, row, QStringLiteral("SUTVSG"));
    a.sutvs = moneyOf(buffer, row, QStringLiteral("SUTVS"));
    a.sutvd = moneyOf(buffer, row, QStringLiteral("SUTVD"));
    a.sutvi = moneyOf(buffer, row, QStringLiteral("SUTVI"));
    for (int i = 0; i < 4; ++i) {
        a.fees[std::size_t(i)] = moneyOf(buffer, row, QStringLiteral("S10%1").arg(i + 1));
        a.ownOther[std::size_t(i)] = moneyOf(buffer, row, QStringLiteral("S20%1").arg(i + 1));
    }
    m_openingSutvg = a.sutvg;
    m_openingSutvsg = a.sutvsg;
}

void AnnualChangeEntry::clearSums()
{
    m_amounts = Amounts();
}

void AnnualChangeEntry::feesLeft()
{
    m_amounts.sutvs = sumOf(m_amounts.fees);
}

void AnnualChangeEntry::ownOtherLeft()
{
    m_amounts.sutvd = sumOf(m_amounts.ownOther);
}

void AnnualChangeEntry::specialFundLeft()
{
    m_amounts.sutvsg = m_amounts.sutvs + m_amounts.sutvd + m_amounts.sutvi;
}

// F4 pressed inside a part field leaves no stale total behind.
void AnnualChangeEntry::recomputeSums()
{
    feesLeft();
    ownOtherLeft();
    specialFundLeft();
}

void AnnualChangeEntry::writeSums(MemTable& buffer) const
{
    const Amounts& a = m_amounts;
    SetMoneyField(buffer, u"SUTVG", a.sutvg);
    SetMoneyField(buffer, u"SUTVSG", a.sutvsg);
    SetMoneyField(buffer, u"SUTVS", a.sutvs);
    SetMoneyField(buffer, u"SUTVD", a.sutvd);
    SetMoneyField(buffer, u"SUTVI", a.sutvi);
    for (int i = 0; i < 4; ++i) {
        SetMoneyField(buffer, QStringLiteral("S10%1").arg(i + 1), a.fees[std::size_t(i)]);
        SetMoneyField(buffer, QStringLiteral("S20%1").arg(i + 1), a.ownOther[std::size_t(i)]);
    }
    buffer.setFieldValue(u"SUTVR", 0.0);
    for (int m = 1; m <= 12; ++m)
        buffer.setFieldValue(QStringLiteral("SUTV%1").arg(m), 0.0);
}

void AnnualChangeEntry::readTotals(qlonglong kvk)
{
    m_readGeneral = certificateSum(QStringLiteral("SUTVG"), kvk);
    m_readSpecial = certificateSum(QStringLiteral("SUTVSG"), kvk);
}

Money AnnualChangeEntry::generalTotal() const
{
    return CertificateTotal(m_readGeneral, adding(), m_openingSutvg, m_amounts.sutvg);
}

Money AnnualChangeEntry::specialTotal() const
{
    return CertificateTotal(m_readSpecial, adding(), m_openingSutvsg, m_amounts.sutvsg);
}

QString AnnualChangeEntry::ValidateChangeRow()
{
    return changeRowFaults(QStringLiteral(" показники змін кошторису раніше внесені в базу!"), false);
}

// ---- Other receipts ---------------------------------------------------------------------

bool AnnualChangeEntry::offersOtherReceipts() const
{
    return IsIndividualEstimate(Program().Vrosp) && m_store.scheduleKind() == ScheduleKind::Allocations;
}

OtherReceiptsTable OtherReceiptsChangeTable(EditMode editMode, const QDate& today)
{
    const ChangeFamily family = FamilyOfMode(editMode).value_or(ChangeFamily::Ministry);
    return {YearTableName(ChangeReceiptsFamily(family), ScheduleKind::Allocations, today), true};
}

OtherReceiptsTable AnnualChangeEntry::otherReceiptsTable() const
{
    return OtherReceiptsChangeTable(mode(), m_store.today());
}

std::optional<OtherReceiptsKey> AnnualChangeEntry::otherReceiptsKey()
{
    const RowCodeFields& f = fields();
    const bool code = !f.kpk.trimmed().isEmpty() || !f.kfk.trimmed().isEmpty();
    if (!code || f.kekv.trimmed().isEmpty() || f.uor.trimmed().isEmpty() || f.kpol.trimmed().isEmpty()
        || m_certificate.nom.trimmed().isEmpty()) {
        ShowError(QStringLiteral("Попередньо потрібно заповнити дані змін кошторису!"));
        return std::nullopt;
    }
    RefreshCodeNameCopies(m_store.databaseFolder());
    OtherReceiptsKey key;
    key.budget = f.budget.trimmed();
    key.sk = m_sk;
    key.nr = m_certificate.nr;
    key.nom = m_certificate.nom.trimmed();
    key.dat = m_certificate.dat;
    key.uor = CodeOf(f.uor).value_or(0);
    key.srk = CodeOf(f.srk).value_or(0);
    key.kvk = CodeOf(f.kvk).value_or(0);
    key.kpol = m_codes.kpolValue();
    key.kpk = m_codes.kpkValue();
    key.kfk = m_codes.kfkValue();
    key.kekv = m_codes.kekvValue();
    return key;
}

// The special fund is the sum of its parts, so it follows the raised other
// receipts at once.
void AnnualChangeEntry::otherReceiptsRaised(Money amount)
{
    m_amounts.sutvi = amount;
    specialFundLeft();
}
