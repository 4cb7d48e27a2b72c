#pragma once

#include "db/MemTable.h"
#include "db/PlainSelect.h"
#include "dbf/CodePage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <optional>
#include <set>
#include <vector>

struct sqlite3_stmt;
struct sqlite3_value;
class SqlConnection;
class TextPages;
namespace sqltext {
struct ComparedTexts;
}

// A parameter's value as a statement binds it: null, an integer (a bool as
// 1 or 0), a real, text or bytes. A date binds by its day as 'yyyy-mm-dd'
// text, so that it compares with D fields by day; an invalid date is null;
// any other value binds as its text.
struct BoundValue {
    enum Kind { Null, Integer, Real, Text, Bytes };
    Kind kind = Null;
    qint64 integer = 0;
    double real = 0;
    QString text;
    QByteArray bytes;
};
BoundValue BoundValueOf(const QVariant& value);
// True for text in that form of a date ('yyyy-mm-dd'), as D columns also read.
bool IsDayText(const QString& text);

// One prepared statement of a connection. Preparing attaches the tables the
// statement names; the first step() checks them against their files and
// locks those it writes until it ends. Values are always bound, never
// written into the text.
class SqlStatement {
public:
    // Prepares the text; throws DataError. A text that is only "SET NULL
    // OFF" prepares to a statement that does nothing.
    SqlStatement(SqlConnection& connection, const QString& sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // A text the statement compares with a table's column, written in it or
    // bound to a parameter, is compared as that table stores it
    // (codepage::nearest): "«Дар»" finds the "\"Дар\"" a cp866 table holds,
    // and the "«Дар»" a cp1251 table of the same statement holds.

    // The tables the statement reads or writes, as it names them.
    const QStringList& tables() const { return m_tables; }
    // The text SQLite runs (bare file names quoted, column lists added).
    const QString& preparedSql() const { return m_sql; }

    // Binds every parameter of that name (":name", letter case ignored).
    // Dates bind as 'yyyy-mm-dd', so they compare with D fields by day; a
    // date set against a field of a dBase table that holds no dates
    // (another program made a D field text) would match nothing, so the
    // first step() refuses the statement, naming the file and the field.
    // So it does where a number, bound or written in the statement, is set
    // against a field that holds texts (another program made an N field
    // text): compared as a text, " 1" would not be 1 nor " 99.00" less than
    // "100.00". A text set against a number field (a code typed as text)
    // compares as the number it holds and goes as written.
    void bind(const QString& name, const QVariant& value);
    void clearBindings();

    // Runs to the next row: true when there is one. Throws DataError.
    bool step();
    // Back to the start, keeping the bindings.
    void reset();
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;

    int columnCount() const;
    QString columnName(int column) const;
    // The declared type of a column that is a table column, else empty.
    QString columnDeclaredType(int column) const;
    // The dBase table, as the statement names it, whose field a column is;
    // empty for an expression or a memory table's column.
    QString columnTable(int column) const;
    // The value of a column of the current row: qlonglong, double, QString,
    // QByteArray, or an invalid QVariant for NULL.
    QVariant value(int column) const;

    sqlite3_stmt* handle() const { return m_stmt; }

    // Whether the statement is one SELECT (or WITH ... SELECT) that gives
    // rows and changes, attaches or sets nothing.
    bool readsOnly() const;

    // The memory-table field a declared type stands for (CHAR(n), NUMERIC(n),
    // NUMERIC(n,d), FLOAT(n,d), DATE, BOOLEAN, TEXT); Variant when none.
    static MemField fieldOfType(const QString& name, const QString& declaredType);

private:
    // The statement has ended (or is given up): its locks may go.
    void finish();
    // Maps each text of its conditions, written in it, as the table of the
    // column it is compared with stores it (preparing it again when one
    // changes), and notes how the parameters' bound texts go the same way.
    // Throws DataError where a function gives back a text of the statement
    // that it compares with a cp866 table's text (replace('x І', NAZ, 'y')):
    // it cannot be compared in that form without coming back in it.
    void mapConditionTexts();
    // Where texts of a cp866 table meet those of a cp1251 or a memory table
    // (a join, IN a sub-query, a compound query, a grouping over one),
    // compares them as the cp866 tables store them (preparing it again;
    // db/TextPages.h); a statement of one page goes as written. Throws
    // DataError for what cannot be compared so (a join by a shared column
    // of both, USING or NATURAL; see comparedAcrossPages), and for a table
    // or view the engine holds itself read beside a cp866 table.
    void compareAcrossPages();
    // Notes the fields of dBase tables each parameter is set against alone
    // ("DA BETWEEN :stDA AND :finDA"), and those a number written in the
    // statement is ("S > 0"), for requireFieldKinds().
    void noteComparedFields(const sqltext::ComparedTexts& compared, const TextPages& pages);
    // Throws DataError where a parameter bound with a date is set against a
    // field that, as its table stands now, is no D field, or a number (bound
    // or written) against one that holds texts.
    void requireFieldKinds() const;

    SqlConnection& m_connection;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
    QStringList m_tables;
    // Those it inserts into, updates or deletes from: each is locked from the
    // statement's first step to its end (in a transaction, to the
    // transaction's end), so no other writer changes a record between the
    // statement's read of it and its write.
    QStringList m_written;
    bool m_started = false;
    // A plain copy of one file's records into another, run without the
    // engine where it can be (db/PlainCopy.h), with the values it is bound
    // with; the rows it wrote, or -1 when the engine ran the statement.
    std::optional<plainselect::Copy> m_copy;
    std::map<QString, QVariant> m_bound;  // by lower-case name
    // The parameters of its conditions, by lower-case name: each name it is
    // bound under and the page its text is compared in there (none: a
    // memory table's, as given), and whether it is set in order against a
    // cp866 table's texts. A parameter compared in two ways, or also
    // written, goes by a name for each (mapConditionTexts).
    struct BoundForm {
        QString name;
        std::optional<TextCodec> codec;
        bool ordered = false;
    };
    std::map<QString, std::vector<BoundForm>> m_parameterPages;
    // The fields of dBase tables each parameter is set against alone, by
    // its lower-case name: the table as the statement names it, the field,
    // and whether compared by their characters (LIKE, GLOB, instr()), as a
    // number set against texts is meant to be.
    struct ComparedField {
        QString table;
        QString field;
        bool byCharacters = false;
    };
    std::map<QString, std::vector<ComparedField>> m_parameterFields;
    std::vector<ComparedField> m_numberFields;  // those a number written in the statement is set against
    std::set<QString> m_boundDates;             // the parameters bound with a date, by lower-case name
    std::set<QString> m_boundNumbers;           // those bound with a number, by lower-case name
    int m_copied = -1;

    // Runs the plain copy once the statement has begun; false when the
    // engine must run it.
    bool copyPlain(const std::vector<sqlite3_value*>& constants);
    // The values of the copy's constants as the engine gives them, each to
    // be freed with sqlite3_value_free; false when one cannot be had.
    bool copyConstants(std::vector<sqlite3_value*>& values);
};
