#include "plan_of_use/prints/PlanOfUseSummaryPrints.h"

#include "budget/prints/EstimatePrintQueries.h"
#include "budget/prints/EstimatePrints.h"
#include "budget/prints/SummaryPrints.h"
#include "core/messages/FailureText.h"
#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "core/messages/Progress.h"
#include "print/PrintEntry.h"

#include <QDate>

#include <exception>
#include <functional>
#include <limits>

using namespace estimateprint;

namespace {

const QString kAnnualTitle = QStringLiteral("Розподіл показників зведених планів використання бюджетних коштів");
const QString kMonthlyTitle =
    QStringLiteral("Розподіл показників зведених помісячних планів використання бюджетних коштів");

bool localBudget()
{
    return Program().BudgetKind == QStringLiteral("МБ");
}

std::function<QStringList(const BandContext&, const QDate&)> titleLines(const QString& title)
{
    return [title](const BandContext&, const QDate& day) { return QStringList{title, YearLine(day.year())}; };
}

void writeKekvb(BandContext& band)
{
    band.element(QStringLiteral("qrKekvb")).text = QString::number(band.value(QStringLiteral("Kekvbr")).toLongLong());
}

// What both plans share: the amounts of the plan of use, the district
// departments without regional bands, the names of the economic codes, the
// local budget's total heading the print, and no line for a row being deleted.
SummaryPrintDesign planOfUseDesign(const QString& formName, const QString& title)
{
    SummaryPrintDesign d;
    d.formName = formName;
    d.style = AmountStyle::PlanOfUse;
    d.departmentalRowsOnly = true;
    d.regions = RegionBands::DistrictByRegion;
    d.managerLine = ManagerLine::LocalBudgets;
    d.economicCodeName = true;
    d.titleLines = titleLines(title);
    return d;
}

SummaryPrintDesign annualDesign(const EstimatePrintSources& sources)
{
    SummaryPrintDesign d = planOfUseDesign(QStringLiteral("TfrmR_PlanVrPr"), kAnnualTitle);
    d.amounts = SummaryEstimateDesign().amounts;  // general, special, their sum
    d.nameOneLine = 125;
    d.nameTwoLines = 250;
    d.institutionHeadingPadded = true;
    d.decorateTitle = [budgetName = sources.budgetName](BandContext& band) {
        WriteBudgetKindBlock(band, budgetName);
        writeKekvb(band);
    };
    return d;
}

SummaryPrintDesign monthlyDesign()
{
    SummaryPrintDesign d = planOfUseDesign(QStringLiteral("TfrmR_planVmPr"), kMonthlyTitle);
    d.amounts = SummaryPlanDesign().amounts;  // the year and the months
    // A row whose year total is 0 neither counts nor, on the state budget, prints.
    d.skipZeroFirstAmount = true;
    d.localBudgetDistrictTotals = false;
    d.nameOneLine = 157;
    d.nameTwoLines = std::numeric_limits<int>::max();
    d.decorateTitle = [](BandContext& band) {
        writeKekvb(band);
        if (!localBudget())
            return;
        band.element(QStringLiteral("qrStamp")).text = QStringLiteral("М.П. \"____\" ________________ 20__ року");
        band.element(QStringLiteral("lbKekvb")).text = QStringLiteral("Код економічної класифікації видатків ");
        band.element(QStringLiteral("lbUnit")).text = QStringLiteral("(грн.)");
    };
    return d;
}

QString select(const QString& sums, const char* table)
{
    return QStringLiteral(
               "SELECT zr.Budgetr, zr.Srkr, zr.kvkr, zr.kpolr, zr.Uorr, zr.Vorr, zr.Kpkr, zr.Kfkr, zr.Kekvbr, "
               "zr.Kekvr, zr.Skr, ")
           + sums + InstitutionAndDepartmentNames()
           + QStringLiteral(", (SELECT k.Namek FROM \"\\ndi\\klstt.dbf\" k WHERE k.kekv = zr.Kekvr LIMIT 1) AS Nkekvr "
                            "FROM \"%1\" zr ")
                 .arg(QLatin1String(table));
}

const QString kOrder = QStringLiteral("ORDER BY zr.Uorr, zr.Vorr, zr.kpolr, zr.Kpkr, zr.Kfkr, zr.Kekvr");

// Every KEKVB of the row code's rows built and printed in turn; a build that
// fails has shown why and stops the command.
void printEveryKekvb(PlanOfUseSummaryBuilder& builder, int sk, BuildOutcome (PlanOfUseSummaryBuilder::*build)(int),
                     const std::function<void(int)>& print)
{
    QList<int> codes;
    try {
        codes = builder.KekvbCodes(sk);
    } catch (const std::exception& e) {
        ShowFailure(e, ActionFailure{EstimateLoadFailureText(), MessageKind::Information});
        return;
    }
    for (const int kekvb : codes) {
        if ((builder.*build)(kekvb) != BuildOutcome::Built)
            return;
        print(kekvb);
    }
}

}  // namespace

TfrmR_PlanVrPr::TfrmR_PlanVrPr(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day)
    : SummaryPrintForm(annualDesign(sources), rows, sources, day)
{
}

TfrmR_planVmPr::TfrmR_planVmPr(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day)
    : SummaryPrintForm(monthlyDesign(), rows, std::move(sources), day)
{
}

QString SummaryAnnualPlanOfUseQuery()
{
    return select(QStringLiteral("zr.Sutvgr, zr.Sutvsgr, "), kAnnualPlanPrintTable)
           + QStringLiteral("WHERE zr.Uorr <> 0 ") + kOrder;
}

QString SummaryMonthlyPlanOfUseQuery()
{
    QString sums = QStringLiteral("zr.Sutvrr, ");
    for (int month = 1; month <= 12; ++month)
        sums += QStringLiteral("zr.Sutv%1r, ").arg(month);
    return select(sums, kMonthlyPlanPrintTable) + kOrder;
}

void PrintSummaryAnnualPlanOfUse(const PlanOfUsePrintSources& d, int kekvb)
{
    GuardedPrint(
        [&d, kekvb] {
            PreviewPrintOrTell<TfrmR_PlanVrPr>(
                d.database, SummaryAnnualPlanOfUseQuery(),
                QStringLiteral(
                    "Формування звіту про розподіл показників зведених планів використання бюджетних коштів ..."),
                QStringLiteral("По КЕКВ: %1 інформація відсутня !").arg(kekvb), d.names, d.day);
        },
        EstimateLoadFailureText());
}

void PrintSummaryMonthlyPlanOfUse(const PlanOfUsePrintSources& d)
{
    GuardedPrint(
        [&d] {
            PreviewPrint<TfrmR_planVmPr>(
                d.database, SummaryMonthlyPlanOfUseQuery(),
                QStringLiteral("Формування звіту про розподіл показників звед. поміс. плану ..."), WhenEmpty::Tell,
                d.names, d.day);
        },
        EstimateLoadFailureText());
}

void printAnnualSummary(const PlanOfUsePrintSources& d, PlanOfUseSummaryBuilder& builder)
{
    printEveryKekvb(builder, 10, &PlanOfUseSummaryBuilder::acFormPlanVr,
                    [&d](int kekvb) { PrintSummaryAnnualPlanOfUse(d, kekvb); });
}

void printMonthlySummary(const PlanOfUsePrintSources& d, PlanOfUseSummaryBuilder& builder)
{
    printEveryKekvb(builder, 11, &PlanOfUseSummaryBuilder::acFormPlanVm,
                    [&d](int) { PrintSummaryMonthlyPlanOfUse(d); });
}

void printMonthlySpecialFundSummary(const PlanOfUsePrintSources& d, PlanOfUseSummaryBuilder& builder)
{
    printEveryKekvb(builder, 12, &PlanOfUseSummaryBuilder::acFormPlanVmSf,
                    [&d](int) { PrintSummaryMonthlyPlanOfUse(d); });
}
