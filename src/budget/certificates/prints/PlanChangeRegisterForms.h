#pragma once

#include "budget/certificates/prints/ChangeRegisterForms.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The print forms of the registers of changes to the monthly plans by one
// certificate, over ZminmTmp.dbf as a builder of either change register
// fills it (landscape, the year and the twelve months):
//   - TfrmR_PlanZmPr: the summary register, roll-up lines first, then each
//     regional department, district department and institution with their
//     totals; amounts without grouping ("###########0");
//   - TfrmR_iPlanZmPr: the register of one institution, one line per row,
//     no totals, signed by the head of the institution and the accountant.
// Both title the plan by the row code of the first row and the budget.

// The three title lines after the register line of the summary register:
// the plan, the line that excludes what the plan leaves out (or the year
// line) and the year line (or nothing). `state`: VidB "ДБ".
QStringList SummaryPlanChangeTitleLines(int skr, bool state, int year);
// The same of the register of one institution. `state`: BudgetKind "ДБ".
QStringList IndividualPlanChangeTitleLines(int skr, bool state, int year);

class TfrmR_PlanZmPr : public SummaryPrintForm {
public:
    // `day`: the day the register built the rows for.
    TfrmR_PlanZmPr(const ReportDataSet& rows, EstimatePrintSources sources, changereport::SourceRegister source,
                   const QDate& day);
};

class TfrmR_iPlanZmPr : public IndividualChangeForm {
public:
    TfrmR_iPlanZmPr(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day);
};
