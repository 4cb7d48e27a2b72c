#include "support/QueryRows.h"

#include "db/SqlQuery.h"

namespace testsupport {

QStringList QueryRows(const SqlQuery& q)
{
    QStringList out;
    for (int r = 0; r < q.rows().rowCount(); ++r) {
        QStringList row;
        for (int f = 0; f < q.rows().fieldCount(); ++f)
            row << q.rows().value(r, f).toString();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace testsupport
