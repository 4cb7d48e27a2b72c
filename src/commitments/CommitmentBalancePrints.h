#pragma once

#include "print/Report.h"

#include <QDate>
#include <QString>

#include <functional>

class MemTable;

// The two A4 prints of the commitment balances window over the rows of its
// work tables: TfrmR_ZalZPr (legal commitments, UrzbTmp1.Dbf) and
// TfrmR_ZalZFPr (financial commitments, FinPmTmp.Dbf).
class CommitmentBalancePrint {
public:
    // The short name of an economic code for the title; empty when unknown.
    using KekvName = std::function<QString(int kekv)>;

    virtual ~CommitmentBalancePrint() = default;
    Report& report() { return m_report; }
    ReportDocument render() { return m_report.render(); }

protected:
    CommitmentBalancePrint(const QString& formName, const ReportDataSet& rows, const QDate& endDate, KekvName kekvName);

private:
    bool beforeTitle(BandContext& band);

    Report m_report;
    QDate m_endDate;
    QDate m_printedOn;
    KekvName m_kekvName;
};

class TfrmR_ZalZPr : public CommitmentBalancePrint {
public:
    TfrmR_ZalZPr(const ReportDataSet& rows, const QDate& endDate, KekvName kekvName);
};

class TfrmR_ZalZFPr : public CommitmentBalancePrint {
public:
    TfrmR_ZalZFPr(const ReportDataSet& rows, const QDate& endDate, KekvName kekvName);
};

// "на 05 березня 2024р., рахунок № <account>".
QString BalancePrintDateLine(const QDate& endDate, const QString& account);

// The name of an economic code in the economic codes' copy `codes`
// (dxMemR_ZPK), repaired for print.
QString EconomicCodeName(const MemTable& codes, int kekv);
