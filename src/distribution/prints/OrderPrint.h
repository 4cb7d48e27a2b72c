#pragma once

#include "distribution/prints/PrintedDistributionRules.h"
#include "print/Report.h"

// The printed order on the release of funds of local budgets (A4 portrait)
// over the rows of an order file frDDMMYY.dbf ordered by KPOL, NLSK and
// KEKV: the title with the approval, the fund line and the account heading
// by the first line's SK, one band per line, the total in words and the
// responsible person. Its layout is src/forms/TfrmR_OrderPr.report.
//
// The programme code column prints KPK by the short rule (the last four
// digits when the third of seven is "0"), and in a "ТКВМБ" budget the line's
// typical programme code TPKVKMB.
class TfrmR_OrderPr {
public:
    // `vidB`: the classification kind of the chosen budget.
    TfrmR_OrderPr(const ReportDataSet& lines, QString vidB);
    ReportDocument render();

private:
    bool beforeTitle(BandContext& band);
    bool beforeLine(BandContext& band);
    bool beforeTotal(BandContext& band);

    const ReportDataSet& m_lines;
    QString m_vidB;
    Report m_order;
};

// The fund line and the account column's heading of an order by its fund
// code: general for 0 and 1, special for 6 to 9, and for any other code the
// general fund's line with the special account's heading.
QString OrderFundLine(const QVariant& sk);
QString OrderAccountHeading(const QVariant& sk);

// PrintOrder: asks for an order file ("Fr??????.dbf"), reads it where it
// lies and shows the order in the preview. A cancelled dialog, and a file
// without lines, print nothing; a file that cannot be read is told
// "Неможливо загрузити файл " with its path; any other failure with the
// message without it. The file is never copied, changed or removed.
void PrintOrder(const PrintFileChooser& choose);
