#pragma once

// The inside of SqlConnection, shared with SqlStatement and SqlQuery.

#include "db/DbfSource.h"
#include "db/PlainSelect.h"
#include "db/SqlConnection.h"

#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <vector>

struct sqlite3_stmt;
struct sqlite3_value;

struct SqlConnection::Private {
    // A name the statements use, bound to one virtual table.
    struct Attached {
        QString name;
        int id = 0;                      // of its declaration (declared)
        std::shared_ptr<DbfSource> dbf;  // a file or a directly opened table
        QPointer<MemTable> memory;       // or a memory table
        DbfFields dbfLayout;             // the fields the table was declared with
        MemFields memoryLayout;
    };
    struct Alias {
        DbfTable* dbf = nullptr;
        QPointer<MemTable> memory;
    };

    sqlite3* db = nullptr;
    QString folder;
    DbfFile::Ownership ownership = DbfFile::Ownership::Own;  // of the folder's files
    quint64 generation = 0;                                  // grows when every table is dropped (reconnect)
    std::map<QString, Attached> attached;                    // by lower-case name
    std::map<QString, Alias> aliases;                        // by lower-case alias
    std::map<QString, std::weak_ptr<DbfSource>> files;       // by canonical path
    // What is kept of each file between statements (DbfLookups), by
    // canonical path: the engine's statements and plain ones share it.
    std::map<QString, std::shared_ptr<DbfLookups>> kept;
    std::int64_t plainRecordsRead = 0;  // by plain statements
    // The files of the folder the plain statements read, by the table name
    // as spelled: found once per folder, not at every statement.
    struct PlainTable {
        QString path;
        DbfFile::RealPath real;
    };
    std::map<QString, PlainTable> plainTables;
    // Where plain statements keep their rows' records, kept over loads.
    std::shared_ptr<plainselect::RecordRoom> recordRoom = std::make_shared<plainselect::RecordRoom>();
    // What each declaration the engine may hold stands for, by the number
    // it was declared with: the modules connect a table by its number at its
    // declaration and again whenever the engine reads its schema afresh (a
    // rollback of a transaction that declared or dropped a table). One that
    // was dropped goes once no transaction can bring it back.
    struct Declared {
        QString name;
        std::shared_ptr<DbfSource> dbf;
        QPointer<MemTable> memory;
    };
    std::map<int, Declared> declared;
    int nextId = 1;
    bool declaredInTransaction = false;  // a declaration made or dropped in the open transaction
    bool rolledBack = false;             // a transaction was rolled back (the engine's hook)
    QList<SqlQuery*> queries;
    std::function<bool(const QString&)> isScratch;  // setScratchTables()
    QStringList* collecting = nullptr;              // the tables of the statement being prepared
    QStringList* collectingWritten = nullptr;       // those of them it writes
    // The files whose lock the running statement, or the open transaction,
    // holds: taken before a writing statement reads, let go when no
    // transaction is open any more.
    std::vector<std::shared_ptr<DbfSource>> locked;
    bool ownTables = false;   // a table or view of the engine's own may exist
    QStringList blankAsNull;  // numeric fields whose blanks the query being run reads as NULL
    // The value a field refused in the statement being run, told by the
    // module's write (its SQL error carries only the text).
    std::optional<FieldRefusal> refused;
    // A read of the statement being run that found a table or its memo file
    // damaged, told by the module: the failure names that file alone.
    std::optional<DbfError> damaged;

    Private();
    ~Private();

    // Prepares one statement, attaching the tables it names (`written`: the
    // ones it inserts into, updates or deletes from); the text SQLite ran is
    // left in `sql`. Null for a text with nothing to run.
    sqlite3_stmt* prepare(QString& sql, QStringList& tables, QStringList& written);
    // Checks the statement's tables against their files, and takes the
    // locks of those it writes.
    void beginStatement(const QStringList& tables, const QStringList& written);
    // After a statement ended (or was given up): the locks go once no
    // transaction holds them.
    void endStatement();
    // After a rollback that took back declarations: the engine forgot those
    // the transaction made and brought back those it dropped; every
    // declaration goes, and each table is declared anew at its next use.
    void forgetDeclarations();
    void releaseLocks();
    // A failed statement's error naming its tables; a value a field refused
    // rides in it (DbfError::refusal) for the window that names the field.
    DataError error(const QString& message, const QStringList& tables, const FieldRefusal* refusal = nullptr) const;
    // A failure of the dBase engine during a statement: damage told by the
    // damaged file alone (never by the statement's other tables, a staged
    // copy among them), anything else as error() tells it.
    DataError failure(const DbfError& e, const QStringList& tables) const;
    // The tables a statement's text names that the connection can read (held
    // already, given under an alias, or a file of the folder), in the order
    // of the text: what a statement the engine refused before it looked at
    // its tables is named by.
    QStringList tablesNamedIn(const QString& text) const;

    // Reads a plain statement's table of the folder straight into `rows`;
    // false when the engine must run it (an alias or a table of the engine,
    // a missing or unreadable file, a name that is no field, a table with
    // changes the open transaction staged).
    bool readPlain(const plainselect::Statement& statement, const plainselect::Parameters& parameters, MemTable& rows);
    // Whether the open transaction staged changes in the file: a plain
    // statement, which reads the file alone, leaves it to the engine.
    bool stagedIn(const DbfFile::RealPath& real) const;
    // Runs a plain copy between two files of the folder that the statement
    // has begun on, and writes it (db/PlainCopy.h): the rows written, or
    // nothing when the engine must run it (a transaction is open, a query
    // reads blanks as NULL, a table is an alias or the copy is not plain).
    // Throws DataError as the engine's statement would, nothing written.
    std::optional<int> copyPlain(const plainselect::Copy& copy, const std::vector<sqlite3_value*>& constants,
                                 const plainselect::Parameters& parameters, const QStringList& tables);
    // Told of each statement run without the engine: the statement, its
    // values bound, and the nanoseconds it took (setPlainTrace()).
    std::function<void(sqlite3_stmt*, qint64)> plainTrace;

    std::shared_ptr<DbfLookups> keptOf(const QString& canonicalPath);
    void attach(const QString& name);
    void declare(const QString& name, Attached& entry);
    void detach(const QString& lowerName);
    // Drops the table's declaration from the engine (an attached name's, or
    // one to be declared anew).
    void dropDeclaration(const QString& name, int id);
    void detachAll();
    void run(const QString& sql);
    // The authorizer: notes the tables a statement reads or writes.
    static int collectTables(void* data, int action, const char* table, const char*, const char*, const char*);
};
