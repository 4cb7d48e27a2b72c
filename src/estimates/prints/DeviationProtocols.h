#pragma once

#include "print/Report.h"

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

class TfrmKoshtZfCheckPr {
public:
    // `kind`: "Z" general fund, "S" special fund; any other kind prints as "Z".
    TfrmKoshtZfCheckPr(const ReportDataSet& rows, const QString& kind);
    TfrmKoshtZfCheckPr(const TfrmKoshtZfCheckPr&) = delete;
    TfrmKoshtZfCheckPr& operator=(const TfrmKoshtZfCheckPr&) = delete;

    Report& report() { return m_report; }
    ReportDocument render() { return m_report.render(); }

private:
    bool beforeTitle(BandContext& band);
    bool beforeRow(BandContext& band);

    Report m_report;
    QString m_estimateField;
    bool m_specialFund = false;
};

class TfrmRvdbCheckPr {
public:
    explicit TfrmRvdbCheckPr(const ReportDataSet& rows);
    TfrmRvdbCheckPr(const TfrmRvdbCheckPr&) = delete;
    TfrmRvdbCheckPr& operator=(const TfrmRvdbCheckPr&) = delete;

    Report& report() { return m_report; }
    ReportDocument render() { return m_report.render(); }

private:
    Report m_report;
};

class TfrmRvSfCheckPr {
public:
    explicit TfrmRvSfCheckPr(const ReportDataSet& rows);
    TfrmRvSfCheckPr(const TfrmRvSfCheckPr&) = delete;
    TfrmRvSfCheckPr& operator=(const TfrmRvSfCheckPr&) = delete;

    Report& report() { return m_report; }
    ReportDocument render() { return m_report.render(); }

private:
    Report m_report;
};

// The title line of the plan protocol by the row code of its first group.
QString PlanProtocolTitleLine(int skr);
