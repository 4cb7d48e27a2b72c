#pragma once

#include "Bench.h"

#include <QByteArray>
#include <QString>

class MemTable;
class SqlConnection;

// The code groups a summary print draws from an estimate table: the
// statement as the print runs it, into its work table made anew from the
// template each time.
namespace bench::codegroups {

// "Kpktmp.dbf"
QString workTable();

// INSERT INTO "Kpktmp.dbf" SELECT DISTINCT INT(Kpk / 1000) * 1000, Kfk
//     FROM "<source>" WHERE (Sk = 11) ORDER BY 1, 2
QString statement(const QString& source);

// The statement run on a fresh work table of `folder`. With `byEngine` the
// engine runs it (the connection's plain copies stay out of a transaction).
Timing run(SqlConnection& db, const QString& folder, const QString& sql, bool byEngine);

// The work table's rows as the statement left them, read as the print reads them.
void readWorkTable(SqlConnection& db, MemTable& rows);
// Its bytes.
QByteArray workTableBytes(const QString& folder);

}  // namespace bench::codegroups
