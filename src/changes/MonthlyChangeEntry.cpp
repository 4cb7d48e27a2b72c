#include "changes/MonthlyChangeEntry.h"

#include "budget/YearTables.h"
#include "core/messages/Messages.h"
#include "db/MemTable.h"
#include "dbf/DbfError.h"

namespace {

Money moneyOf(const MemTable& buffer, int row, const QString& field)
{
    const QVariant value = buffer.value(row, field);
    return Money::fromVariant(value);
}

}  // namespace

int MonthlyChangeEntry::newRowCode(ScheduleKind kind) const
{
    return PlanRowCode(kind, PlanFund::General);
}

QString MonthlyChangeEntry::captionOf(ScheduleKind kind, bool adding) const
{
    if (family() == ChangeFamily::MainManager) {
        const int code = adding ? newRowCode(kind) : m_sk;
        if (code == 11 || code == 12)
            return QStringLiteral("Зміни помісячного плану асигнувань за довідками ГРК");
        if (code == 22 || code == 23)
            return QStringLiteral("Зміни помісячного плану надання кредитів за довідками ГРК");
        return QStringLiteral("Зміни помісячного плану повернення кредитів за довідками ГРК");
    }
    // The Ministry of Finance register's captions of a new row read as the
    // program has always written them.
    if (adding) {
        switch (kind) {
        case ScheduleKind::Allocations:
            return QStringLiteral("Зміни помісячного плану асигнувань за довідками Мінфіну");
        case ScheduleKind::LoansGiven:
            return QStringLiteral("Зміни помісячного плану надання кредитів за довідками Мінфіну ");
        case ScheduleKind::LoansRepaid:
            break;
        }
        return QStringLiteral("Зміни помісячног плану повернення кредитів за довідками Мінфіну");
    }
    if (m_sk == 11 || m_sk == 12)
        return QStringLiteral("Зміни помісячного плану асигнувань за довідками Мінфіну");
    if (m_sk == 22 || m_sk == 23)
        return QStringLiteral("Зміни помісячного плану надання кредитів за довідками Мінфіну");
    return QStringLiteral("Зміни помісячного плану повернення кредитів за довідками Мінфіну");
}

void MonthlyChangeEntry::startStoredSums(const MemTable& buffer, int row)
{
    for (int m = 0; m < 12; ++m)
        m_months[std::size_t(m)] = moneyOf(buffer, row, QStringLiteral("SUTV%1").arg(m + 1));
    m_sutvr = moneyOf(buffer, row, QStringLiteral("SUTVR"));
    m_openingSutvr = m_sutvr;
    m_special = m_sk == 12 || m_sk == 23 || m_sk == 25;
}

void MonthlyChangeEntry::clearSums()
{
    m_months = {};
    m_sutvr = Money();
}

void MonthlyChangeEntry::monthLeft()
{
    Money sum;
    for (const Money& month : m_months)
        sum += month;
    m_sutvr = sum;
}

void MonthlyChangeEntry::setSpecialFund(bool special)
{
    m_special = special;
    if (adding())
        m_sk = PlanRowCode(m_store.scheduleKind().value_or(ScheduleKind::LoansRepaid),
                           special ? PlanFund::Special : PlanFund::General);
    try {
        m_table = m_store.yearTableName();
        readTotals(CodeOf(fields().kvk).value_or(0));
    } catch (const DbfError& e) {
        ShowError(e.message());
    }
}

void MonthlyChangeEntry::writeSums(MemTable& buffer) const
{
    for (const char* field :
         {"SUTVG", "SUTVSG", "SUTVS", "S101", "S102", "S103", "S104", "SUTVD", "S201", "S202", "S203", "S204", "SUTVI"})
        buffer.setFieldValue(QString::fromLatin1(field), 0.0);
    SetMoneyField(buffer, u"SUTVR", m_sutvr);
    for (int m = 0; m < 12; ++m)
        SetMoneyField(buffer, QStringLiteral("SUTV%1").arg(m + 1), m_months[std::size_t(m)]);
}

void MonthlyChangeEntry::readTotals(qlonglong kvk)
{
    m_read = certificateSum(QStringLiteral("SUTVR"), kvk);
}

Money MonthlyChangeEntry::certificateTotal() const
{
    return CertificateTotal(m_read, adding(), m_openingSutvr, m_sutvr);
}

QString MonthlyChangeEntry::ValidatePlanChangeRow()
{
    return changeRowFaults(QStringLiteral("  показники змін місячного плану раніше внесені в базу!"), true);
}
