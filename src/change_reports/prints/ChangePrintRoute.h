#pragma once

#include "change_reports/ChangeBuildSteps.h"
#include "estimates/YearTables.h"

#include <QString>

#include <functional>
#include <optional>

// The road the print actions of the Ministry of Finance change register take
// by the estimate kind Vrosp: the summary register ("звед.") or the register
// of one institution ("інд."), which is refused when the change table of the
// kind holds changes of several institutions.

// What an action needs of the register window and the settings.
struct ChangePrintRequest {
    QString vrosp;         // "звед." or "інд."
    QString kindText;      // the text of the kind combo cxNrgl ("1 - асигнування")
    QString vidB;          // "ДБ", "ПКВМБ" or "ТКВМБ"
    QString budgetKind;    // "ДБ" or "МБ"
    CertificateChoice choose;
};

struct ChangePrintRoute {
    enum Road { Nothing, Summary, Individual };
    Road road = Nothing;
    ScheduleKind kind = ScheduleKind::Allocations;
};

// The road of a request. A kind text that names no kind, a change table that
// cannot be read and changes of several institutions ("інд.",
// `institutionCount` of the kind) are shown and give Nothing; so does "інд."
// over a table without changes.
ChangePrintRoute RouteOf(const ChangePrintRequest& request, const std::function<int(ScheduleKind)>& institutionCount);
