#pragma once

#include <QString>

// The payee book Otrim.dbf as the payment order dialogs keep it: the payees
// of one bank in dm().dxMemR_OTR (loaded through qrSelOtr), found by account
// and code, renamed and added as the user types them. Names are written to
// the file through the letter map, and the memory copy keeps them as the
// file does.
namespace orderpayees {

// LoadBankPayees: the payees of the bank code (as a number; empty is 0) and
// the payees without a bank code whose IBAN carries it, or with the code 0
// every payee without a bank code, into dm().dxMemR_OTR, on its first row.
// With `restoreMissing`, a missing Otrim.dbf is first made from ZOtrim.Dbf
// of NDI. False when the book cannot be read.
bool LoadBankPayees(const QString& code, bool restoreMissing);
// The message of a failed load when a bank code is left or a payee picked.
void ShowPayeeBookMissing();
// dm().dxMemR_OTR without rows.
void ForgetPayees();

// The row of dm().dxMemR_OTR with the account and code (compared as given,
// trailing blanks aside), or -1.
int FindPayee(const QString& account, const QString& code);
// The first row with the account, or -1.
int FindPayeeByAccount(const QString& account);
QString PayeeCode(int row);
// The name as the book keeps it.
QString PayeeName(int row);
// Whether the name differs from the stored one other than in how the table
// keeps Ukrainian letters.
bool NameDiffers(int row, const QString& name);

// A new name for the payee of that row: written to its row of Otrim.dbf
// (POLUT and NAME) and then to the memory row (Polut, and Name with
// `memoryNameToo`). A failure is shown and gives false, memory unchanged.
bool RenamePayee(int row, const QString& name, bool memoryNameToo);
// A new payee, into Otrim.dbf and then into dm().dxMemR_OTR with Tag 0. A
// failure is shown and gives false, with nothing added to memory.
bool AddPayee(const QString& bankCode, const QString& account, const QString& code, const QString& name);

}  // namespace orderpayees
