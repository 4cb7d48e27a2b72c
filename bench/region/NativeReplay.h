#pragma once

#include "db/SqlConnection.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <set>
#include <vector>

struct sqlite3;

// The peer of an action of the program: the statements it ran, replayed on
// plain native SQLite tables that hold the same rows as its files.
namespace bench {

// Records every statement a connection's engine runs to its end, as it ran
// (its values written into the text), from construction to destruction.
class StatementTrace {
public:
    explicit StatementTrace(SqlConnection& connection);
    ~StatementTrace();
    StatementTrace(const StatementTrace&) = delete;
    StatementTrace& operator=(const StatementTrace&) = delete;

    const QStringList& statements() const { return m_statements; }
    // The engine's time of each statement, in step with statements().
    const std::vector<double>& seconds() const { return m_seconds; }

private:
    static int traced(unsigned kind, void* self, void* statement, void* detail);

    SqlConnection& m_connection;
    sqlite3* m_db;
    QStringList m_statements;
    std::vector<double> m_seconds;
};

// A connection without a folder whose tables are native copies of the files
// of a folder, made as statements name them: the columns of each file with
// SQLite's plain types and comparison (as bench/sql's native table), the
// same rows, numbered in the same order. A table the statements insert into
// is one the action builds: it starts empty on every replay, as the
// program's work tables start from their empty templates.
class NativeReplay {
public:
    // The statements of one action over the files of `folder`; every table
    // they name is copied here (untimed). Throws DataError.
    NativeReplay(const QString& folder, const QStringList& statements);

    // The work tables emptied, then every statement run as the program runs
    // them (a SELECT opened into its rows); the seconds the statements took.
    double run();
    // One statement alone, the work tables emptied first; its seconds.
    double runOne(const QString& statement);
    // The seconds of each statement of the last run(), in step with the
    // statements.
    const std::vector<double>& statementSeconds() const { return m_seconds; }

private:
    void copyTable(const QString& name);
    void emptyWorkTables();
    double timed(const QString& statement);

    QString m_folder;
    QStringList m_statements;
    SqlConnection m_native;
    std::set<QString> m_workTables;  // lower-case names
    std::vector<double> m_seconds;
};

// The table an INSERT statement writes, as it names it; empty for any other
// statement.
QString insertTarget(const QString& statement);

}  // namespace bench
