#pragma once

#include "db/SqlText.h"

#include <QString>

#include <vector>

// Where a statement's texts meet the columns of its tables: each string
// literal and each occurrence of a ":name" parameter beside a comparison
// (=, <>, <, >, LIKE, GLOB, BETWEEN ... AND, an IN list, a simple CASE's
// WHEN, [NOT] IN a sub-query's column), with the columns of what it is
// compared with, each placed in the query it lies in. A caller that knows the tables' fields then tells
// whose column each is, and so the code page the text is to be compared
// in: one statement may join tables of two pages. An UPDATE's assignments
// and the values an INSERT writes are no comparisons.
namespace sqltext {

// A column as the text names it: "b.NAZ" (table "b") or "NAZ".
struct ColumnMention {
    QString table;
    QString column;
    int scope = -1;
};

// A table of a query (its FROM, or what an UPDATE or DELETE changes), as
// the text names it: unquoted, and the alias given to it, if any. A
// sub-query in the FROM, and a table the statement's WITH makes (without a
// list of its columns' names), have their columns from `queries`: the
// SELECTs that make it, more than one for a compound one. A sub-query has
// no name.
struct NamedTable {
    QString name;
    QString alias;
    std::vector<int> queries;
};

// A column of a SELECT's result: its name (the alias, or the column's own
// name for a column alone) and the columns of its expression; or all the
// columns of its tables ("*"), or of one of them ("b.*": `allOf` "b").
struct OutputColumn {
    QString name;
    std::vector<ColumnMention> mentions;
    bool all = false;
    QString allOf;
};

// One query: a SELECT, a sub-query, or the UPDATE or DELETE itself. A
// column named in it is looked for in its tables, then in those of the
// query it lies in (`parent`, -1 for none), and so on outwards. A SELECT
// has the columns of its result.
struct QueryScope {
    std::vector<NamedTable> tables;
    int parent = -1;
    std::vector<OutputColumn> columns;
};

struct ComparedText {
    Token token;  // a String or a Parameter
    // The columns of what it is compared with (those of a function's
    // arguments too); none for a value without columns.
    std::vector<ColumnMention> columns;
};

struct ComparedTexts {
    std::vector<QueryScope> scopes;
    std::vector<ComparedText> texts;  // in the order of the text
};

ComparedTexts comparedTexts(const QString& text);

}  // namespace sqltext
