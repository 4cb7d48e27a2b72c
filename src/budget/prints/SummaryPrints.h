#pragma once

#include "budget/prints/SummaryPrintForm.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The three summary prints of the estimates register over their work tables:
// the summary annual estimate (TfrmR_koshtPr, ZdbrTmp.dbf), its special-fund
// breakdown by receipt (TfrmR_koshtzsfPr, the same table's rows with a
// special fund) and the summary monthly plan of one row code (TfrmR_planPr,
// ZdbmTmp.dbf). Each is a SummaryPrintForm with its own columns and titles,
// titled with the year of the day the register built the tables for.

SummaryPrintDesign SummaryEstimateDesign();
SummaryPrintDesign SummarySpecialFundDesign();
SummaryPrintDesign SummaryPlanDesign();

// The four title lines of the summary plan by the row code of its first row
// and the classification kind ("ДБ" the state budget's wording).
QStringList SummaryPlanTitleLines(int skr, const QString& vidB, int year);

class TfrmR_koshtPr : public SummaryPrintForm {
public:
    TfrmR_koshtPr(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day)
        : SummaryPrintForm(SummaryEstimateDesign(), rows, std::move(sources), day)
    {
    }
};

class TfrmR_koshtzsfPr : public SummaryPrintForm {
public:
    TfrmR_koshtzsfPr(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day)
        : SummaryPrintForm(SummarySpecialFundDesign(), rows, std::move(sources), day)
    {
    }
};

class TfrmR_planPr : public SummaryPrintForm {
public:
    TfrmR_planPr(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day)
        : SummaryPrintForm(SummaryPlanDesign(), rows, std::move(sources), day)
    {
    }
};
