#pragma once

#include "print/Report.h"

#include <QString>

#include <functional>

// The registers of budget financial commitments (TfrmR_FPrint) and of
// budget legal commitments (TfrmR_ZPrint) of an exchange file.

// The name look-ups of the title block, by code. The data module supplies
// them; an unset look-up prints an empty name.
struct CommitmentRegisterNames {
    std::function<QString(const QString& budget)> budgetName;
    std::function<QString(int kvk, const QString& budget)> departmentName;
    std::function<QString(int kpk, int kfk, const QString& budget)> programOrFunctionName;
};

// The programme code cell: Kfk in six digits when Kpk is 0, else Kpk in
// seven digits, of which only the last four for "ПКВМБ" when the third is 0.
QString ProgramOrFunctionCode(const QVariant& kpk, const QVariant& kfk, const QString& vidB);
// "НО" when FLAGS begins with "1", "ПД" when its second character is "1".
QString PublicationMark(const QVariant& flags);
// NOTE and DATERZ of a financial commitment as "dd.mm.yyyy", joined by ", ".
QString FinCommitmentNote(const QVariant& note, const QVariant& daterz);

class CommitmentRegisterPrint {
public:
    CommitmentRegisterPrint(const QString& formName, const ReportDataSet& rows, CommitmentRegisterNames names);
    virtual ~CommitmentRegisterPrint() = default;

    Report& report() { return m_report; }
    ReportDocument render() { return m_report.render(); }

protected:
    bool beforeTitle(BandContext& band);
    bool beforeSummary(BandContext& band);

    Report m_report;
    CommitmentRegisterNames m_names;
};

class TfrmR_FPrint : public CommitmentRegisterPrint {
public:
    TfrmR_FPrint(const ReportDataSet& rows, CommitmentRegisterNames names);

private:
    bool beforeRow(BandContext& band);
};

class TfrmR_ZPrint : public CommitmentRegisterPrint {
public:
    TfrmR_ZPrint(const ReportDataSet& rows, CommitmentRegisterNames names);
};

// Print the register of a financial or legal commitments exchange file in
// the folder; an empty file prints nothing. Any failure shows "Неможливо
// загрузити файл" and " помилкова структура або відсутній драйвер".
void PrintExchangeFinCommitmentRegister(const QString& fileName, const QString& folder,
                                        const CommitmentRegisterNames& names = {});
void PrintExchangeLegalCommitmentRegister(const QString& fileName, const QString& folder,
                                          const CommitmentRegisterNames& names = {});
