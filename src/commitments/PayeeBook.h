#pragma once

#include <QString>

// The payee book Otrim.dbf of the NDI folder as the financial commitment
// dialog keeps it: the data module's query qrSelOtr, loaded into
// dm().dxMemR_OTR for one bank, and its writers qrUpOTR and qrInOTR.
namespace payeebook {

enum class BankCheck {
    Known,    // a bank of dm().dxMemR_ZPB: its payees and IBANs that carry its code
    NoBank,   // "0" or empty: the payees without a bank code
    Refused,  // any other code
};

// Sets the parameters of qrSelOtr for a bank code (trimmed) and gives the
// name of a known bank, repaired for the screen. A refused code leaves the
// parameters alone.
BankCheck SelectPayeesOfBank(const QString& code, QString* bankName = nullptr);

// Reloads dm().dxMemR_OTR from qrSelOtr as its parameters stand and goes
// to its first row. With `createMissing`, a missing Otrim.dbf is first made
// from its template ZOtrim.Dbf of NDI. A failure is shown ("Файл Otrim.dbf
// не знайдено!" with the hint about NDI) when `report` is set; false then.
bool LoadPayees(bool createMissing, bool report = true);

// The row of dm().dxMemR_OTR with the account and code, or -1.
int FindPayee(const QString& scep, const QString& kokpo);
// The name of a payee of the book, as stored.
QString PayeeName(int row);

// Stores a new name of the payee in that row of dm().dxMemR_OTR. The memory
// row changes only after the file was written; a failure is shown and gives
// false.
bool RenamePayee(int row, qint64 mfo, const QString& name);

// Adds a payee to Otrim.dbf and then to dm().dxMemR_OTR; a failure is shown
// and gives false, with nothing added to memory.
bool AddPayee(qint64 mfo, const QString& scep, const QString& kokpo, const QString& name);

}  // namespace payeebook
