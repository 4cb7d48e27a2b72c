#pragma once

#include "core/registers/EditMode.h"
#include "core/messages/FieldLabels.h"
#include "core/registers/RegisterPeriod.h"
#include "db/SqlQuery.h"
#include "documents/DocumentSources.h"
#include "documents/DocumentTables.h"
#include "documents/DocumentTypes.h"
#include "documents/RegisterMenus.h"

#include <QDate>
#include <QString>

#include <optional>

// The entry dialog a command of the register asks its window to open.
enum class RegisterDialog {
    None,
    LegalCommitment,  // OpenLegalCommitmentForm over the legal commitments' buffer
    FinCommitment,    // OpenFinCommitmentForm over the financial commitments' buffer
    PayOrder,         // expenditure order (kind 6) over the orders' buffer
    PayOther,         // other clients' accounts (kind 2)
    PayCash,          // cash withdrawal (kind 7)
    PaySubv,          // inter-budget transfer (kind 5)
};

// The dialog of an order kind.
RegisterDialog DialogOfKind(DocumentKind kind);

// The logic of the payment documents register TfrmR_Docum: the documents of
// one payer account, fund and period, loaded from URZB.dbf, FINZB.dbf and
// PM.dbf into its buffers dxMemR_ZU, dxMemR_ZF and dxMemR_ZP (one tab
// each), with marks, deletion, the numbers of new orders and the save
// routines that the entry dialogs call. The window hands in the shared data
// it reads (DocumentSources), writes its controls' values into the
// parameters and runs the commands; everything here works without a screen.
//
// For the entry dialogs, while the register is open (TfrmR_Docum::documents()):
//   - account(): the payer account as typed; fundCode(): the fund's digit;
//     period(): its kind (a day or another), start and end dates;
//   - editMode() (1 add, 0 change) is the mode of the dialog the last add or
//     change command asked for, and for a new order newOrderNumber() holds
//     its number; a changed order is found under the number it had when its
//     dialog opened, which the dialog keeps and hands to savePaymentOrder;
//   - a dialog writes the current row of the buffer it was given (OP 2 new,
//     1 changed), posts it and calls savePaymentOrder(orders, previousNumber),
//     saveLegalCommitment(commitments, OldDater) or saveFinCommitment(commitments,
//     OldDater): on false the write failed and was shown, the row keeps its
//     state, and the dialog stays as it is. Buffer rows carry the record
//     column (StoredRows::recordField()), which dialogs leave alone.
class DocumentRegister {
public:
    explicit DocumentRegister(const DocumentSources& sources);
    // The shared data the register and its dialogs work over.
    const DocumentSources& sources() const { return m_sources; }
    ~DocumentRegister();
    DocumentRegister(const DocumentRegister&) = delete;
    DocumentRegister& operator=(const DocumentRegister&) = delete;

    // ---- Parameters --------------------------------------------------------
    // The period fields: cbPeriod, cbSel, stDa and FinDA.
    RegisterPeriod& period() { return m_period; }
    const RegisterPeriod& period() const { return m_period; }

    // The fund field: code, "-" and name; every reader takes its first
    // character.
    QString fundText() const { return m_fundText; }
    QChar fundCode() const;
    int fund() const;
    // The payer account field, as typed.
    QString account() const { return m_account; }

    // A change of the fund's text: the account is to be emptied (the window
    // does so, which comes back as setAccount) and the order kinds follow
    // the fund.
    void setFundText(const QString& text);
    // Leaving the fund field: the text the field is to show. Empty becomes
    // "0"; a code of the funds list becomes code "-" name and the account
    // list is loaded for it; any other text stays.
    QString fundLeft(const QString& text);
    // A change of the account's text: the order kinds follow it.
    void setAccount(const QString& text);
    // Leaving the account field: an account missing from the accounts
    // dictionary for the fund, or one that belongs to neither bank of the
    // settings, is reported; the text stays.
    void accountLeft();

    // ---- Tabs and menus ----------------------------------------------------
    DocumentTable activeTab() const { return m_tab; }
    // The buffer of a tab: dxMemR_ZU, dxMemR_ZF, dxMemR_ZP.
    MemTable& bufferOf(DocumentTable table);
    void setActiveTab(DocumentTable tab);
    const RegisterMenus& menus() const { return m_menus; }

    // ---- Commands ------------------------------------------------------------
    // Opening: the funds (the first one into the fund field), the menus, the
    // account list of the fund, and the buffers emptied with their tables'
    // columns. Today is a day period.
    void open(const QDate& today);
    // Closing: the buffers emptied, the remembered purpose forgotten.
    void close();

    // "Завантажити": the three buffers from the three tables for the period,
    // account and fund. False (with a message) when the parameters are not
    // right or a table cannot be read.
    bool load();

    // A new commitment: the dialog of the active tab, None on the payment
    // orders tab or when the account is not in the dictionary for the fund.
    RegisterDialog prepareNewCommitment();
    // A new payment order of a kind: its number into newOrderNumber() and
    // editMode() 1. False (with a message) when the account is empty or the
    // numbers cannot be read.
    bool prepareNewOrder(DocumentKind kind);
    // The register's command of a new order, by its key or a menu's item:
    // prepareNewOrder for a kind the menus offer now (RegisterMenus::offers),
    // else false with a message naming the account and fund. Without an
    // account it is the account that is asked for, whatever the kind.
    bool prepareOfferedOrder(DocumentKind kind);
    // The number proposed for the new order, right-aligned in 10 characters.
    QString newOrderNumber() const { return m_newOrderNumber; }
    // Change of the current row: the dialog to open in change mode
    // (editMode() 0), None for a row that cannot be changed.
    RegisterDialog prepareChange();
    // 1 add, 0 change: the mode the last of the commands above gives the
    // dialog it asks for.
    EditMode editMode() const { return m_editMode; }

    // The purpose line of the order last entered or opened for a change,
    // which the purpose repeat button of the next order takes; it lasts
    // over loads and is forgotten when the register closes.
    QString lastPurposeText() const { return m_lastPurposeText; }
    void setLastPurposeText(const QString& text) { m_lastPurposeText = text; }

    void toggleMark();  // toggles the current row's mark
    void markAll();     // marks every row of the active tab
    void unmarkAll();   // clears the marks of the active tab
    // Deletes the marked rows of the active tab, or its current row when none
    // is marked, after the user's consent; a deleted financial commitment
    // offers the loaded payment orders that settle it.
    void deleteMarkedOrCurrent();

    // The current payment order as stored, for printing: qrSelR_ZP1 open on
    // it. False when there is no order or it is not in the table.
    bool openOrderForPrint();
    SqlQuery& qrSelR_ZP1() { return m_qrSelR_ZP1; }

    // Commitment balances: 1 for the legal commitments tab, 2 for the
    // others; 0 (with a message) without an account.
    int prepareBalances();

    // The save routines of the entry dialogs (PaymentDocuments.h), over the
    // buffer the dialog was given, a refused value told by the dialog's
    // caption in `labels`.
    bool savePaymentOrder(MemTable& orders, const QString& previousNumber, const FieldLabels& labels = {});
    bool saveLegalCommitment(MemTable& commitments, const QDate& OldDater, const FieldLabels& labels = {});
    bool saveFinCommitment(MemTable& commitments, const QDate& OldDater, const FieldLabels& labels = {});

private:
    bool loadFunds();
    bool loadAccountList();
    void prepareBuffers();
    bool deleteRow(DocumentTable table, MemTable& buffer, int row);
    void deleteCurrent(DocumentTable table, MemTable& buffer, int row);
    void deleteMarked(DocumentTable table, MemTable& buffer, int firstMarked);
    void offerSettlingOrders(const MemTable& commitments, int row);

    DocumentSources m_sources;
    MemTable dxMemR_ZU;  // legal commitments
    MemTable dxMemR_ZF;  // financial commitments
    MemTable dxMemR_ZP;  // payment orders
    RegisterPeriod m_period;
    QString m_fundText;
    QString m_account;
    DocumentTable m_tab = DocumentTable::LegalCommitments;
    RegisterMenus m_menus = RegisterMenus::onOpening();
    QString m_newOrderNumber;
    EditMode m_editMode = EditMode::Change;
    QString m_lastPurposeText;

    SqlQuery m_qrSelR;
    SqlQuery m_qrSelR_ZP;
    SqlQuery m_qrSelR_ZP1;
};
