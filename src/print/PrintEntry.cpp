#include "print/PrintEntry.h"

#include "db/SqlConnection.h"
#include "db/SqlQuery.h"

void ReadPrintRows(SqlConnection& connection, const QString& sql, MemTable& rows)
{
    SqlQuery query(connection, sql);
    query.open();
    rows.takeFrom(query.rows());
    query.close();
}
