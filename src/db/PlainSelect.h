#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class MemTable;
class DbfFile;

// The plain statements that load a whole dictionary, read straight from the
// table's records without the SQL engine:
//
//     SELECT * | column [AS name], ... FROM table
//         [WHERE test AND test ...] [ORDER BY column [ASC | DESC], ...]
//
// where a test compares a column with a literal (=, ==, <>, !=, <, <=, >, >=:
// a number with an N, F or L column, text in quotes with a C column), is
// "column IS [NOT] NULL", or "column LIKE 'pattern'" on a C column. The rows
// are exactly those the engine gives: the same columns, names, kinds and
// values, deleted records left out, text compared and ordered by the
// program's text order, ties in the order of the file. Anything else (other
// expressions, parameters, joins, an unknown column) is not a plain
// statement, and the engine runs it.
namespace plainselect {

struct Column {
    QString field;  // empty for "*"
    QString alias;
};

struct Test {
    enum Op { Eq, Ne, Lt, Le, Gt, Ge, IsNull, NotNull, Like };
    enum Literal { None, Integer, Real, Text };
    QString field;
    Op op = Eq;
    Literal literal = None;
    std::int64_t integer = 0;
    double real = 0;
    QString text;
};

struct OrderKey {
    QString name;  // a column's alias or a field
    bool ascending = true;
};

struct Statement {
    QString table;  // as the statement names it
    std::vector<Column> columns;
    std::vector<Test> tests;
    std::vector<OrderKey> order;
};

// The statement, when the text (as the engine would run it: "SET NULL OFF"
// dropped, bare file names quoted) is a plain one.
std::optional<Statement> parse(const QString& sql);

// Reads the file's records into `rows` as the statement selects them; false
// (and `rows` untouched) when a name of the statement is no field of the
// file. Throws DbfError when the file cannot be read.
bool run(const Statement& statement, const DbfFile& file, MemTable& rows);

}  // namespace plainselect
