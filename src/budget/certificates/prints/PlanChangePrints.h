#pragma once

#include "budget/certificates/prints/ChangeReportFrame.h"

#include <QDate>

struct EstimatePrintInputs;

// The print entries of the registers of changes to the monthly plans. Both
// change registers call them after their builders have filled ZminmTmp.dbf
// in the database folder and shown the progress window: the entry adds its
// line to that window, reads the work table, hides the window and previews
// its form (modal; it returns when the preview closes). An empty work table
// shows "Інформація відсутня !"; any failure shows "Неможливо загрузити
// файл" and " помилкова структура або невірні дані!" on a second line. The
// names of departments are read from NDI's Uor.dbf where it lies.
//
// Register action "Зміни помісячного плану"   entry
// Vrosp "звед."                              PrintSummaryPlanChanges
// Vrosp "інд." (one institution)             PrintPlanChanges

// The summary entry is told its source register (the main fund manager's or
// the Ministry of Finance's), which its certificate line follows. `day` is
// the day the register built the work table for: the register line is dated
// with it and the titles name its year.
void PrintSummaryPlanChanges(const EstimatePrintInputs& d, changereport::SourceRegister source,
                             const QDate& day);                         // TfrmR_PlanZmPr
void PrintPlanChanges(const EstimatePrintInputs& d, const QDate& day);  // TfrmR_iPlanZmPr
