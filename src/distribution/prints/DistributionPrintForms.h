#pragma once

#include "print/Report.h"

#include <QHash>
#include <QString>

#include <functional>

class MemTable;

// The three printed distributions (landscape), each over the rows of a
// distribution file (Vdd.dbf or an exchange file) ordered by UOR, VOR, KPOL
// and KEKV. Their layouts are src/forms/<class>.report. A column only the
// exchange files carry (IBANA, IBANK, MF, KKD) reads as empty in a file
// without it; MF then comes from NLSK and KKD from KOD, as the transfer
// lines of Vdd.dbf hold them.

// Local budgets: the lines grouped by territorial unit (UOR × 100 + VOR)
// with the unit's total, then a page of totals by programme code and KEKV
// with the signatures.
class TfrmR_DistrPr {
public:
    // `budgets`: the copy of the budgets (dxMemR_ZPBudg) that names the
    // lines' budget in the title.
    TfrmR_DistrPr(const ReportDataSet& lines, const MemTable& budgets);
    const TableDataSet& totals() const { return dxMemR_RdS; }
    ReportDocument render();

private:
    TfrmR_DistrPr(const ReportDataSet& lines, const MemTable& budgets, std::vector<ReportLayout> layouts);
    bool beforeTitle(BandContext& band);
    bool beforeTerritory(BandContext& band);
    bool beforeLine(BandContext& band);

    const ReportDataSet& m_lines;
    const MemTable& m_budgets;
    TableDataSet dxMemR_RdS;
    Report m_register;
    Report m_totals;
};

// The state budget: "РОЗПОДІЛ ВІДКРИТИХ АСИГНУВАНЬ" with the bank details of
// every line and its note under it, at the network level 1 a total per
// regional department, then the totals page with the sum in words.
class TfrmR_DistrPrDbSF {
public:
    explicit TfrmR_DistrPrDbSF(const ReportDataSet& lines);
    const TableDataSet& totals() const { return dxMemR_RdS; }
    ReportDocument render();

private:
    TfrmR_DistrPrDbSF(const ReportDataSet& lines, std::vector<ReportLayout> layouts);
    bool beforeTitle(BandContext& band);
    bool beforeLine(BandContext& band);
    bool beforeDepartmentTotal(BandContext& band);

    const ReportDataSet& m_lines;
    TableDataSet dxMemR_RdS;
    Report m_register;
    Report m_totals;
};

// The register of inter-budget transfers: one line per recipient budget,
// its sum in the column of its fund (SK 0 or 1 the general fund, any other
// code the special fund), and the closing sums of both columns.
class TfrmR_DistrPrDbMF {
public:
    // A programme's name by its code and the budget's code.
    using ProgrammeName = std::function<QString(qint64 kpk, const QString& budgetCode)>;
    // `budgetNames`: the finance ministry's budgets by code (MF), for the
    // budget names; `programmeName` names the programmes.
    TfrmR_DistrPrDbMF(const ReportDataSet& lines, QHash<QString, QString> budgetNames, ProgrammeName programmeName);
    ReportDocument render();

private:
    bool beforeTitle(BandContext& band);
    bool beforeLine(BandContext& band);

    const ReportDataSet& m_lines;
    QHash<QString, QString> m_budgetNames;
    ProgrammeName m_programmeName;
    Report m_register;
};

// The recipient budget of a transfer line: MF, or NLSK in a file without MF.
QString TransferBudgetCode(const ReportDataSet& lines, int row);
// The revenue code of a transfer line: KKD, or KOD in a file without KKD.
QVariant TransferRevenueCode(const ReportDataSet& lines, int row);
// Whether a line's sum goes into the special fund's column (SK other than
// 0 and 1).
bool IsSpecialFundLine(const QVariant& sk);
