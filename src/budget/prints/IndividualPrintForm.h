#pragma once

#include "budget/prints/EstimatePrintForm.h"
#include "budget/prints/EstimatePrintRules.h"
#include "budget/prints/EstimatePrintSources.h"
#include "core/values/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The banded form of one institution's prints over the work tables of its
// estimate and plan (ZdbrTmp.dbf, ZdbmTmp.dbf): the budget block of a local
// budget, the approval block with the approved sum in words and figures, the
// title lines, the main fund manager, the institution and its department,
// one line per work-table row (no groups, no totals) and the signatures of
// the head and the chief accountant. A print is described by its layout
// (src/forms/<formName>.report, with the bands and element names used here)
// and an IndividualPrintDesign.

// An amount cell of the detail band (an expression) and the fields it adds up.
struct IndividualAmount {
    QString cell;
    QStringList fields;
};

struct IndividualPrintDesign {
    QString formName;
    estimateprint::AmountStyle style = estimateprint::AmountStyle::Estimate;
    std::vector<IndividualAmount> amounts;
    // A budget kept by function writes its function codes in six digits, or
    // as plain numbers.
    bool functionCodePadded = true;
    // The fields whose sum the print is approved in.
    QStringList approvedFields;
    // The approved sum in words and figures ("... грн.").
    std::function<QString(Money)> approvalText;
    // The title lines (labels qrTitle1, qrTitle2, ...) for the first row and
    // the day the rows were built for, whose year they name.
    std::function<QStringList(const BandContext&, const QDate& day)> titleLines;
};

class IndividualPrintForm : public EstimatePrintForm {
public:
    // `day` is the day the register built the rows for: it dates the title.
    IndividualPrintForm(IndividualPrintDesign design, const ReportDataSet& rows, EstimatePrintSources sources,
                        const QDate& day);

private:
    bool beforeTitle(BandContext& band);
    bool beforeRow(BandContext& band);

    IndividualPrintDesign m_design;
    EstimatePrintSources m_sources;
    QDate m_day;
    Money m_approved;
    bool m_kopecks = false;
};

// The sum a print is approved in: the fields added up over the lines with an
// economic code. The roll-up and code lines (economic code 0) are left out,
// so a local budget with several groups of functions is approved in its
// whole sum, not in its first group's.
Money ApprovedSum(const ReportDataSet& rows, const QStringList& fields);
