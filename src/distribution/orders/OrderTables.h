#pragma once

#include "core/messages/FailureText.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class MemTable;
class SqlConnection;

// The orders on expenditure of local budgets in Order.dbf (database folder):
// the lines of every order, one order being the live lines that share a
// number NRGL. The statements of the orders register and its line form over
// the table, and the loads of the reference copies the orders use.
//
// One number rule holds everywhere: an order number is a whole number of at
// most five digits, stored as decimal text without blanks or leading zeros
// ("12"), and a typed number is read so before the table is asked (" 012"
// finds, redates and deletes order 12).
//
// A stored line is named by its record plus its key (StoredRows): NRGL,
// KOKPO, KEKV and KPK, or TPKVKMB in a "ТКВМБ" budget, as loaded (a code
// typed into the grid and kept in the buffer alone does not cut the line off
// its row), so that a correction or a deletion reaches the line the grid
// shows and no other. Every routine
// runs on the database folder's connection and throws DataError when a
// statement fails.
namespace OrderTables {

// "Order.dbf", and its empty template "Zorder.Dbf".
QString OrderFile();
QString TemplateFile();

// The number a typed text stands for: digits only (blanks around them
// allowed), at most 99999; nothing for any other text.
std::optional<int> OrderNumberOf(const QString& text);
// The refusal of a typed number that is no order number.
QString OrderNumberRefusal(const QString& text);

// One entry of the number list: a number as stored and a date of its lines.
struct NumberDate {
    QString number;
    QDate date;
};

// qrSelNrgl: the distinct pairs of number and date, ascending by number.
QList<NumberDate> OrderNumbers(SqlConnection& database);
// qrNrglLast: the number and date of the physically last live line; empty
// for an empty table.
std::optional<NumberDate> LastLine(SqlConnection& database);
// The largest number among the stored ones (text that is not a number is
// passed over); 0 when there is none.
int LargestNumber(const QList<NumberDate>& numbers);

// qrSelR_OR: the live lines of an order into the buffer, with their records
// and keys.
void LoadOrder(SqlConnection& database, MemTable& lines, int number);
// The buffer given the columns of Order.dbf and no line, so that a new
// order's lines can be written into it before any order was loaded.
void PrepareBuffer(SqlConnection& database, MemTable& lines);
// qrUpDagl: the lines of an order with mark 0 get another date.
void Redate(SqlConnection& database, int number, const QDate& date);

// The key columns of a line under a classification kind (Program().VidB).
QStringList KeyColumns(const QString& vidB);

// qrInR_Or: the buffer row as a new line of Order.dbf, "SET NULL OFF" first:
// the number as decimal text, empty department codes, bank codes,
// programme codes and typical codes as 0, the note of a null as an empty text, the names
// through MapUkrLettersSimple (the servicing body's and the bank's trimmed)
// and mark 0. The row gets its record.
void InsertLine(SqlConnection& database, MemTable& lines, int row);

// UpdateOrderField: columns of the stored line of a buffer row set to the
// values, each converted to the kind of the buffer column of that name. Only
// the columns the register's grid edits may be named (Kpol, Kokpo, Polut,
// Kvk, Mfo, Nazb, Nlsk, TPKVKMB, Kekv, S0, Naz); any other name is refused
// with DataError before a statement is built. Throws RowNotFound when no
// stored line answers.
void UpdateLine(SqlConnection& database, MemTable& lines, int row, const QList<QPair<QString, QVariant>>& columns);

// The deletion of a line: KVKD 3 and the deletion mark together (qrUpKvkd,
// qrDelR_OR), then the buffer row's Kvkd 3. Throws RowNotFound or DataError,
// the buffer unchanged.
void DeleteLine(SqlConnection& database, MemTable& lines, int row);

// ---- Reference copies --------------------------------------------------------

// The source accounts of orders (qrSelAccD: AccDistr.dbf of the reference
// folder, accounts 3142 and 3152) into `accounts` (the data module's copy
// dxMemAccD). A table that cannot be read is reported; false.
bool LoadSourceAccounts(SqlConnection& references, MemTable& accounts);

// The recipient accounts of orders (AccDisKr.dbf, accounts 353, 354, 31 and
// 32) into `accounts` (the data module's copy dxMemAccKr): every column (the register's qrSelAccKr), the
// distinct recipients alone (the line form's qrSelAccKrDi: Uor, Vor, Naz,
// Kpol, Kokpo, Tag), or the accounts of one recipient. A table that cannot
// be read leaves the copy as it was; false then, with what was found in a
// damaged one, and the caller reports it.
enum class RecipientRows { Accounts, Recipients };
LoadOutcome LoadRecipients(SqlConnection& references, MemTable& accounts, RecipientRows rows,
                           const std::optional<QString>& kpol = std::nullopt);

}  // namespace OrderTables
