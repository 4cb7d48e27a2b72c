#pragma once

#include "db/DataError.h"
#include "db/SqlConnection.h"

#include <QString>
#include <QVariantMap>

namespace dbtest {

// What a statement did: whether it ran without the engine, the rows it
// changed and its failure.
struct StatementRun {
    bool plain = false;
    int changed = -1;
    QString failure;
};

// Runs the statement on the folder's tables; by the engine alone when asked
// (inside a transaction every statement goes to it), which gives the files
// to compare a run without the engine with.
inline StatementRun runStatement(const QString& folder, const QString& sql, const QVariantMap& parameters,
                                 bool byEngine)
{
    StatementRun run;
    SqlConnection db(folder);
    db.setPlainTrace([&](sqlite3_stmt*, qint64) { run.plain = true; });
    if (byEngine)
        db.execute(QStringLiteral("BEGIN"));
    try {
        run.changed = db.execute(sql, parameters);
    } catch (const DataError& e) {
        run.failure = e.message();
    }
    if (byEngine)
        db.execute(QStringLiteral("COMMIT"));
    return run;
}

}  // namespace dbtest
