#pragma once

#include "budget/prints/EstimatePrintForm.h"
#include "budget/prints/EstimatePrintRules.h"
#include "budget/prints/EstimatePrintSources.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The banded form the three summary prints share (the summary estimate, its
// special-fund breakdown and the summary monthly plan): the approval and
// title block, the main fund manager's line, the headings of regional and
// district departments and of institutions, one line per work-table row, and
// totals per institution, district and region after each group. A print is
// described by its layout (src/forms/<formName>.report, with the bands and
// element names used here) and a SummaryPrintDesign; the form decides which
// bands print and writes every code, amount and total.
//
// Every row is added to the three levels' totals before the form decides
// whether it prints, so a department's total is the sum of all its rows; the
// totals start at zero with each rendering and each footer clears its level.

// One amount column: the expression cell (of the detail band and of the main
// fund manager's line) that adds up `fields`, and its three running totals,
// which are also the names of the footers' total cells.
struct SummaryAmount {
    QString cell;
    QStringList fields;
    QString institutionTotal;
    QString districtTotal;
    QString regionTotal;
};

// How the print groups its departments.
enum class RegionBands {
    // A regional heading and total (qrgrpUOR, qrbndUOR) around the district
    // groups when the network level cxRiv is "1".
    Grouped,
    // No regional bands: with cxRiv "1" the district group breaks on the
    // regional code alone.
    DistrictByRegion,
};

// Which rows head the print as the main fund manager's line (QRGroup1).
enum class ManagerLine {
    FunctionBudgets,  // VidB "ТКВМБ" and function code 0
    LocalBudgets,     // BudgetKind "МБ" and function code 0: the budget total
};

struct SummaryPrintDesign {
    QString formName;
    estimateprint::AmountStyle style = estimateprint::AmountStyle::Estimate;
    std::vector<SummaryAmount> amounts;
    // The plan: a row whose first amount (the year total) is 0 adds nothing
    // and prints only where the classification kind says it does.
    bool skipZeroFirstAmount = false;
    // A row of departmental code 0 (a row being deleted) neither counts nor
    // prints, whatever the classification kind.
    bool departmentalRowsOnly = false;
    // The manager's name takes one line up to this many characters, two up to
    // the second, three beyond.
    int nameOneLine = 85;
    int nameTwoLines = 170;
    double nameTwoLineHeight = 0;           // the label's height on two lines; 0: twice its design
    bool regionOrganCodePadded = false;     // "(код органу Орвенти)" of a region in two digits
    bool institutionHeadingPadded = false;  // the institution's heading code in six digits
    bool regionTotalPadded = true;          // the region's code in its total line in two digits
    bool districtTotalJoined = false;       // "(1003)": no blank between the codes in the total line
    bool localBudgetDistrictTotals = true;  // a local budget prints its district totals
    RegionBands regions = RegionBands::Grouped;
    ManagerLine managerLine = ManagerLine::FunctionBudgets;
    // The detail's economic code column shows the code's name (Nkekvr, cell
    // qrNkekvr) instead of the code (qrKekvr).
    bool economicCodeName = false;
    // The title lines (labels qrTitle1, qrTitle2, ...) for the first row and
    // the day the rows were built for, whose year they name.
    std::function<QStringList(const BandContext&, const QDate& day)> titleLines;
    // What a print adds to its title band beyond the approval block, the
    // title lines and the manager's line (the budget block of a register).
    std::function<void(BandContext&)> decorateTitle;
};

class SummaryPrintForm : public EstimatePrintForm {
public:
    // `day` is the day the register built the rows for: it dates the title,
    // whatever the clock says when the print is made.
    SummaryPrintForm(SummaryPrintDesign design, const ReportDataSet& rows, EstimatePrintSources sources,
                     const QDate& day);

private:
    QString amountText(int row, const SummaryAmount& amount) const;
    void writeAmountCells(BandContext& band, bool rollUp) const;
    void writeTotals(BandContext& band, const QString SummaryAmount::*level) const;
    void clearTotals(BandContext& band, const QString SummaryAmount::*level) const;

    bool beforeTitle(BandContext& band);
    bool beforeManagerLine(BandContext& band);
    bool beforeRegion(BandContext& band);
    bool beforeDistrict(BandContext& band);
    bool beforeInstitution(BandContext& band);
    bool beforeRow(BandContext& band);
    bool beforeInstitutionTotal(BandContext& band);
    bool beforeDistrictTotal(BandContext& band);
    bool beforeRegionTotal(BandContext& band);
    bool beforeSummary(BandContext& band);

    SummaryPrintDesign m_design;
    EstimatePrintSources m_sources;
    QDate m_day;
    QString m_vidB;
    bool m_kopecks = false;
    bool m_regional = false;
    bool m_localBudget = false;
    qint64 m_managerLineKvk = 0;  // the departmental code of the manager's line printed last
};
