#pragma once

#include "core/messages/FailureText.h"

#include <QString>

struct ReferenceSources;

// The payee book Otrim.dbf of the NDI folder as the financial commitment and
// the payment order dialogs keep it: the payees of one bank loaded through
// the query qrSelOtr into the copy dxMemR_OTR, found by account and code,
// renamed and added as the user types them (qrUpOTR, qrInOTR). Each dialog
// writes names in the letters its readers expect: the caller gives the name
// as the file keeps it and as memory shows it. Every routine works on the
// sources the caller gives.
namespace payeebook {

enum class BankCheck {
    Known,    // a bank of dxMemR_ZPB: its payees and IBANs that carry its code
    NoBank,   // "0" or empty: the payees without a bank code
    Refused,  // any other code
};

// Sets the parameters of qrSelOtr for a bank code (trimmed) and gives the
// name of a known bank, repaired for the screen. A refused code leaves the
// parameters alone.
BankCheck SelectPayeesOfBank(const ReferenceSources& data, const QString& code, QString* bankName = nullptr);

// Which payees a load brings into dxMemR_OTR.
enum class PayeeRows {
    WholeBook,       // every payee, with its record number: the payees window and its picker
    OfSelectedBank,  // qrSelOtr as its parameters stand (SelectPayeesOfBank): the dialogs
};

// The one load of dxMemR_OTR: `rows` of Otrim.dbf, on the first row. With
// `createMissing`, where NDI has no Otrim.dbf and holds its empty template
// ZOtrim.Dbf, the book is first made from it (CopyTableFromTemplate, under
// the table's lock); a copy that fails is shown, naming what stops it, and
// nothing is loaded. A book that cannot be read is shown ("Файл Otrim.dbf не
// знайдено!" with the hint about NDI, and what was found in a damaged one).
// Either failure gives false, and is shown only when `report` is set.
LoadOutcome LoadPayees(const ReferenceSources& data, PayeeRows rows, bool createMissing, bool report = true);

// LoadBankPayees: the payees of the bank code (as a number; empty is 0) and
// the payees without a bank code whose IBAN carries it, or with the code 0
// every payee without a bank code, into dxMemR_OTR, on its first row;
// whether the bank is known is not asked. With `restoreMissing`, a missing
// Otrim.dbf is first made from ZOtrim.Dbf. False, with nothing shown, when
// the book cannot be read.
LoadOutcome LoadBankPayees(const ReferenceSources& data, const QString& code, bool restoreMissing);
// The message of a failed load when a bank code is left or a payee picked,
// with what was found in a damaged book.
void ShowPayeeBookMissing(const LoadOutcome& load);
// dxMemR_OTR without rows.
void ForgetPayees(const ReferenceSources& data);

// The row of dxMemR_OTR with the account and code (compared as given,
// trailing blanks aside), or -1.
int FindPayee(const ReferenceSources& data, const QString& scep, const QString& kokpo);
// The first row with the account, or -1.
int FindPayeeByAccount(const ReferenceSources& data, const QString& scep);
// The code and the name of a payee of the book, trimmed.
QString PayeeCode(const ReferenceSources& data, int row);
QString PayeeName(const ReferenceSources& data, int row);

// A new name for the payee of that row: `storedName` into its row of
// Otrim.dbf (POLUT and NAME), named by the row's own bank code, account and
// code (a payee listed for its IBAN carries 0 there whatever bank the dialog
// shows); then `shownName` into the memory row's Polut, and Name with
// `memoryNameToo`. A failure is shown and gives false, memory unchanged.
bool RenamePayee(const ReferenceSources& data, int row, const QString& storedName, const QString& shownName,
                 bool memoryNameToo);
// The same with a new identification code as well: the row is found by the
// code it has, and KOKPO takes `kokpo` (memory too).
bool UpdatePayee(const ReferenceSources& data, int row, const QString& kokpo, const QString& storedName,
                 const QString& shownName, bool memoryNameToo);

// A new payee with Tag 0: `storedName` into Otrim.dbf (POLUT and NAME), then,
// when the book is loaded, a row of dxMemR_OTR with `shownName`. A
// failure is shown and gives false, with nothing added to memory.
bool AddPayee(const ReferenceSources& data, qint64 mfo, const QString& scep, const QString& kokpo,
              const QString& storedName, const QString& shownName);

}  // namespace payeebook
