#pragma once

#include <QDate>
#include <QStringList>

// The period of the payment documents register: a kind, and for months,
// quarters and years a choice among the kind's entries.
enum class PeriodKind { Day = 0, Month = 1, Quarter = 2, Year = 3, Custom = 4 };

// The kinds as the period list offers them, in the order of PeriodKind.
QStringList PeriodKindNames();
// What choosing a kind shows and sets.
struct PeriodView {
    QStringList choices;  // the entries of the choice list; empty for a day or a custom period
    int chosen = -1;      // the entry selected in it
    QDate start;
    QDate end;
    bool showsChoice = false;  // "на" and the choice list
    bool showsStart = false;   // the start date ("на" for a day, "з" for a custom period)
    bool showsEnd = false;     // "по" and the end date
};

// Choosing a kind on `today`: a day and a custom period begin as today to
// today; a month, quarter or year is today's, with today's entry selected.
// The year list runs from 2005 to the current year (at least to 2019).
PeriodView PeriodOfKind(PeriodKind kind, const QDate& today);

// The dates of an entry of a kind's choice list in the current year (for
// years, the chosen year); an invalid pair for an index out of range.
struct PeriodDates {
    QDate start;
    QDate end;
};
PeriodDates PeriodOfChoice(PeriodKind kind, int index, const QDate& today);
