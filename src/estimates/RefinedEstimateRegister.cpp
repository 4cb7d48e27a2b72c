#include "estimates/RefinedEstimateRegister.h"

#include "core/Messages.h"
#include "db/SqlQuery.h"
#include "dbf/DbfError.h"
#include "estimates/RefinedEstimateBuild.h"

using namespace Qt::StringLiterals;

RefinedEstimateRegister::RefinedEstimateRegister(SqlConnection& database) : m_database(database) {}

QDate RefinedEstimateRegister::today() const
{
    return m_today.isValid() ? m_today : QDate::currentDate();
}

void RefinedEstimateRegister::setKindText(const QString& text)
{
    m_kind = ScheduleKindOfText(text);
}

QString RefinedEstimateRegister::levelCaption() const
{
    if (!m_kind)
        return u"Уточнений кошторис (з урахуванням змін)"_s;
    switch (*m_kind) {
    case ScheduleKind::Allocations:
        break;
    case ScheduleKind::LoansGiven:
        return u"Уточнений кошторис надання кредитів (з урахуванням змін)"_s;
    case ScheduleKind::LoansRepaid:
        return u"Уточнений кошторис повернення кредитів (з урахуванням змін)"_s;
    }
    return u"Уточнений кошторис асигнувань (з урахуванням змін)"_s;
}

std::optional<EstimateYearScope> RefinedEstimateRegister::yearScope() const
{
    if (!m_kind) {
        ShowMessage(u"Потрібно задати параметри відбору!"_s);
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
        ShowError(u"Файл уточненого річного кошторису та помісячного плану %1 відсутній!"_s.arg(
            scope->tableName(YearTableFamily::RefinedEstimate)));
        return false;
    }
    close();
    try {
        SqlQuery query(m_database,
                       u"SELECT * FROM\n"_s + scope->tableName(YearTableFamily::RefinedEstimate));
        query.open();
        if (query.rows().isEmpty()) {
            ShowMessage(u"Дані відсутні !"_s);
            return false;
        }
        dxMemZvdb_gg.takeFrom(query.rows());
        dxMemZvdb_gg.setCurrentRow(0);
        return true;
    } catch (const DbfError&) {
        ShowMessage(u"Неможливо загрузити файл \nпомилкова структура"_s);
        return false;
    }
}

void RefinedEstimateRegister::close()
{
    dxMemZvdb_gg.setFields({});
}
