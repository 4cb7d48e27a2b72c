#pragma once

#include "core/DataAccess.h"

#include <QString>

class MemTable;

// The three document tables of the database folder, in the order of the
// register's tabs.
enum class DocumentTable { LegalCommitments = 0, FinCommitments = 1, PaymentOrders = 2 };

// "URZB.dbf", "FINZB.dbf", "PM.dbf".
QString TableFileName(DocumentTable table);
// The file name quoted for a statement: "\"PM.dbf\"".
QString TableInStatement(DocumentTable table);
// The table as messages name it: "юридичних зобов\"язань",
// "фінансових зобов\"язань", "платіжних документів".
QString TableBaseName(DocumentTable table);
// The buffer of the table in the data module: dxMemR_ZU, dxMemR_ZF, dxMemR_ZP.
MemTable& BufferOf(DocumentTable table);

// Every buffer row carries, besides the columns of its table, the record it
// stands for in the table (0 for the first record), so that a change or a
// deletion reaches that one row and no other: the same order number may
// stand in another year, and a commitment may share its key with a deleted
// one. The column is null for a row not yet stored; the save routines fill it
// when they insert the row. Entry dialogs leave it alone.
inline QString RecordField()
{
    return QStringLiteral("RECNO");
}

// The statement's select list for loading a buffer: every column and the
// record ("*, rowid AS RECNO").
QString BufferColumns();

// Raised when the row a change or deletion names is no longer in its table
// as it was loaded: changed or deleted since, or never stored.
class RowNotFound : public DataError {
public:
    using DataError::DataError;
};

// The text of RowNotFound for a buffer row: the order by its number and
// account, a commitment by its number and register date.
QString RowNotFoundText(DocumentTable table, const MemTable& buffer, int row);

// Deletes one buffer row from its table: runs "SET NULL OFF", sets OP to 3
// in the table row, puts the deletion mark on it and then sets OP 3 in the
// buffer. The table row is named by its record and its key (ND and NLSA of
// an order; NREE, NP, RRAX and DATER of a commitment), so that a row
// changed since the load is not touched. Throws RowNotFound when no row
// answers, DataError when a statement fails; the buffer row then keeps its
// state.
void DeleteDocumentRow(DocumentTable table, MemTable& buffer, int row);
