#pragma once

#include "core/Money.h"
#include "estimates/prints/EstimatePrintSources.h"
#include "estimates/prints/EstimatePrintForm.h"

// The approved individual annual estimate of one institution (TfrmR_ikoshtPr)
// over the work table ZdbrTmp.dbf as the register leaves it: the budget block
// of a local budget, the approval block with the approved sum in words and
// figures, one line per work-table row (no groups, no totals) and the
// signatures of the head and the chief accountant.
class TfrmR_ikoshtPr : public EstimatePrintForm {
public:
    TfrmR_ikoshtPr(const ReportDataSet& rows, EstimatePrintSources sources);

private:
    bool beforeTitle(BandContext& band);
    bool beforeRow(BandContext& band);
    bool beforeSummary(BandContext& band);

    EstimatePrintSources m_sources;
    Money m_approved;
    bool m_kopecks = false;
};

// The sum the estimate is approved in: general and special fund of every
// estimate row, the lines with an economic code. The roll-up and code lines
// (economic code 0) are left out, so a local budget with several programme
// groups is approved in its whole sum, not in its first group's.
Money ApprovedEstimateSum(const ReportDataSet& rows);
