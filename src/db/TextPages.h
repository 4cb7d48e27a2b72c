#pragma once

#include "db/ComparedTexts.h"
#include "dbf/CodePage.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The code page each text of a statement is compared in, and where texts
// of the two pages meet in one statement, the statement's text rewritten so
// that they compare by their letters. A cp866 table keeps І, і as the Latin
// I, i, Ґ, ґ as Г, г and « » as ", where a cp1251 table, and the program's
// own memory tables, keep them as typed.

// How a text compared with a column goes: as given (a memory table's
// column), or as a table of that code page stores it.
enum class TextPage { AsGiven, Cp866, Cp1251 };

TextPage pageOf(TextCodec codec);
std::optional<TextCodec> codecOf(TextPage page);

// The page each compared text of a statement meets: that of the table
// whose column it is compared with, the column found by its table's name
// or alias, or by its name among the tables of its query and then of the
// queries around it; a column of a sub-query in the FROM or of a table of
// the WITH by the columns its result's column is made of. A text whose
// columns cannot be told (none at all, columns of two pages, a sub-query's
// column made of nothing named) goes by the statement's tables: cp866 when
// it names a table of that page, else cp1251 when it names a file, else as
// given.
class TextPages {
public:
    // `tablePage`: the page of a table the statement names, nothing for a
    // name that is none (or a file that cannot be read: the statement's
    // first step reports it); `fieldOf`: whether that table has a column,
    // and whether it holds text (a memory table's column may); `fieldsOf`:
    // the names of its columns in their order.
    using TablePage = std::function<std::optional<TextPage>(const QString& table)>;
    enum class Field { None, Text, Other };
    using FieldOf = std::function<Field(const QString& table, const QString& column)>;
    using FieldsOf = std::function<QStringList(const QString& table)>;

    TextPages(TablePage tablePage, FieldOf fieldOf, FieldsOf fieldsOf, const QStringList& tables,
              const std::vector<sqltext::QueryScope>& scopes);

    TextPage of(const sqltext::ComparedText& text) const;

    // The pages the texts of an expression of these columns may come from
    // (a column of a compound sub-query's result from each of its SELECTs;
    // a column of numbers or dates from none), and Untold where a column's
    // cannot be told.
    enum Pages : unsigned { None = 0, Dos = 1, Windows = 2, Given = 4, Untold = 8 };
    unsigned pagesOf(const std::vector<sqltext::ColumnMention>& columns) const;
    // Those of the texts of the statement's tables.
    unsigned tablePages() const { return m_tablePages; }
    // Those of the tables the SELECTs read their rows from: their own, and
    // those of their sub-queries in the FROM in turn.
    unsigned pagesOfRows(const std::vector<int>& queries) const { return pagesOfRows(queries, 0); }
    // Those of a table's column; None when it has no such column.
    unsigned pagesOfTableColumn(const sqltext::NamedTable& table, const QString& column) const;
    // The names of a table's columns in their order; none when they cannot
    // be told.
    QStringList columnsOf(const sqltext::NamedTable& table) const;
    // The table of the statement a column is a field of, as the statement
    // names it: found as pagesOf() finds it; empty for a column of a
    // sub-query in the FROM or of a table of the WITH, and for one not found.
    QString tableOf(const sqltext::ColumnMention& column) const;

    // A column of a SELECT's result, a "*" or "b.*" spelt out as the
    // columns of the tables it stands for: its name, the pages of its
    // texts, the written column it comes from (its place in the SELECT's
    // list), and the name or alias of its table where a "*" covers several.
    struct ResultColumn {
        QString name;
        unsigned pages = None;
        std::size_t written = 0;
        QString table;
    };
    // Those of the SELECT; nothing when a "*" cannot be spelt out.
    std::optional<std::vector<ResultColumn>> resultOf(int query) const { return resultOf(query, 0); }

private:
    std::optional<std::vector<ResultColumn>> resultOf(int query, int depth) const;
    unsigned pagesOfRows(const std::vector<int>& queries, int depth) const;
    unsigned pagesOfColumns(const std::vector<sqltext::ColumnMention>& columns, int depth) const;
    unsigned pagesOfResult(const sqltext::NamedTable& table, const QString& name, int depth) const;
    unsigned pagesOfCompound(const std::vector<int>& queries, const QString& name, int depth) const;
    unsigned pagesAtPlace(const std::vector<int>& queries, std::size_t place, int depth) const;
    bool holds(const sqltext::NamedTable& table, const QString& column, int depth) const;
    unsigned pagesOfColumn(const sqltext::ColumnMention& column, int depth = 0) const;

    TablePage m_tablePage;
    FieldOf m_fieldOf;
    FieldsOf m_fieldsOf;
    const std::vector<sqltext::QueryScope>& m_scopes;
    TextPage m_fallback = TextPage::AsGiven;
    unsigned m_tablePages = None;
    // The SELECTs whose result is being read, inner last: one met again is
    // a recursive table of the WITH reading its own rows.
    mutable std::vector<int> m_reading;
};

// Where texts of a cp866 table meet those of a cp1251 or a memory table,
// compares them as the cp866 tables store them: the other side of a
// comparison, and a text written in the statement set against it, is
// handed to the cp866() function (such a text set in order to cp866order(),
// which gives it the form a one-page statement gives it), and so is a
// compound query's column of both set in order against such a text; a
// compound query's column of both, an
// expression the query groups, sorts or picks by, or the first argument of
// min(), max() of several and nullif() is given the collation DBFTEXT866;
// each row keeps its own text. Refused (`refused` tells why): a join by a
// shared column of both, replace() or trim() of a cp866 text in a cp1251
// one (which would give the cp1251 text in the cp866 form), a compound
// query over tables of both pages whose columns cannot be told. A
// statement where no such texts meet comes back as written.
struct CrossPageText {
    QString sql;
    QString refused;
};
CrossPageText comparedAcrossPages(const QString& sql, const sqltext::ComparedTexts& compared, const TextPages& pages);
