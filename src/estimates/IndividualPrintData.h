#pragma once

#include <QDate>
#include <QString>

class SqlConnection;

// The work tables of the second form of an institution's individual prints,
// one programme at a time, from this year's allocations table whichever kind
// the register shows:
//
// ZdbriTmp.dbf, the statement of the annual estimate: the receipts (line 10
// "НАДХОДЖЕННЯ - усього", the special fund's receipts 11 to 13, the receipt
// codes 25010000 to 25020400, other receipts 14 to 16 and 26 with their
// revenue and financing codes, loans repaid 17 with their codes), then the
// expenditure and lending (line 18 and a line for every code of the economic
// classification, each group summing the codes it begins, with zeros where
// the programme has nothing), in print order. The loans given and repaid and
// the other receipts come from their own year tables when these exist.
//
// ZdbmiTmp.dbf, the monthly plan of a fund: one line per plan group of the
// economic classification, in the dictionary's order, with zeros where the
// programme has no plan row.
//
// Names come from the dictionaries of NDI where they lie (Klstt.dbf, Kldoh.dbf,
// Klfin.dbf). Every line is worked out first and the work table is written in
// one statement, so it holds the whole programme or, after a failure, nothing
// of it. Each builder shows its progress line, and on a failure its message
// (as printdata::Build, PrintDataBuild.h) and gives false.
class IndividualPrintData {
public:
    // `vidB`: the classification kind, which names the programme in the
    // progress line ("ТКВМБ" by its function code); `today`: the register's
    // day, whose year tables are read.
    IndividualPrintData(SqlConnection& database, const QString& vidB, QDate today);

    // acFormKoshtI2: ZdbriTmp.dbf for the programme (kpk, kfk) of the
    // institution kpol.
    bool acFormKoshtI2(qint64 kpk, qint64 kfk, qint64 kpol);
    // acFormPlanI2: ZdbmiTmp.dbf for the plan rows of row code `sk` (11 or
    // 12) of the programme (kpk, kfk) of the institution kpol.
    bool acFormPlanI2(int sk, qint64 kpk, qint64 kfk, qint64 kpol);

private:
    void showProgress(const QString& line, qint64 kpk, qint64 kfk) const;

    SqlConnection& m_database;
    QString m_vidB;
    QDate m_today;
};
