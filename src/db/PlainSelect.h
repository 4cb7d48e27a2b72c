#pragma once

#include "db/DbfLookup.h"
#include "dbf/CodePage.h"
#include "dbf/DbfField.h"
#include "dbf/LargeBlocks.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

class MemTable;
class DbfFile;

// The plain statements that load a whole dictionary or a register, read
// straight from the table's records without the SQL engine:
//
//     SELECT * | column [AS name], ... FROM table
//         [WHERE term AND term ...] [ORDER BY column [ASC | DESC], ...]
//         [LIMIT number]
//
// where a term is a test or tests joined by OR in parentheses (or the whole
// condition tests joined by OR alone). A test
// compares a column with a value, a literal or a ":parameter" (=, ==, <>,
// !=, <, <=, >, >=, and BETWEEN outside parentheses: a number with an N, F
// or L column, text with a C column, a date's 'yyyy-mm-dd' with a D column),
// is "column IS [NOT] NULL", or matches text with LIKE: a C column, or
// alltrim(), trim() and str() of a column. A selected column may be the
// record's number under a name of its own, "rowid AS name" (the engine's
// numbering, from 0), unless the table has a field named rowid. The rows are exactly those the engine gives: the same
// columns, names, kinds and values, deleted records left out, text compared
// and ordered by the program's text order, ties in the order of the file.
// Anything else (other expressions, joins, an unknown column, a value of
// another kind) is not a plain statement, and the engine runs it.
namespace plainselect {

struct Column {
    QString field;  // empty for "*"
    QString alias;
};

// A column, or functions of it, innermost first: alltrim(str(KPK)).
struct Operand {
    enum Function { Str, Alltrim, Trim };
    struct Call {
        Function function;
        int width = 10;  // str()
        int decimals = 0;
    };
    QString field;
    std::vector<Call> calls;
};

struct Test {
    enum Op { Eq, Ne, Lt, Le, Gt, Ge, IsNull, NotNull, Like };
    enum Literal { None, Null, Integer, Real, Text };
    Operand operand;
    Op op = Eq;
    Literal literal = None;
    std::int64_t integer = 0;
    double real = 0;
    QString text;
    QString parameter;  // the value is the parameter's, when named
    // A group "(test OR test ...)", which holds when one of them does; the
    // members above are then unused.
    std::vector<Test> anyOf;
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
    std::int64_t limit = -1;  // no more rows than this; negative: no limit
};

// The statement, when the text (as the engine would run it: "SET NULL OFF"
// dropped, bare file names quoted) is a plain one.
std::optional<Statement> parse(const QString& sql);

// A plain copy of a table's records into another table:
//
//     INSERT INTO table [(column, ...)] SELECT item, ... FROM table
//         [WHERE term AND term ...]
//
// where an item is "*" (every field of the table), a field of the table or a
// constant (a number, text in single quotes, a ":parameter", NULL), and the
// terms are those of a plain SELECT. A grouped copy ends in
//
//         GROUP BY field, ... ORDER BY the same fields
//
// and its items are fields grouped by, MAX(field) and the sum in kopecks
// SUM(ROUND(field * 100)) / 100.0. A distinct copy is
//
//     INSERT INTO table [(column, ...)] SELECT DISTINCT item, ... FROM table
//         [WHERE term AND term ...] ORDER BY 1, 2, ...
//
// its items fields or a field cut to whole multiples, INT(field / n) * n,
// and ordered by every item in its place (by number, or a field's name).
struct Copy {
    enum class Aggregate { None, Max, KopeckSum };
    struct Item {
        bool all = false;                       // "*",
        QString field;                          // a field of the source,
        QString constant;                       // or a constant, as written
        Aggregate aggregate = Aggregate::None;  // of the field
        std::int64_t multiple = 0;              // INT(field / multiple) * multiple, when not 0
    };
    QString target;         // as the statement names it
    QStringList columns;    // empty: the target's fields in their order
    bool distinct = false;  // one record per distinct row of the items, in their order
    std::vector<Item> items;
    QString source;
    std::vector<Test> tests;
    QStringList groupBy;  // empty: a copy record for record
};
std::optional<Copy> parseCopy(const QString& sql);

// The field of that name, letter case ignored as the engine ignores it;
// -1 when there is none.
int fieldNamed(const DbfFields& fields, QStringView name);

// The value of a parameter as the statement is run; an invalid QVariant
// for one that is not set.
using Parameters = std::function<QVariant(const QString& name)>;

// The tests of a statement with their fields found in a file and their
// values known: whether a record passes them all, decided on its bytes as
// the engine decides it.
class RecordFilter {
public:
    // Nothing when a test must be left to the engine (an unknown field, a
    // value of another kind). The fields must outlive the filter.
    static std::optional<RecordFilter> bind(const std::vector<Test>& tests, const DbfFields& fields,
                                            const Parameters& parameters, TextCodec codec);
    RecordFilter(RecordFilter&&) noexcept;
    RecordFilter& operator=(RecordFilter&&) noexcept;
    ~RecordFilter();

    bool passes(const char* record);

    // A text equality every record that passes meets (a C column equal to
    // text): its field and the bytes the field then holds without trailing
    // blanks. Nothing when no test is one.
    struct Equality {
        const DbfField* field;
        std::string_view bytes;
    };
    std::optional<Equality> textEquality() const;
    // The fields the tests read, in the order of the file.
    std::vector<int> testedFields(const DbfFields& fields) const;

private:
    struct Bound;
    RecordFilter();
    std::unique_ptr<Bound> m_bound;
};

// The file's look-up by a field (DbfLookups) holding the bytes of the fields
// tested, or null when there is none; one made now shows every block of
// records it reads to `seen`, with the block's candidates for its key
// (DbfLookup::build).
using LookupFor = std::function<std::shared_ptr<const DbfLookup>(int field, const std::vector<int>& tested,
                                                                 const DbfLookup::Seen& seen)>;

// The room the records of plain reads are kept in, kept over one
// connection's reads: a register loaded again reads its rows into the room
// the load before handed back, instead of memory asked for afresh, whose
// pages cost most at their first touch. Rows hold their room while they
// live and hand it back when they go (to a room that still exists). At most
// two rooms wait (the rows shown and the rows that replace them), none
// larger than kMostKeptBytes.
class RecordRoom {
public:
    static constexpr std::size_t kMostKeptBytes = std::size_t(16) << 20;
    using Block = LargeBytes;
    // The larger waiting room when it holds at least `bytes`, else an empty
    // block.
    Block take(std::size_t bytes);
    void giveBack(Block block);

private:
    std::mutex m_mutex;
    std::vector<Block> m_waiting;
};

// Reads the file's records into `rows` as the statement selects them; false
// (and `rows` untouched) when a name of the statement is no field of the
// file or a value is not of a kind decided here. A text equality is
// answered from the file's look-up by its field, when `lookupFor` gives one
// and it singles out few records. The records are kept in a room of `room`
// when it has one that fits, and their room goes back to it when the rows
// go. Throws DbfError when the file cannot be read.
bool run(const Statement& statement, const DbfFile& file, const Parameters& parameters, MemTable& rows,
         const LookupFor& lookupFor = {}, const std::shared_ptr<RecordRoom>& room = {});

}  // namespace plainselect
