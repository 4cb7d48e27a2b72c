#pragma once

#include "documents/DocumentTypes.h"

#include <QString>

class SqlConnection;

// The number proposed for a new payment order: one more than the highest
// number of the order's series of the payer account in PM.dbf, right-aligned
// in 10 characters. Orders of kinds 6, 2 and 5 share one series, cash orders
// (7) have their own; neither the date, nor the fund, nor the row state
// limits a series, and deleted rows are not seen, so their numbers come
// round again. A stored number that is not a whole number is left out.
// `database` is the database folder's connection. Throws DataError.
QString NextOrderNumber(SqlConnection& database, const QString& account, DocumentKind kind);

// A number right-aligned in 10 characters; a longer text stays whole.
QString FormatOrderNumber(qlonglong number);
