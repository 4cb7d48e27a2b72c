#include "estimates/RefinedEstimateRegister.h"

#include "core/messages/FailureText.h"
#include "core/messages/Messages.h"
#include "db/SqlQuery.h"
#include "estimates/RefinedEstimateBuild.h"


RefinedEstimateRegister::RefinedEstimateRegister(SqlConnection& database)
    : m_database(database), m_today(QDate::currentDate())
{
}

void RefinedEstimateRegister::setKindText(const QString& text)
{
    m_kind = ScheduleKindOfText(text);
}

QString RefinedEstimateRegister::levelCaption() const
{
    if (!m_kind)
        return QStringLiteral("Уточнений кошторис (з урахуванням змін)");
    switch (*m_kind) {
    case ScheduleKind::Allocations:
        break;
    case ScheduleKind::LoansGiven:
        return QStringLiteral("Уточнений кошторис надання кредитів (з урахуванням змін)");
    case ScheduleKind::LoansRepaid:
        return QStringLiteral("Уточнений кошторис повернення кредитів (з урахуванням змін)");
    }
    return QStringLiteral("Уточнений кошторис асигнувань (з урахуванням змін)");
}

std::optional<EstimateYearScope> RefinedEstimateRegister::yearScope() const
{
    if (!m_kind) {
        ShowMessage(QStringLiteral("Потрібно задати параметри відбору!"));
        return std::nullopt;
    }
    return EstimateYearScope{m_database, *m_kind, today()};
}

bool RefinedEstimateRegister::build()
{
    const auto scope = yearScope();
    return scope && BuildRefinedEstimate(*scope);
}

bool RefinedEstimateRegister::load()
{
    const auto scope = yearScope();
    if (!scope)
        return false;
    if (!scope->hasTable(YearTableFamily::RefinedEstimate)) {
        ShowError(QStringLiteral("Файл уточненого річного кошторису та помісячного плану %1 відсутній!")
                      .arg(scope->tableName(YearTableFamily::RefinedEstimate)));
        return false;
    }
    close();
    try {
        SqlQuery query(m_database,
                       QStringLiteral("SELECT * FROM\n") + scope->tableName(YearTableFamily::RefinedEstimate));
        query.open();
        if (query.rows().isEmpty()) {
            ShowMessage(QStringLiteral("Дані відсутні !"));
            return false;
        }
        dxMemZvdb_gg.takeFrom(query.rows());
        dxMemZvdb_gg.setCurrentRow(0);
        return true;
    } catch (const std::exception& e) {
        ShowQueryFailure(e);
        return false;
    }
}

void RefinedEstimateRegister::close()
{
    dxMemZvdb_gg.setFields({});
}
