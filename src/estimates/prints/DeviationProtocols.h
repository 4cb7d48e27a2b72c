#pragma once

#include "estimates/prints/EstimatePrintForm.h"

#include <QString>

// The three protocols of the estimates register's checks, each over the
// grouped rows of its work table (the queries are in EstimatePrintQueries.h):
// - TfrmKoshtZfCheckPr: the annual estimate of one fund against the monthly
//   plan, a line per group whose estimate differs from its plan;
// - TfrmRvdbCheckPr: estimate and plan minus the annual schedule, a line per
//   group with any sum not 0 (landscape);
// - TfrmRvSfCheckPr: the special-fund estimate against the special-fund
//   schedule by receipt code, three lines per programme.
// Deviations, filters and totals are exact to the kopeck. Local budgets
// ("МБ") show the amounts with kopecks ("0.00"), the state budget in whole
// hryvnias ("### ### ### ##0").

// The amount mask of a protocol for the budget kind.
QString ProtocolMask(const QString& budgetKind);

class TfrmKoshtZfCheckPr : public EstimatePrintForm {
public:
    // `kind`: "Z" general fund, "S" special fund; any other kind prints as "Z".
    TfrmKoshtZfCheckPr(const ReportDataSet& rows, const QString& kind);

private:
    bool beforeTitle(BandContext& band);
    bool beforeRow(BandContext& band);

    QString m_estimateField;
    bool m_specialFund = false;
};

class TfrmRvdbCheckPr : public EstimatePrintForm {
public:
    explicit TfrmRvdbCheckPr(const ReportDataSet& rows);
};

class TfrmRvSfCheckPr : public EstimatePrintForm {
public:
    explicit TfrmRvSfCheckPr(const ReportDataSet& rows);
};

// The title line of the plan protocol by the row code of its first group.
QString PlanProtocolTitleLine(int skr);
