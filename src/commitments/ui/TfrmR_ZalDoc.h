#pragma once

#include "commitments/CommitmentBalanceTables.h"

#include <QDate>
#include <QDialog>

#include <memory>

class QAction;

namespace Ui {
class TfrmR_ZalDoc;
}

// The commitment balances window "Інформація про залишки юридичних та
// фінансових зобо"язань" of the payer account up to the register's end date:
// a tab of legal and a tab of financial commitments, each built on
// "Залишки" and printed on "Друк".
class TfrmR_ZalDoc : public QDialog {
    Q_OBJECT
public:
    // kind 1 opens on the legal commitments, any other on the financial ones.
    TfrmR_ZalDoc(const QString& account, const QDate& endDate, int kind, QWidget* parent = nullptr);
    ~TfrmR_ZalDoc() override;

    CommitmentBalances& balances() { return m_balances; }
    QAction* zalZAction() const { return acZalZ; }
    QAction* printAction() const { return acPrintZal; }

private:
    CommitmentBalances::Tab activeTab() const;
    void showPrintAction();
    void KEKVExit();
    // The check of leaving the code field; false when it refused the code
    // and the focus stays in the field.
    bool leaveKekv();
    void acZalZExecute();
    void acPrintZalExecute();

    std::unique_ptr<Ui::TfrmR_ZalDoc> ui;
    CommitmentBalances m_balances;
    QString m_account;
    QDate m_endDate;
    QAction* acZalZ = nullptr;
    QAction* acPrintZal = nullptr;
    QAction* acExit = nullptr;
};
