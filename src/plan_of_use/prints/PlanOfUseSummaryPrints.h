#pragma once

#include "budget/prints/SummaryPrintForm.h"
#include "plan_of_use/PlanOfUseSummaryBuilders.h"
#include "plan_of_use/prints/PlanOfUsePrintSources.h"

#include <QDate>
#include <QString>

// The summary prints of the plan of use: for each economic code under which
// the allocations are provided (KEKVB) one preview, built and printed in
// code order, the next one after the previous preview closes:
//   - "Зведений план використання " (acPrintPlanVr, Ctrl+P): the annual
//     plan, TfrmR_PlanVrPr over ZpvdrTmp.Dbf (portrait);
//   - "Зведений помісячний план використання" (acPrintPlanVm) and "... СФ"
//     (acPrintPlanVmSf): the monthly plan of the general or special fund,
//     TfrmR_planVmPr over ZpvdmTmp.Dbf (landscape).
// The forms are the estimates' summary form: roll-up lines first, then each
// district department and institution with their totals; the names of
// institutions, departments (NDI's Uor.dbf) and economic codes (NDI's
// Klstt.dbf) are read where they lie. A build that fails is shown and stops
// the command; an empty print table is told, any failure of a print shows
// "Неможливо загрузити файл" and " помилкова структура або невірні дані!".

// `day`: the day the register built the rows for, whose year the title names.
class TfrmR_PlanVrPr : public SummaryPrintForm {
public:
    TfrmR_PlanVrPr(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day);
};

class TfrmR_planVmPr : public SummaryPrintForm {
public:
    TfrmR_planVmPr(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day);
};

// The statements that read the print tables, with N_kpol, N_uor and Nkekvr;
// the annual one without the rows of regional department 0.
QString SummaryAnnualPlanOfUseQuery();
QString SummaryMonthlyPlanOfUseQuery();

// The print entries; the builder of the KEKVB has filled the table.
void PrintSummaryAnnualPlanOfUse(const PlanOfUsePrintSources& d, int kekvb);
// The table holds one KEKVB of one fund; the form prints the same for both
// funds.
void PrintSummaryMonthlyPlanOfUse(const PlanOfUsePrintSources& d);

// The register's commands: every KEKVB of the row code's rows built and
// printed in turn, over the connection and name copies of `d`.
void printAnnualSummary(const PlanOfUsePrintSources& d, PlanOfUseSummaryBuilder& builder);
void printMonthlySummary(const PlanOfUsePrintSources& d, PlanOfUseSummaryBuilder& builder);
void printMonthlySpecialFundSummary(const PlanOfUsePrintSources& d, PlanOfUseSummaryBuilder& builder);
