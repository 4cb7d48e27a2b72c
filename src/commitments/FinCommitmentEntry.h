#pragma once

#include "commitments/CommitmentHead.h"
#include "commitments/LegalCommitmentLists.h"
#include "core/registers/EditMode.h"
#include "core/registers/EntryResults.h"
#include "db/MemTable.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class CommitmentRegister;

// The fields of the financial commitment window as the user sees them: the
// shared head (dateDoc and nDoc name the legal commitment taken) and the
// financial commitment's own.
struct FinCommitmentFields : CommitmentFields {
    QDate dateDocF;  // the financial commitment's own document
    QString nDocF;
    QString bMFO, bpMFO;             // the creditor's bank: code and name
    QString bAccount, bCode, bName;  // the creditor
    QDate daterz;                    // accepted for execution; null when empty
    QDate note;                      // repayment date; null when empty
    QString nprz;                    // the legal commitment's position (hidden)
    bool notPublished = false;       // chkPMPub
    bool hidePersonal = false;       // chkPKPerson
};

enum class FinField { BaseDate, Kekv, DateDoc, nDoc, nDocF, Amount, cS1, bMFO, bAccount, bCode, bName };

// The logic of the financial commitment window TfrmCommitFin: filling it
// from the register and the stored row, the checks of every field and of
// the whole commitment, the payee book and the legal commitment lists, and
// the write into the buffer it was given through the register's save.
class FinCommitmentEntry {
public:
    // The legal commitment list (SelectLegalCommitment): the chosen number,
    // or empty; the list stays on the chosen row.
    using LegalPicker = std::function<QString(const QString& account, MemTable& list)>;
    // The payee picker (SelectPayee): the chosen account, nothing on cancel;
    // the chosen payee stays current in the data module's dxMemR_OTR.
    using PayeePicker = std::function<std::optional<QString>(const QString& account)>;

    FinCommitmentEntry(CommitmentRegister& documents, MemTable& buffer);

    // Mode 1 adds, 0 changes the buffer's current row, on `today`: the entry
    // date and every date a new commitment starts with come from that one
    // day. False when the window must not be shown.
    bool open(EditMode mode, const QDate& today);
    bool adding() const { return m_adding; }

    FinCommitmentFields& fields() { return m_fields; }
    const FinCommitmentFields& fields() const { return m_fields; }
    // chkPMPub is offered only to some departments of the chosen budget.
    bool publicationChoiceShown() const { return m_publicationShown; }
    const QString& noteHint() const { return m_noteHint; }

    // Field exits, in the order of the window.
    FocusRequest<FinField> kekvLeft();
    FocusRequest<FinField> nDocLeft();
    FocusRequest<FinField> nDocFLeft();
    FocusRequest<FinField> amountLeft();
    FocusRequest<FinField> prepaymentLeft();
    FocusRequest<FinField> bankLeft();
    FocusRequest<FinField> accountLeft();
    FocusRequest<FinField> codeLeft();
    void nameEntered();
    FocusRequest<FinField> nameLeft();
    // Ticking chkPMPub clears chkPKPerson, which the window then hides.
    void notPublishedChanged(bool checked);

    // The buttons of the creditor account, of nDoc and SpeedButton1.
    FocusRequest<FinField> pickPayee(const PayeePicker& picker);
    void pickLegalCommitment(const LegalPicker& picker);
    void pickAccountLegalCommitment(const LegalPicker& picker);

    // "&Зберегти": checks, writes the buffer row and calls the register's
    // save. After a new commitment the fields are cleared for the next one.
    SaveResult<FinField> save();
    // "Очистити": the acceptance date becomes the day the window was opened on.
    void clear();

private:
    void fillFromRow();
    void fillNew();
    void lookUpLegalCommitment();
    bool balanceCheckPassed();
    bool isDuplicate(const QString& flags) const;
    bool keyFieldsUnchanged() const;
    QString flagsText() const;
    void writeRow(MemTable& buffer, const QString& flags) const;
    void takeLegalCommitment(const LegalCommitmentRow& row, Money left, Money prepaymentLeft);
    void setNoteHintForOpening();

    CommitmentRegister& m_register;
    MemTable& m_buffer;
    FinCommitmentFields m_fields;
    bool m_adding = true;
    QDate m_today;  // the day the window was opened on
    bool m_publicationShown = false;
    Money m_previousSum;
    QString m_noteHint;
    MemTable m_legalList;  // the list of the last legal commitment pick
};

// True when the creditor account passes the account control digit with the
// bank code, or carries correct IBAN check digits.
bool CreditorAccountValid(const QString& mfo, const QString& account);
