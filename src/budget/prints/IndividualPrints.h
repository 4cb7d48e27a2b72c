#pragma once

#include "budget/prints/IndividualPrintForm.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The prints of one institution's estimate and plan over the work tables
// the register fills for it: the approved annual estimate (TfrmR_ikoshtPr,
// ZdbrTmp.dbf), the special fund of that estimate by receipt
// (TfrmR_ikoshtzsfPr, the same table's lines with a special fund) and the
// monthly plan of a fund (TfrmR_iplanPr, ZdbmTmp.dbf). Each is an
// IndividualPrintForm with its own columns, title and approval.

IndividualPrintDesign IndividualEstimateDesign();
IndividualPrintDesign IndividualSpecialFundDesign();
IndividualPrintDesign IndividualPlanDesign();

// The three title lines of the individual plan by the row code of its first
// line and the budget kind ("ДБ" the state budget's wording).
QStringList IndividualPlanTitleLines(int skr, const QString& budgetKind, int year);

class TfrmR_ikoshtPr : public IndividualPrintForm {
public:
    TfrmR_ikoshtPr(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day)
        : IndividualPrintForm(IndividualEstimateDesign(), rows, std::move(sources), day)
    {
    }
};

class TfrmR_ikoshtzsfPr : public IndividualPrintForm {
public:
    TfrmR_ikoshtzsfPr(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day)
        : IndividualPrintForm(IndividualSpecialFundDesign(), rows, std::move(sources), day)
    {
    }
};

class TfrmR_iplanPr : public IndividualPrintForm {
public:
    TfrmR_iplanPr(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day)
        : IndividualPrintForm(IndividualPlanDesign(), rows, std::move(sources), day)
    {
    }
};
