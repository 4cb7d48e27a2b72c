#pragma once

#include "db/SqlText.h"

#include <QString>
#include <QStringList>

#include <vector>

// Where a statement's texts meet the columns of its tables: each string
// literal and each occurrence of a ":name" parameter beside a comparison
// (=, <>, <, >, LIKE, GLOB, BETWEEN ... AND, an IN list, a simple CASE's
// WHEN, [NOT] IN a sub-query's column), or inside what one compares (what
// IS compares, a function's argument, a part of a concatenation, the
// texts instr(), like(), glob(), replace(), trim() and nullif() search or
// compare), with the columns of what it is compared with, each placed in
// the query it lies in. A caller that knows the tables' fields then tells
// whose column each is, and so the code page the text is to be compared
// in: one statement may join tables of two pages. An UPDATE's assignments
// and the values an INSERT writes are no comparisons. The expressions
// compared with each other, and the SELECTs of each compound query, are
// found too: where columns of the two pages meet.
namespace sqltext {

// A column as the text names it: "b.NAZ" (table "b") or "NAZ".
struct ColumnMention {
    QString table;
    QString column;
    int scope = -1;
};

// A table of a query (its FROM, or what an UPDATE or DELETE changes), as
// the text names it: unquoted, and the alias given to it, if any. A
// sub-query in the FROM, and a table the statement's WITH makes, have their
// columns from `queries`: the SELECTs that make it, more than one for a
// compound one; a table of the WITH given a list of its columns' names
// (`columns`) names them so, each the result's column of its place. A
// sub-query has no name.
struct NamedTable {
    QString name;
    QString alias;
    std::vector<int> queries;
    QStringList columns;
};

// A column of a SELECT's result: its name (the alias, or the column's own
// name for a column alone) and the columns of its expression; or all the
// columns of its tables ("*"), or of one of them ("b.*": `allOf` "b"),
// standing from `begin` to `end` too.
struct OutputColumn {
    QString name;
    std::vector<ColumnMention> mentions;
    bool all = false;
    QString allOf;
    // Where its expression stands in the text (its alias left out), whether
    // it is a column alone, given an alias, or given a COLLATE.
    qsizetype begin = 0;
    qsizetype end = 0;
    bool alone = false;
    bool aliased = false;
    bool collated = false;
};

// A join by the columns its two sides share: NATURAL, or USING (columns).
// The table joined is the query's table at `table`; those before it are the
// other side.
struct SharedColumnsJoin {
    std::size_t table = 0;
    bool natural = false;
    QStringList columns;
};

// One query: a SELECT, a sub-query, or the UPDATE or DELETE itself. A
// column named in it is looked for in its tables, then in those of the
// query it lies in (`parent`, -1 for none), and so on outwards. A SELECT
// has the columns of its result.
struct QueryScope {
    std::vector<NamedTable> tables;
    int parent = -1;
    std::vector<OutputColumn> columns;
    std::vector<SharedColumnsJoin> sharedJoins;
};

struct ComparedText {
    Token token;  // a String or a Parameter
    // The columns of what it is compared with (those of a function's
    // arguments too); none for a value without columns.
    std::vector<ColumnMention> columns;
    // Inside what is compared rather than beside the comparison: compared
    // as a table stores its texts only where a column of texts is among
    // the columns (a function's argument set against a number is no text
    // of a table).
    bool inside = false;
    // Set against the columns by their order (<, <=, >, >=, BETWEEN), not
    // only for being equal.
    bool ordered = false;
};

// An expression a comparison sets against others, where it stands in the
// text, with its columns (those of a function's arguments too).
struct Operand {
    qsizetype begin = 0;
    qsizetype end = 0;
    std::vector<ColumnMention> columns;
    bool alone = false;     // a column alone, which carries its table's collation
    bool collated = false;  // a COLLATE is written in it or after it
};

// The expressions one comparison sets against each other: the two sides of
// =, <>, <, >, IS, LIKE, GLOB; the three of BETWEEN ... AND; what stands
// before IN and each value of its list, or the first column of each SELECT
// of its sub-query; a simple CASE's operand and the value of one WHEN; the
// first two arguments of instr(), like(), glob(), replace() and trim() of
// two (ltrim(), rtrim()), which look for one text in another by its bytes
// (a character of the second in the first, for trim()). Row values are
// compared member by
// member: "(a, b) = (c, d)" is two comparisons, "(a, b) IN (SELECT c, d
// ...)" sets a against c and b against d, and "(a, b) IN ((c, d), (e, f))"
// a against c and e, b against d and f.
struct Comparison {
    std::vector<Operand> operands;
    // The first operand is what the expression gives (replace()'s and
    // trim()'s text): it cannot be compared in another form without
    // changing the result.
    bool keepsFirst = false;
    // Compares the texts' characters whatever their collation: LIKE, GLOB
    // and the functions.
    bool byCharacters = false;
    // Sets them in order (<, <=, >, >=, BETWEEN), not only equal or not.
    bool ordered = false;
};

struct ComparedTexts {
    std::vector<QueryScope> scopes;
    std::vector<ComparedText> texts;  // in the order of the text
    // Texts and parameters a function compares and gives back too (in
    // replace()'s and trim()'s text, nullif()'s first argument), with the
    // columns they are compared with: compared in another form, what the
    // function gives would change with them.
    std::vector<ComparedText> keptTexts;
    std::vector<Comparison> comparisons;
    // The expressions a query groups, sorts or picks its rows by, which the
    // engine compares with each other: the terms of GROUP BY, ORDER BY and
    // a window's PARTITION BY,
    // the argument of min() and max() and an aggregate's DISTINCT one; and
    // the first argument of min() and max() of several and of nullif(),
    // whose collation compares them all, with the columns of them all.
    std::vector<Operand> sorted;
    // The SELECTs of each compound query (UNION [ALL], INTERSECT, EXCEPT),
    // by their scopes, the first first.
    std::vector<std::vector<int>> compounds;
};

ComparedTexts comparedTexts(const QString& text);

}  // namespace sqltext
