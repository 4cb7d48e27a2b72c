#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class MemTable;
class SqlConnection;

// The writes of single lines of the current distribution (Vdd.dbf) from its
// buffer dxMemR_DR: a new line from an entry form, corrected columns
// of a stored line and the deletion of a line.
//
// A stored line is named by its record and its key (StoredRows): NRGL,
// KOKPO, KEKV and the programme code KPK, or the functional code KFK under
// the classification kind "ТКВМБ". So a correction or a deletion reaches the
// line the grid shows and no other, also when two lines share the key (one
// recipient paid by financing and by bills under one KEKV), and never a line
// replaced since the load. Each routine runs on the database folder's
// connection it is given.
namespace DistributionLines {

// The key columns of a line under a classification kind (Program().VidB).
QStringList KeyColumns(const QString& vidB);

// qrInR_Rd: the buffer row as a new line of Vdd.dbf, "SET NULL OFF" first.
// The line is stored with mark 0 whatever the row carries; an empty KPK,
// KFK or MFO as 0 and an empty note as an empty text; at the network
// levels "2" and "3" the bank name as typed, at the others trimmed (both
// through MapUkrLettersSimple), and at the other levels an empty account
// as an empty text. The row gets its record, and 0 for an empty KPK or KFK
// as stored. Throws DataError.
void InsertLine(SqlConnection& database, MemTable& lines, int row);

// BuildDistributionUpdateSql: the columns of the stored line of a buffer
// row set to the values, each converted to the kind of the buffer column of
// that name, in one statement (no "SET NULL OFF"). The buffer is not
// touched. Throws RowNotFound when no stored line answers, and DataError
// when the statement fails.
void BuildDistributionUpdateSql(SqlConnection& database, MemTable& lines, int row,
                                const QList<QPair<QString, QVariant>>& columns);

// The deletion of a line: KVKD 3 on the stored line (qrUpKvkd), then its
// deletion mark (qrDelR_Rd), the two succeeding or failing together; the
// buffer row's Kvkd becomes 3 only after both. Throws RowNotFound or
// DataError, the buffer unchanged.
void DeleteLine(SqlConnection& database, MemTable& lines, int row);

}  // namespace DistributionLines
