#pragma once

#include "ResultRows.h"

#include "db/SqlConnection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

struct sqlite3;

// The peer of an action of the program: the statements it ran, replayed on
// native SQLite tables that hold the same rows as its files, with the
// indexes a native store keeps on the keys they look up; and what each
// statement gave, so that the program's results and the peer's can be seen
// to agree.
namespace bench {

// Records every statement a connection's engine runs to its end, as it ran
// (its values written into the text), from construction to destruction,
// with the rows each gave (ResultRows).
class StatementTrace {
public:
    explicit StatementTrace(SqlConnection& connection);
    ~StatementTrace();
    StatementTrace(const StatementTrace&) = delete;
    StatementTrace& operator=(const StatementTrace&) = delete;

    const QStringList& statements() const { return m_statements; }
    // The engine's time of each statement, in step with statements().
    const std::vector<double>& seconds() const { return m_seconds; }
    // The rows each gave, in step with statements(); none for a statement
    // run without the engine.
    const std::vector<ResultRows>& results() const { return m_results; }
    // The seconds spent taking the rows, inside the statements' own: not
    // the action's time.
    double untimed() const { return m_untimed; }
    // Whether each inserted into a table made anew since the last insert
    // into it (a work table copied from its template again, a new file),
    // in step with statements().
    const std::vector<bool>& intoNewTable() const { return m_intoNewTable; }

private:
    static int traced(unsigned kind, void* self, void* statement, void* detail);

    SqlConnection& m_connection;
    sqlite3* m_db;
    QStringList m_statements;
    std::vector<double> m_seconds;
    std::vector<ResultRows> m_results;
    std::vector<bool> m_intoNewTable;
    std::map<void*, ResultRows> m_running;  // the rows of statements not done yet
    double m_untimed = 0;
    std::map<QString, std::uint64_t> m_files;  // the file of each table inserted into, when last inserted into
};

// A connection without a folder whose tables are native copies of the files
// of a folder, made as statements name them: the columns of each file with
// the types and text comparison the program's engine gives them, the same
// rows, numbered in the same order, and the indexes of nativeIndexes(). A
// table the statements insert into is one the action builds: it starts
// empty on every replay, as the program's work tables start from their
// empty templates.
class NativeReplay {
public:
    // A print the peer makes where the program ran its query: the same
    // print entry run over the native tables.
    struct Print {
        QString query;  // the statement whose rows it prints
        std::function<void(SqlConnection& native)> run;
    };
    struct Options {
        std::vector<Print> prints;
        // By statement: whether its table is to be emptied before it, as the
        // program made the table anew from its template (StatementTrace).
        std::vector<bool> intoNewTable;
        // The statements from this one on read what the program reads
        // without the engine (a register's buffers), whose sums the program
        // takes after its time: their rows are summed after theirs too.
        std::size_t readsFrom = std::size_t(-1);
        // Each table copied without its first record: a peer whose result
        // is wrong on purpose, to see that a disagreement fails.
        bool leaveOutFirstRecords = false;
        // Whether run() takes the rows each statement gave (results()).
        bool takesResults = true;
    };

    // The statements of one action over the files of `folder`; every table
    // they name is copied here (untimed). Throws DataError.
    NativeReplay(const QString& folder, const QStringList& statements, const Options& options);
    // Statements timed alone (runOne), with no prints and no buffers read.
    NativeReplay(const QString& folder, const QStringList& statements);

    // The work tables emptied, then every statement run as the program runs
    // them (a SELECT opened into its rows), a print's query by its print;
    // the seconds the statements and prints took.
    double run();
    // One statement alone, the work tables emptied first; its seconds.
    double runOne(const QString& statement);
    // The seconds of each statement of the last run(), in step with the
    // statements, the time taking their rows took left out.
    const std::vector<double>& statementSeconds() const { return m_seconds; }
    // The rows each statement of the last run() gave, in step with them;
    // none for a print's query, whose rows were printed.
    const std::vector<ResultRows>& results() const { return m_results; }
    bool printed(std::size_t statement) const { return m_printOf[statement] != nullptr; }
    const QStringList& statements() const { return m_statements; }
    // The tables the statements write, as they name them.
    const QStringList& writtenTables() const { return m_writtenTables; }
    // Every row of a table as it stands, as the program's file of it would
    // hold it: a null as a blank field reads (an empty text, a zero).
    ResultRows tableRows(const QString& name);
    // The indexes made, "fpo.dbf (KPOL)".
    const QStringList& indexes() const { return m_indexes; }
    // How the engine runs a statement here (EXPLAIN QUERY PLAN), a line a step.
    QStringList plan(const QString& statement);

    SqlConnection& connection() { return m_native; }

private:
    void copyTable(const QString& name);
    void emptyWorkTables();
    // Its seconds; the rows of a SELECT taken into `rows` after them.
    double timed(const QString& statement, ResultRows* rows = nullptr);

    QString m_folder;
    QStringList m_statements;
    Options m_options;
    SqlConnection m_native;
    std::set<QString> m_workTables;  // lower-case names
    QStringList m_writtenTables;
    QStringList m_indexes;
    std::vector<const Print*> m_printOf;  // by statement: the print that stands for it
    std::vector<double> m_seconds;
    std::vector<ResultRows> m_results;
};

// The table an INSERT, UPDATE or DELETE statement writes, as it names it;
// empty for any other statement.
QString writtenTable(const QString& statement);
// The same for an INSERT alone.
QString insertTarget(const QString& statement);
// Whether the statement gives rows (a SELECT).
bool isSelect(const QString& statement);
// The table a staged copy the program fills stands for
// ("ZzdbUTmp.Dbf.<16 hex digits>.new" -> "ZzdbUTmp.Dbf"), or the name itself.
QString stagedTable(const QString& name);

// The indexes a native store keeps on the keys the replayed statements
// look up, by file name in lower case: the columns of each.
const std::map<QString, std::vector<QStringList>>& nativeIndexes();

}  // namespace bench
