#include "documents/RegisterPeriod.h"

#include "core/TextRoutines.h"
#include "documents/PeriodNames.h"

namespace {

constexpr int kFirstYear = 2005;
constexpr int kLastListedYear = 2019;

QStringList yearNames(const QDate& today)
{
    QStringList years;
    for (int y = kFirstYear; y <= qMax(kLastListedYear, today.year()); ++y)
        years << QString::number(y);
    return years;
}

}  // namespace

QStringList PeriodKindNames()
{
    return {QStringLiteral("День"), QStringLiteral("Місяць"), QStringLiteral("Квартал"), QStringLiteral("Рік"),
            QStringLiteral("Довільний")};
}

PeriodView PeriodOfKind(PeriodKind kind, const QDate& today)
{
    PeriodView view;
    switch (kind) {
    case PeriodKind::Day:
        view.showsStart = true;
        view.start = view.end = today;
        return view;
    case PeriodKind::Custom:
        view.showsStart = view.showsEnd = true;
        view.start = view.end = today;
        return view;
    case PeriodKind::Month:
        view.choices = MonthNames();
        view.chosen = today.month() - 1;
        break;
    case PeriodKind::Quarter:
        view.choices = QuarterNames();
        view.chosen = (today.month() - 1) / 3;
        break;
    case PeriodKind::Year:
        view.choices = yearNames(today);
        view.chosen = int(view.choices.indexOf(QString::number(today.year())));
        break;
    }
    view.showsChoice = true;
    const PeriodDates dates = PeriodOfChoice(kind, view.chosen, today);
    view.start = dates.start;
    view.end = dates.end;
    return view;
}

PeriodDates PeriodOfChoice(PeriodKind kind, int index, const QDate& today)
{
    const int year = today.year();
    switch (kind) {
    case PeriodKind::Month:
        if (index < 0 || index > 11)
            return {};
        return {QDate(year, index + 1, 1), LastDayOfMonth(QDate(year, index + 1, 1))};
    case PeriodKind::Quarter:
        if (index < 0 || index > 3)
            return {};
        return {FirstDayOfQuarter(year, index + 1), LastDayOfQuarter(year, index + 1)};
    case PeriodKind::Year: {
        const QStringList years = yearNames(today);
        if (index < 0 || index >= years.size())
            return {};
        const int chosen = years.at(index).toInt();
        return {QDate(chosen, 1, 1), QDate(chosen, 12, 31)};
    }
    case PeriodKind::Day:
    case PeriodKind::Custom:
        break;
    }
    return {};
}
