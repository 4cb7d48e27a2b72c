#include "RegionActions.h"

#include "Workloads.h"

#include "budget/EstimateRows.h"
#include "budget/YearTables.h"
#include "budget/prints/EstimatePrintQueries.h"
#include "budget/prints/EstimatePrintSources.h"
#include "budget/prints/EstimatePrints.h"
#include "budget/ui/DataModuleBudgetSources.h"
#include "changes/ChangeRegister.h"
#include "changes/ChangeTables.h"
#include "core/settings/ProgramValues.h"
#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"
#include "distribution/prints/DistributionPrintForms.h"
#include "distribution/prints/DistributionPrints.h"
#include "distribution/ui/DataModuleDistributionSources.h"
#include "estimates/EstimateChecks.h"
#include "estimates/EstimateRegister.h"
#include "estimates/RefinedEstimateBuild.h"
#include "estimates/prints/EstimatePrintActions.h"
#include "estimates/ui/TfrmR_Kosht.h"
#include "layouts/TableLayouts.h"
#include "plan_of_use/PlanOfUseSummaryBuilders.h"
#include "plan_of_use/prints/PlanOfUsePrintSources.h"
#include "plan_of_use/prints/PlanOfUseSummaryPrints.h"
#include "plan_of_use/ui/PlanOfUseWindows.h"
#include "print/MemTableDataSet.h"
#include "print/PrintEntry.h"
#include "print/ReportPresenter.h"

#include <QDate>

namespace bench {
namespace {

QDate today()
{
    return QDate::currentDate();
}

EstimateYearScope scope()
{
    return EstimateYearScope{dm().ADOConnection2, ScheduleKind::Allocations, today()};
}

EstimatePrintRequest printRequest()
{
    const ProgramValues& p = Program();
    return EstimatePrintRequest{scope(), p.Vrosp, p.VidB, p.BudgetKind, EstimatePrintInputsOf(dm())};
}

QString yearTable(YearTableFamily family)
{
    return YearTableName(family, ScheduleKind::Allocations, today());
}

QString planOfUseTable()
{
    return layouts::findLayout(u"Pvdb_gg.dbf")->fileNameFor(YearSuffix(today()));
}

// The buffers a register loaded, in the order of its peer's statements.
// Every value of them is made before the clock stops, as the user is shown
// them: the buffers hold records whose values are made as they are read,
// where the peer's query makes every value within its time.
void takeBuffers(Outcome& outcome, std::initializer_list<const MemTable*> buffers)
{
    for (const MemTable* buffer : buffers)
        readEveryValue(*buffer);
    outcome.stopClock();
    for (const MemTable* buffer : buffers)
        outcome.loaded.push_back(ResultRows::of(*buffer));
}

// What the estimate prints read besides their rows, over the native tables.
EstimatePrintInputs nativeInputs(SqlConnection& native)
{
    return {native, [] { return DataModulePrintSources(dm()); }};
}

// The distribution's lines in the print's order, ties in the file's.
const QString kDistributionLines = QStringLiteral("SELECT * FROM \"Vdd.dbf\" ORDER BY UOR, VOR, KPOL, KEKV, rowid");

// The distribution print laid out from native rows: the form
// PrintDistribution chooses for a distribution that is not a transfer.
void printDistributionFrom(SqlConnection& native)
{
    MemTable rows;
    ReadPrintRows(native, kDistributionLines, rows);
    const MemTableDataSet lines(rows);
    if (Program().VidB.trimmed() == u"ДБ") {
        TfrmR_DistrPrDbSF form(lines);
        PresentReport(form.render());
    } else {
        TfrmR_DistrPr form(lines, dm().dxMemR_ZPBudg);
        PresentReport(form.render());
    }
}

}  // namespace

std::vector<Action> regionActions()
{
    const QString estimate = yearTable(YearTableFamily::Estimate);
    const QString fpo = QStringLiteral("Fpo.dbf");
    const QString uor = QStringLiteral("\\NDI\\Uor.dbf");
    return {
        {QStringLiteral("estimate.print"),
         QStringLiteral("summary estimate print"),
         [](const QString&, Outcome&) { PrintAnnualEstimate(printRequest()); },
         {estimate, fpo, uor},
         {},
         {{estimateprint::SummaryEstimateQuery(),
           [](SqlConnection& n) { PrintSummaryEstimate(nativeInputs(n), today()); }},
          {estimateprint::SummarySpecialFundQuery(),
           [](SqlConnection& n) { PrintSummarySpecialFundEstimate(nativeInputs(n), today()); }}}},
        {QStringLiteral("plan.print"),
         QStringLiteral("summary monthly plan print"),
         [](const QString&, Outcome&) { PrintMonthlyPlan(printRequest(), QStringLiteral("ZF")); },
         {estimate, fpo, uor},
         {},
         {{estimateprint::SummaryPlanQuery(), [](SqlConnection& n) { PrintSummaryPlan(nativeInputs(n), today()); }}}},
        {QStringLiteral("planofuse.print"),
         QStringLiteral("plan-of-use annual print"),
         [](const QString&, Outcome&) {
             PlanOfUseSummaryBuilder builder(dm().ADOConnection2, planOfUseTable(), Program().BudgetKind,
                                             Program().VidB);
             printAnnualSummary(DataModulePlanPrintSources(today()), builder);
         },
         {planOfUseTable(), fpo, uor, QStringLiteral("\\NDI\\Klstt.dbf")},
         {},
         // A print of each economic code of the allocations in turn; the
         // code names only the message of an empty print.
         {{SummaryAnnualPlanOfUseQuery(),
           [](SqlConnection& n) {
               PrintSummaryAnnualPlanOfUse({n, DataModulePrintSources(dm()), today()}, 0);
           }}}},
        {QStringLiteral("refined.build"),
         QStringLiteral("refined estimate build"),
         [](const QString&, Outcome&) { BuildRefinedEstimate(scope()); },
         {estimate, yearTable(YearTableFamily::Change)},
         // Every row of the estimate and of its changes grouped by its nine
         // codes in their order: the roll-up's time is its sort's.
         {},
         {},
         true},
        {QStringLiteral("plan.check"),
         QStringLiteral("plan check with its protocol"),
         [](const QString&, Outcome&) {
             EstimateProtocols protocols;
             protocols.planDeviation = [](const QString& fund) {
                 PrintPlanDeviationProtocol(EstimatePrintInputsOf(dm()), fund);
             };
             CheckEstimateAgainstPlan(scope(), Program().VidB, PlanFund::General, protocols);
         },
         {estimate},
         {},
         {{estimateprint::PlanDeviationQuery(),
           [](SqlConnection& n) { PrintPlanDeviationProtocol(nativeInputs(n), QStringLiteral("Z")); }}}},
        {QStringLiteral("estimates.load"),
         QStringLiteral("estimates register load"),
         [](const QString& folder, Outcome& outcome) {
             EstimateRegister estimates(EstimateDataModuleSources(), folder);
             estimates.setKindText(ScheduleKindItems().first());
             estimates.load();
             takeBuffers(outcome, {&estimates.dxMemRvdb_gg, &estimates.dxMemZvdb_gg});
         },
         {estimate, yearTable(YearTableFamily::Schedule)},
         {QStringLiteral("SELECT * from\n") + yearTable(YearTableFamily::Schedule), EstimateBufferSelect(estimate)}},
        {QStringLiteral("distribution.print"),
         QStringLiteral("distribution print"),
         [](const QString& folder, Outcome&) {
             PrintDistribution(DataModuleDistributionPrintSources(), Program().VidB, false,
                               [&folder](const QString&, const QString&) {
                                   return folder + QStringLiteral("/Vdd.dbf");
                               });
         },
         // Every line put in the order of its four codes, then printed in it:
         // the lines are visited in that order, not the file's.
         {QStringLiteral("Vdd.dbf")},
         {kDistributionLines},
         {{kDistributionLines, printDistributionFrom}},
         true},
        {QStringLiteral("changes.load"),
         QStringLiteral("change register load"),
         [](const QString&, Outcome& outcome) {
             Tdm& d = dm();
             ChangeRegister changes(ChangeFamily::Ministry, {d.ADOConnection2, d.dxMemR_ZPK, EconomicCodeQueriesOf(d)},
                                    today());
             changes.setKindText(ScheduleKindItems().first());
             changes.load(ChangeRegister::allCertificates());
             takeBuffers(outcome, {&changes.dxMemDvdrv_gg, &changes.dxMemDvdmv_gg, &changes.dxMemZminv_gg});
         },
         {yearTable(YearTableFamily::Change), yearTable(YearTableFamily::AnnualCertificate),
          yearTable(YearTableFamily::MonthlyCertificate)},
         {ChangeBufferSelect(yearTable(YearTableFamily::AnnualCertificate),
                             QStringLiteral("(alltrim(Nmin) LIKE '_%')")),
          ChangeBufferSelect(yearTable(YearTableFamily::MonthlyCertificate), QStringLiteral("Nmin LIKE '_%'")),
          ChangeBufferSelect(yearTable(YearTableFamily::Change), QStringLiteral("Nom LIKE '%'"))}},
    };
}

QStringList inputPaths(const Action& action, const QString& folder)
{
    QStringList paths;
    for (const QString& name : action.inputs) {
        if (const auto path = tablefiles::find(folder, name))
            paths << *path;
    }
    return paths;
}

}  // namespace bench
