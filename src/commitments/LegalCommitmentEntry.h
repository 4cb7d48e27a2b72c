#pragma once

#include "commitments/CommitmentHead.h"
#include "core/registers/EditMode.h"
#include "core/registers/EntryResults.h"
#include "db/MemTable.h"

#include <QDate>
#include <QString>

#include <optional>

class CommitmentRegister;

// The fields of the legal commitment window as the user sees them: the
// shared head (dateDoc and nDoc name the contract) and the contract's term
// and other terms.
struct LegalCommitmentFields : CommitmentFields {
    QDate datePoch, dateTerm;  // the contract's term
    QString note;              // other essential terms
    QString ozntn;             // edtOZNTN: the procurement code
};

enum class LegalField { Kekv, DateDoc, nDoc, Amount, cS1 };

// The logic of the legal commitment window TfrmCommitUr: filling it from the
// register and the stored row, the field checks, the checks of the whole
// commitment and the write into the buffer it was given through the register's save.
class LegalCommitmentEntry {
public:
    LegalCommitmentEntry(CommitmentRegister& documents, MemTable& buffer);

    // Mode 1 adds, 0 changes the buffer's current row, on `today`: the entry
    // date and every date a new commitment starts with come from that one
    // day. False when the window must not be shown.
    bool open(EditMode mode, const QDate& today);
    bool adding() const { return m_adding; }

    LegalCommitmentFields& fields() { return m_fields; }
    const LegalCommitmentFields& fields() const { return m_fields; }

    FocusRequest<LegalField> kekvLeft();
    FocusRequest<LegalField> nDocLeft();
    FocusRequest<LegalField> amountLeft();
    FocusRequest<LegalField> prepaymentLeft();

    // "&Зберегти": checks, writes the buffer row and calls the register's
    // save. After a new commitment the fields are cleared for the next one.
    SaveResult<LegalField> save();
    // "Очистити".
    void clear();

private:
    void fillFromRow();
    void fillNew();
    bool isDuplicate() const;
    void writeRow(MemTable& buffer) const;

    CommitmentRegister& m_register;
    MemTable& m_buffer;
    LegalCommitmentFields m_fields;
    bool m_adding = true;
    QDate m_today;  // the day the window was opened on
};
