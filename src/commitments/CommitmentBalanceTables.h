#pragma once

#include "db/MemTable.h"

#include <QDate>
#include <QString>

class SqlConnection;

// The logic of the commitment balances window TfrmR_ZalDoc: for the payer
// account and one economic code, every commitment with what settles it and
// the running balance after each row, up to the register's end date. Each
// tab has a work table of the database folder, rebuilt from its template:
//   legal tab      UrzbTmp1.Dbf (ZUrzbf1.Dbf): legal commitments, each
//                  followed by the financial commitments registered against
//                  its number;
//   financial tab  FinPmTmp.Dbf (ZfinzbP.Dbf): financial commitments, each
//                  followed by the payment order slots that pay it.
// Dates a row does not use are left empty.
class CommitmentBalances {
public:
    enum class Tab { Legal, Financial };

    // Over the database folder's connection.
    explicit CommitmentBalances(SqlConnection& database) : m_database(database) {}

    // "Залишки": builds the tab's work table and loads its rows. True when
    // rows were built ("Друк" is then offered); a blank code, no commitments
    // and a failure are reported and leave the tab without rows.
    bool build(Tab tab, const QString& account, const QString& kekv, const QDate& endDate);

    // The rows a tab's grid shows; empty until a build.
    MemTable& rows(Tab tab) { return tab == Tab::Legal ? m_legalRows : m_finRows; }
    // Empties a tab's grid (a print reads the work table on its own).
    void closeRows(Tab tab);

    static QString workTableOf(Tab tab);

private:
    void buildLegal(const QString& account, int kekv, const QDate& endDate);
    void buildFinancial(const QString& account, int kekv, const QDate& endDate);
    void loadRows(Tab tab);

    SqlConnection& m_database;
    MemTable m_legalRows;
    MemTable m_finRows;
};
