#pragma once

#include "commitments/CommitmentNumbering.h"
#include "core/messages/FieldLabels.h"
#include "core/values/Money.h"
#include "documents/DocumentCodes.h"
#include "documents/DocumentTypes.h"

#include <QDate>
#include <QString>

#include <optional>

class CommitmentRegister;
class MemTable;

// The head that the legal and the financial commitment share: the register
// entry, the payer, the budget codes, the legal commitment's document and
// the sums. Both windows fill, check and store it alike.
struct CommitmentFields {
    QDate operDate;        // OperDate: the day the window was opened on
    QString baseNum;       // BaseNum: the register number
    QString aCode, aName;  // the payer
    QString kvk;
    QString aAccount;              // the payer account
    std::optional<Money> balance;  // aBal: what is left, shown only when changing
    QString kpol;
    QDate baseDate;        // BaseDate: the registration date
    QString np;            // Np: the position in the register
    ProgrammeCodes codes;  // KPK, or KFK for "ТКВМБ"
    QString kekv;
    QString budget;
    QDate dateDoc;  // the legal commitment (the contract): date and number
    QString nDoc;
    Money amount;  // Amount
    Money cS1;     // the prepayment
};

// The head of a new commitment opened on `today`: the register's account
// and day (`today` when the register does not show one day), the next
// register number of the table, the payer from the settings, the chosen
// budget's codes and the account's programme code with `otherCodeField` in
// the other code. Gives the day, which the commitment's own dates start
// from. Throws DataError.
QDate FillNewHead(CommitmentFields& f, const CommitmentRegister& documents, CommitmentTable table,
                  const QString& otherCodeField, const QDate& today);

// The head of a stored row of the buffer, with the code tables moved to its
// codes. The balance is left to the caller.
void FillHeadFromRow(const DocumentSources& sources, CommitmentFields& f, const MemTable& row);

// Whether a changed row keeps the keys of the head that a duplicate is
// looked up by: the registration day, the economic code and the legal
// commitment's number and date.
bool HeadKeysUnchanged(const MemTable& buffer, const CommitmentFields& f);

// Writes the head into the buffer's row being edited.
void WriteHead(const DocumentSources& sources, MemTable& buffer, const CommitmentFields& f, int registerFund);
// The captions the commitment windows show the head's text columns under,
// and `more` of a window's own.
FieldLabels HeadLabels(std::initializer_list<std::pair<QString, QString>> more);
