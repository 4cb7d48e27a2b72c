#pragma once

#include "core/MemTable.h"
#include "dbf/DbfError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// The data module's routines over SQL statements: loading a query into a
// memory table, testing a query for rows, reconnecting with open queries and
// local SQL with parameters. The statements themselves belong to the SQL
// layer (src/db), which implements the two interfaces below.

// A failed statement. The message names the statement's tables; when a table
// of the statement has no file, missingTable() is its name as the statement
// writes it.
class DataError : public DbfError {
public:
    explicit DataError(const QString& message, const QString& missingTable = {})
        : DbfError(message), m_missingTable(missingTable)
    {
    }
    const QString& missingTable() const { return m_missingTable; }

private:
    QString m_missingTable;
};

// A statement of a connection with named parameters (":name" in its text).
// An open query holds its whole result as a memory table.
class DataQuery {
public:
    virtual ~DataQuery() = default;

    virtual QString sql() const = 0;
    virtual void setSql(const QString& text) = 0;
    // The parameters the text names, in order of first appearance.
    virtual QStringList parameterNames() const = 0;
    // Names match without regard to letter case.
    virtual bool hasParameter(const QString& name) const = 0;
    virtual void setParameter(const QString& name, const QVariant& value) = 0;
    virtual QVariant parameter(const QString& name) const = 0;

    // Runs a statement that yields rows; throws DataError.
    virtual void open() = 0;
    // Runs a statement that changes tables; the number of rows changed.
    virtual int execute() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The rows of the open query (empty when closed); its current row is the
    // query's current row.
    virtual MemTable& rows() = 0;

    // A new query on the same connection.
    virtual std::unique_ptr<DataQuery> newQuery() const = 0;
};

class DataConnection {
public:
    virtual ~DataConnection() = default;
    // Every query made on the connection, in the order they were made.
    virtual QList<DataQuery*> queries() const = 0;
    // Closes and opens the connection: every table is read afresh.
    virtual void reconnect() = 0;
};

// Replaces the contents of a memory table with a query's result. `names` are
// parameter names separated by ";" (a trailing ";" allowed); `values` is one
// value for every name or a QVariantList with one value per name; an invalid
// QVariant with no names means no parameters. Names the query lacks are
// skipped. On failure a message is shown (a missing table: "Файл ... не
// знайдено!" with the hint about the NDI folder), the memory table keeps its
// rows and the result is false.
bool LoadQueryToMem(DataQuery& query, MemTable& memTable, const QString& names, const QVariant& values);
bool LoadQueryToMemNoParams(DataQuery& query, MemTable& memTable);

// Blanks the lines of the query's text before its first line that holds
// "SELECT" (for good), runs it and tells whether it yields no rows.
// Throws DataError.
bool QueryIsEmpty(DataQuery& query);
// Runs the query's text from its first "SELECT" on, with its parameters, on a
// new query: true when the first column of the first row is not empty (a SUM
// over no rows is empty). Throws DataError.
bool QueryHasData(DataQuery& query);

// Closes and reopens a connection. Open queries that select from `fileName`
// (a table file replaced on disk) stay closed; the other open queries are run
// again with their parameters and put back on their current row.
void ReopenConnection(DataConnection& connection, const QString& fileName);

// Local SQL with parameters whose types come from their values
// (ParamTypeOfVariant). False on any failure, with no message; the reason
// goes to `error` when given.
bool RunXQuery(DataQuery& xquery, const QString& sqlText, const QString& names, const QVariant& values,
               QString* error = nullptr);
bool RunXQuerySql(DataQuery& xquery, const QString& sqlText, QString* error = nullptr);
bool ExecXQuery(DataQuery& xquery, const QString& sqlText, const QString& names, const QVariant& values,
                QString* error = nullptr);

enum class ParamType { Integer, Float, Date, Text };

// Integer when the value is a whole number (or text that reads as one without
// change, so "0012" stays text), otherwise Float for other numbers, Date for
// dates (and text in the form dd.MM.yyyy), otherwise Text.
ParamType ParamTypeOfVariant(const QVariant& value);
// The value converted to the type.
QVariant ParamValueOfType(const QVariant& value, ParamType type);
