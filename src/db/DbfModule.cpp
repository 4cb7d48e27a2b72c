/*
** The "dbf" virtual-table module: the records of a dBase (.dbf) file as the
** rows of an SQL table, one column per field in field order.
**
** The connection creates one table per name that its statements give a file:
**
**     CREATE VIRTUAL TABLE "Rsk.dbf" USING dbf(7);
**
** where 7 names a DbfSource the connection holds. Then:
**
**   - records with the deletion mark are not rows; DELETE sets the mark and
**     leaves the record in the file;
**   - inside a transaction a statement reads the table as the statements
**     before it left it: their rewritten, deleted and new records, staged
**     until the COMMIT (DbfSource), over the file's;
**   - INSERT appends a record, UPDATE rewrites one in place; a column that a
**     statement leaves out is blank (spaces, 0, an empty date), never NULL;
**     values are written by the field codec, so a number that does not fit
**     its field is an error and nothing of the statement is written;
**   - M fields read as the text their memo file (.dbt, .fpt) keeps;
**   - C fields read without their trailing blanks, N fields as INTEGER (no
**     decimals) or REAL (a blank one as 0, or as NULL where the query being
**     run asks so for the field; a value of more digits than a double gives
**     back as the text of its digits), D fields as 'yyyy-mm-dd' text or NULL
**     when empty.
**
** The scan reads whole records in blocks and decodes only the columns SQLite
** asks for. A statement ordered or grouped by columns of text or numbers
** gets its rows in their order from the module (DbfSortedRows.h), so that
** SQLite does not sort them through the collation. Comparisons of a column
** with a value (=, <, <=, >, >=; for text
** only = under the column's own collation) are handed to xFilter through
** xBestIndex, and xNext tests them on the record bytes, so that rows that
** cannot match are never decoded. The test is exact or lets a row through;
** SQLite checks every row it gets again.
**
** The rowid is the record's number, from 0. "rowid = ?" (and each value of
** "rowid IN (...)", one xFilter call per value) reads that one record
** instead of scanning the table: a register changes or deletes one stored
** row by its record plus its key.
**
** A statement that compares a column with a value again and again (a
** correlated sub-query that looks a name up for every row of a print) gets
** the answer from an index of the table's records by that column, made at
** its second such scan (DbfLookup.h) and kept while the file stays as it
** was (DbfLookups.h): the rows are the scan's, in the same order, at the
** cost of one read of the table instead of one per question.
*/
#include "db/DbfModule.h"

#include "db/DbfLookup.h"
#include "db/DbfSortedRows.h"
#include "db/DbfSource.h"
#include "db/SqlFunctions.h"
#include "db/SqlText.h"
#include "dbf/CodePage.h"
#include "dbf/DbfError.h"
#include "dbf/DbfRecord.h"
#include "dbf/Decimal.h"
#include "dbf/ExactNumber.h"
#include "dbf/MemoFile.h"

#include <sqlite3.h>

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace dbfmodule {
namespace {

struct DbfVtabCursor;

/* One table: the source and the fields it was declared with. */
struct DbfVtab {
    sqlite3_vtab base;
    std::shared_ptr<DbfSource> source;
    const WrittenSources* written = nullptr;  // the connection's, for the commit
    DbfFields fields;
    int recordLength = 0;
    const QStringList* blankAsNull = nullptr;        // the connection's, for the query being run
    std::optional<FieldRefusal>* refused = nullptr;  // the connection's, told what a field refused
    std::vector<DbfVtabCursor*>* cursors = nullptr;  // the connection's scans now open, of every table
    std::optional<DbfError>* damaged = nullptr;      // the connection's, told of a read that found damage
    QByteArray blank;                                // a live record of blanks, every INSERT's start
    std::vector<char> record;                        // the record an INSERT or UPDATE writes
};

/* A constraint tested on the record bytes. */
struct ScanTest {
    enum Kind { Text, Number, Date };
    int field = 0;
    int op = 0;
    Kind kind = Text;
    std::string bytes;     // Text: the value in the file's code page; Date: the value's text
    bool integer = false;  // Number: the kind of `i` / `d`
    std::int64_t i = 0;
    double d = 0;
};

/* One scan. */
struct DbfVtabCursor {
    sqlite3_vtab_cursor base;
    DbfVtab* table = nullptr;
    std::vector<char> block;  // whole records, read in one go
    std::int64_t blockFirst = 0;
    std::int64_t blockCount = 0;
    std::int64_t row = 0;
    std::int64_t end = 0;          // the record count when the scan began
    const char* record = nullptr;  // the current record inside `block`
    std::vector<ScanTest> tests;
    std::string utf8;                       // scratch for decoded text
    std::unique_ptr<DbfSortedRows> sorted;  // a scan in a column's order
    std::size_t sortedAt = 0;
    std::shared_ptr<const DbfLookup> lookup;  // or the candidates of an equality
    const std::uint32_t* candidate = nullptr;
    const std::uint32_t* candidatesEnd = nullptr;
    std::vector<char> candidateRecord;  // read from the file, when the look-up holds none
    std::unique_ptr<MemoFile> memo;     // the table's memo file, opened at the scan's first memo

    const DbfFields& fields() const { return sorted ? sorted->fields() : table->fields; }
};

// The field number that stands for the rowid in idxStr, as SQLite numbers it.
constexpr int kRowidField = -1;

constexpr std::size_t kBlockBytes = 256 * 1024;
const char kOps[] = {SQLITE_INDEX_CONSTRAINT_EQ, SQLITE_INDEX_CONSTRAINT_GT, SQLITE_INDEX_CONSTRAINT_LE,
                     SQLITE_INDEX_CONSTRAINT_LT, SQLITE_INDEX_CONSTRAINT_GE};

bool usableOp(int op)
{
    return std::memchr(kOps, op, sizeof kOps) != nullptr;
}

void setError(sqlite3_vtab* vtab, const QString& message)
{
    sqlite3_free(vtab->zErrMsg);
    vtab->zErrMsg = sqlite3_mprintf("%s", message.toUtf8().constData());
}

/* A read that failed: the statement's error; damage is noted for the
** connection too, which then names the damaged file alone rather than every
** table of the statement (a staged copy among them). */
int readFailed(DbfVtab* t, const DbfError& e)
{
    if (e.damage() != DbfDamage::None)
        *t->damaged = e;
    setError(&t->base, e.message());
    return SQLITE_ERROR;
}

/* The field's date as 'yyyy-mm-dd', or false when it is empty or not a date. */
bool dateText(const DbfField& field, const char* record, char out[10])
{
    if (dbfvalue::readDay(field, record) < 0)
        return false;
    const char* p = record + field.offset;
    std::memcpy(out, p, 4);
    out[4] = '-';
    std::memcpy(out + 5, p + 4, 2);
    out[7] = '-';
    std::memcpy(out + 8, p + 6, 2);
    return true;
}

int compareBytes(std::string_view a, std::string_view b)
{
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool opHolds(int op, int c)
{
    switch (op) {
    case SQLITE_INDEX_CONSTRAINT_EQ:
        return c == 0;
    case SQLITE_INDEX_CONSTRAINT_GT:
        return c > 0;
    case SQLITE_INDEX_CONSTRAINT_GE:
        return c >= 0;
    case SQLITE_INDEX_CONSTRAINT_LT:
        return c < 0;
    case SQLITE_INDEX_CONSTRAINT_LE:
        return c <= 0;
    default:
        return true;
    }
}

/* Whether the record can satisfy the test: the column's value compared as
** SQLite compares it (false only when it certainly does not). */
bool passes(const DbfVtab* t, const char* record, const ScanTest& test)
{
    const DbfField& f = t->fields[std::size_t(test.field)];
    switch (test.kind) {
    case ScanTest::Text:
        return dbfvalue::rawTrimmed(f, record) == test.bytes;
    case ScanTest::Date: {
        char text[10];
        if (!dateText(f, record, text))
            return false;  // NULL compares to nothing
        return opHolds(test.op, compareBytes(std::string_view(text, 10), test.bytes));
    }
    case ScanTest::Number: {
        std::int64_t units = 0;
        if (!dbfvalue::readNumber(f, record, units))
            return false;
        int c = 0;
        if (f.decimals == 0 && test.integer) {
            c = units < test.i ? -1 : (units > test.i ? 1 : 0);
        } else {
            const double v = f.decimals == 0 ? double(units) : double(units) / double(decimal::pow10(f.decimals));
            const double p = test.integer ? double(test.i) : test.d;
            c = v < p ? -1 : (v > p ? 1 : 0);
        }
        return opHolds(test.op, c);
    }
    }
    return true;
}

QString declaration(const DbfFields& fields)
{
    QStringList columns;
    for (const DbfField& f : fields)
        columns.push_back(sqltext::quoteName(f.name) + QLatin1Char(' ') + columnType(f));
    return QStringLiteral("CREATE TABLE x(") + columns.join(QStringLiteral(", ")) + QLatin1Char(')');
}

/* Lookup of the connection's sources, kept as the module's client data. */
struct ModuleData {
    SourceLookup lookup;
    WrittenSources written;
    const QStringList* blankAsNull;
    std::optional<FieldRefusal>* refused;
    std::optional<DbfError>* damaged;
    std::vector<DbfVtabCursor*> cursors;
};

/*
** xCreate and xConnect: declare the columns of the source's fields.
*/
int dbfConnect(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out, char** err)
{
    auto* data = static_cast<ModuleData*>(aux);
    std::shared_ptr<DbfSource> source = argc > 3 ? data->lookup(std::atoi(argv[3])) : nullptr;
    if (!source) {
        *err = sqlite3_mprintf("dbf: no table source");
        return SQLITE_ERROR;
    }
    auto* t = new DbfVtab();
    try {
        t->source = source;
        t->written = &data->written;
        t->blankAsNull = data->blankAsNull;
        t->refused = data->refused;
        t->cursors = &data->cursors;
        t->damaged = data->damaged;
        t->fields = source->file().fields();
        t->recordLength = source->file().recordLength();
        t->blank = dbfvalue::blankRecord(t->fields, t->recordLength);
    } catch (const DbfError& e) {
        delete t;
        *err = sqlite3_mprintf("%s", e.message().toUtf8().constData());
        return SQLITE_ERROR;
    }
    // Two fields of one name (letter case aside) make no table: say so
    // rather than leave SQLite's bare "vtable constructor failed".
    if (const int repeated = repeatedField(t->fields); repeated >= 0) {
        *err = sqlite3_mprintf("%s", QStringLiteral("Файл %1 пошкоджено: поле %2 описано двічі")
                                         .arg(source->file().path(), t->fields[std::size_t(repeated)].name)
                                         .toUtf8()
                                         .constData());
        delete t;
        return SQLITE_ERROR;
    }
    const int rc = sqlite3_declare_vtab(db, declaration(t->fields).toUtf8().constData());
    if (rc != SQLITE_OK) {
        *err = sqlite3_mprintf("%s", sqlite3_errmsg(db));
        delete t;
        return rc;
    }
    *out = &t->base;
    return SQLITE_OK;
}

/*
** xBestIndex: every comparison the scan can test goes to xFilter; idxStr
** lists them as "field op" pairs, in the order of their arguments, the
** field -1 being the rowid. A rowid equality pins the scan to one record.
*/
int dbfBestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info)
{
    auto* t = reinterpret_cast<DbfVtab*>(vtab);
    std::string plan;
    int argument = 0;
    double rows = 1000;
    try {
        rows = double(std::max<std::int64_t>(1, t->source->file().recordCount()));
    } catch (const DbfError&) {
    }
    double cost = rows;
    bool pinned = false;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (!c.usable || !usableOp(c.op))
            continue;
        if (c.iColumn < 0) {
            // An IN list stays one value per xFilter call: each a record read.
            if (c.op != SQLITE_INDEX_CONSTRAINT_EQ)
                continue;
            info->aConstraintUsage[i].argvIndex = ++argument;
            info->aConstraintUsage[i].omit = 0;  // a value that is no whole number leaves the scan whole
            plan += std::to_string(kRowidField) + ' ' + std::to_string(c.op) + ' ';
            pinned = true;
            continue;
        }
        if (sqlite3_vtab_in(info, i, -1))
            continue;
        const DbfField& f = t->fields[std::size_t(c.iColumn)];
        const bool text = f.type == DbfType::Character;
        if (text
            && (c.op != SQLITE_INDEX_CONSTRAINT_EQ
                || std::strcmp(sqlite3_vtab_collation(info, i), sqlfunctions::kTextCollation) != 0))
            continue;
        if (!text && !f.isNumeric() && f.type != DbfType::Date)
            continue;
        info->aConstraintUsage[i].argvIndex = ++argument;
        info->aConstraintUsage[i].omit = 0;
        plan += std::to_string(c.iColumn) + ' ' + std::to_string(c.op) + ' ';
        const double share = c.op == SQLITE_INDEX_CONSTRAINT_EQ ? 0.1 : 0.5;
        rows *= share;
        cost *= 0.9;  // the scan stays whole, but a tested row costs less
    }
    if (pinned) {
        info->estimatedRows = 1;
        info->estimatedCost = 1;
        info->idxFlags |= SQLITE_INDEX_SCAN_UNIQUE;
    } else {
        info->estimatedRows = sqlite3_int64(std::max(1.0, rows));
        info->estimatedCost = cost;
    }
    // The columns to order or group by, text or numbers (SQLite hands them
    // over only under each column's own collation): the scan gives the rows
    // in their order. Not for a DISTINCT without an order, whose rows SQLite
    // gives in the order they are first met, nor for one record. idxNum 1
    // says so; idxStr begins with the fields the statement uses and the
    // keys, each a field and its direction.
    if (!pinned && info->nOrderBy > 0 && sqlite3_vtab_distinct(info) != 2) {
        std::vector<DbfSortedRows::Key> keys;
        for (int i = 0; i < info->nOrderBy; ++i) {
            const int key = info->aOrderBy[i].iColumn;
            if (key < 0 || !DbfSortedRows::canOrderBy(t->fields[std::size_t(key)])) {
                keys.clear();
                break;
            }
            keys.push_back({key, bool(info->aOrderBy[i].desc)});
        }
        std::int64_t records = 0;
        try {
            records = t->source->recordCount();
        } catch (const DbfError&) {
        }
        if (!keys.empty() && DbfSortedRows::fitsInMemory(t->fields, info->colUsed, keys, records, t->recordLength)) {
            info->orderByConsumed = 1;
            info->idxNum = 1;
            std::string order = std::to_string(info->colUsed);
            for (const DbfSortedRows::Key& key : keys)
                order += ' ' + std::to_string(key.field) + ' ' + (key.descending ? '1' : '0');
            plan = order + "; " + plan;
        }
    }
    if (!plan.empty()) {
        info->idxStr = sqlite3_mprintf("%s", plan.c_str());
        info->needToFreeIdxStr = 1;
    }
    return SQLITE_OK;
}

/*
** xDisconnect and xDestroy: the file stays; only the declaration goes.
*/
int dbfDisconnect(sqlite3_vtab* vtab)
{
    auto* t = reinterpret_cast<DbfVtab*>(vtab);
    sqlite3_free(t->base.zErrMsg);
    delete t;
    return SQLITE_OK;
}

int dbfOpen(sqlite3_vtab* vtab, sqlite3_vtab_cursor** out)
{
    auto* c = new DbfVtabCursor();
    c->table = reinterpret_cast<DbfVtab*>(vtab);
    c->table->cursors->push_back(c);
    *out = &c->base;
    return SQLITE_OK;
}

int dbfClose(sqlite3_vtab_cursor* cursor)
{
    auto* c = reinterpret_cast<DbfVtabCursor*>(cursor);
    std::erase(*c->table->cursors, c);
    delete c;
    return SQLITE_OK;
}

/* Moves to the first live record at or after c->row that passes the tests. */
int seekRow(DbfVtabCursor* c)
{
    DbfVtab* t = c->table;
    const std::size_t length = std::size_t(t->recordLength);
    try {
        for (; c->row < c->end; ++c->row) {
            if (c->row < c->blockFirst || c->row >= c->blockFirst + c->blockCount) {
                const std::int64_t per = std::max<std::int64_t>(1, std::int64_t(kBlockBytes / length));
                c->blockFirst = c->row;
                c->blockCount = std::min(per, c->end - c->row);
                c->block.resize(std::size_t(c->blockCount) * length);
                t->source->readRecords(c->blockFirst, c->blockCount, c->block.data());
            }
            const char* record = c->block.data() + std::size_t(c->row - c->blockFirst) * length;
            if (record[0] == '*')
                continue;
            bool ok = true;
            for (const ScanTest& test : c->tests) {
                if (!passes(t, record, test)) {
                    ok = false;
                    break;
                }
            }
            if (ok) {
                c->record = record;
                return SQLITE_OK;
            }
        }
    } catch (const DbfError& e) {
        return readFailed(t, e);
    }
    c->record = nullptr;
    return SQLITE_OK;
}

/* Moves to the first candidate of the look-up that passes the tests. A
** look-up that does not hold its records has them read from the file,
** which it saw whole and as it is now. Throws DbfError. */
void seekCandidate(DbfVtabCursor* c)
{
    for (; c->candidate != c->candidatesEnd; ++c->candidate) {
        const char* record = c->lookup->record(*c->candidate);
        if (!record) {
            c->candidateRecord.resize(std::size_t(c->table->recordLength));
            c->table->source->file().readRecordsUnchecked(c->lookup->number(*c->candidate), 1,
                                                          c->candidateRecord.data());
            record = c->candidateRecord.data();
        }
        bool ok = true;
        for (const ScanTest& test : c->tests) {
            if (!passes(c->table, record, test)) {
                ok = false;
                break;
            }
        }
        if (ok) {
            c->record = record;
            return;
        }
    }
    c->record = nullptr;
}

/* The look-up key of the value an equality compares with. */
std::uint64_t lookupKey(const ScanTest& test)
{
    if (test.kind == ScanTest::Number)
        return DbfLookup::keyOfNumber(test.integer ? double(test.i) : test.d);
    return DbfLookup::keyOfBytes(test.bytes);
}

/* Answers the scan from a look-up by one of its equalities, once it was
** asked of the table before; false when it scans. A text's equality goes
** first: codes and accounts single out far fewer records than a number
** such as a fund. */
bool lookUp(DbfVtabCursor* c)
{
    std::vector<const ScanTest*> equalities;
    for (const ScanTest& test : c->tests) {
        if (test.op == SQLITE_INDEX_CONSTRAINT_EQ)
            equalities.push_back(&test);
    }
    std::stable_partition(equalities.begin(), equalities.end(),
                          [](const ScanTest* test) { return test->kind == ScanTest::Text; });
    for (const ScanTest* equality : equalities) {
        const ScanTest& test = *equality;
        const std::uint64_t key = lookupKey(test);
        c->lookup = c->table->source->lookupFor(test.field, key);
        if (!c->lookup)
            return false;
        std::tie(c->candidate, c->candidatesEnd) = c->lookup->candidates(key);
        if (!c->lookup->answersFaster(c->candidatesEnd - c->candidate, c->end)) {
            c->lookup.reset();
            return false;
        }
        seekCandidate(c);
        return true;
    }
    return false;
}

/* The value as a whole number: an integer, or a real without a fraction
** (a record number held as a real); none for anything else, which SQLite
** compares itself. */
std::optional<std::int64_t> wholeNumber(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(v);
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        if (d == std::floor(d) && std::fabs(d) < 9.0e18)
            return std::int64_t(d);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

/* Narrows the scan to the one record; two different records leave none. */
void pinRecord(DbfVtabCursor* c, std::int64_t record)
{
    if (record < c->row || record >= c->end) {
        c->end = 0;
        return;
    }
    c->row = record;
    c->end = record + 1;
}

/* Reads every row that passes and puts them in the order of the keys. */
int sortRows(DbfVtabCursor* c, std::uint64_t used, std::vector<DbfSortedRows::Key> keys, TextCodec codec)
{
    auto sorted = std::make_unique<DbfSortedRows>(c->table->fields, used, std::move(keys), codec,
                                                  *c->table->blankAsNull, c->end - c->row);
    for (;;) {
        const int rc = seekRow(c);
        if (rc != SQLITE_OK)
            return rc;
        if (c->row >= c->end)
            break;
        sorted->add(c->record, c->row);
        ++c->row;
    }
    sorted->finish();
    c->sorted = std::move(sorted);
    c->sortedAt = 0;
    c->record = c->sorted->size() > 0 ? c->sorted->row(0) : nullptr;
    return SQLITE_OK;
}

/*
** xFilter: the tests of xBestIndex with their values, then the first row.
*/
int dbfFilter(sqlite3_vtab_cursor* cursor, int idxNum, const char* idxStr, int argc, sqlite3_value** argv)
{
    auto* c = reinterpret_cast<DbfVtabCursor*>(cursor);
    DbfVtab* t = c->table;
    c->sorted.reset();
    c->lookup.reset();
    std::uint64_t used = 0;
    std::vector<DbfSortedRows::Key> keys;
    if (idxNum > 0) {
        char* rest = nullptr;
        used = std::strtoull(idxStr, &rest, 10);
        while (*rest == ' ') {
            DbfSortedRows::Key key;
            key.field = int(std::strtol(rest, &rest, 10));
            key.descending = std::strtol(rest, &rest, 10) == 1;
            keys.push_back(key);
        }
        idxStr = rest + 1;
    }
    // The block read for an earlier call stays: within one statement the
    // file does not change, and an inner loop of a join rescans it often.
    c->tests.clear();
    bool none = false;  // a comparison with NULL holds for no row
    bool pinned = false;
    c->row = 0;
    TextCodec codec = TextCodec::Cp1251;
    try {
        c->end = t->source->recordCount();
        codec = t->source->file().codec();
    } catch (const DbfError& e) {
        return readFailed(t, e);
    }
    const char* p = idxStr;
    for (int k = 0; p && *p && k < argc; ++k) {
        char* next = nullptr;
        ScanTest test;
        test.field = int(std::strtol(p, &next, 10));
        test.op = int(std::strtol(next, &next, 10));
        p = next + 1;
        sqlite3_value* v = argv[k];
        const int type = sqlite3_value_type(v);
        if (type == SQLITE_NULL) {
            none = true;
            continue;
        }
        if (test.field == kRowidField) {
            if (const auto record = wholeNumber(v)) {
                pinRecord(c, *record);
                pinned = true;
            }
            continue;
        }
        const DbfField& f = t->fields[std::size_t(test.field)];
        if (f.type == DbfType::Character) {
            if (type == SQLITE_BLOB)
                continue;
            // A number compares with a text column as its text; it is read
            // from a copy so that SQLite's own value keeps its type.
            sqlite3_value* copy = sqlite3_value_dup(v);
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(copy));
            QString s = QString::fromUtf8(text, sqlite3_value_bytes(copy));
            sqlite3_value_free(copy);
            while (s.endsWith(QLatin1Char(' ')))
                s.chop(1);
            const QByteArray bytes = codepage::encode(codec, s);
            // A value the page holds in no bytes of its own (a cp1251 table's
            // soft hyphen or unassigned 0x98, read from another table or
            // from this one) is left to SQLite: its nearest form would turn
            // away the very record it was read from.
            if (codepage::decode(codec, bytes.constData(), std::size_t(bytes.size())) != s)
                continue;
            test.kind = ScanTest::Text;
            test.bytes.assign(bytes.constData(), std::size_t(bytes.size()));
        } else if (f.type == DbfType::Date) {
            if (type != SQLITE_TEXT)
                continue;
            test.kind = ScanTest::Date;
            test.bytes.assign(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                              std::size_t(sqlite3_value_bytes(v)));
        } else {
            if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
                continue;
            test.kind = ScanTest::Number;
            test.integer = type == SQLITE_INTEGER;
            test.i = sqlite3_value_int64(v);
            test.d = sqlite3_value_double(v);
        }
        c->tests.push_back(std::move(test));
    }
    if (none) {
        c->end = 0;
        return SQLITE_OK;
    }
    if (idxNum > 0) {
        // Rows too many to sort in memory end the statement as the engine's
        // own lack of memory does, never unwinding through the engine.
        try {
            return sortRows(c, used, std::move(keys), codec);
        } catch (const std::bad_alloc&) {
            return SQLITE_NOMEM;
        }
    }
    try {
        // A look-up knows the file alone: what the transaction staged in the
        // table is seen by the scan.
        if (!pinned && !t->source->hasStaged() && lookUp(c))
            return SQLITE_OK;
    } catch (const DbfError& e) {
        return readFailed(t, e);
    }
    return seekRow(c);
}

int dbfNext(sqlite3_vtab_cursor* cursor)
{
    auto* c = reinterpret_cast<DbfVtabCursor*>(cursor);
    if (c->sorted) {
        if (++c->sortedAt < c->sorted->size())
            c->record = c->sorted->row(c->sortedAt);
        return SQLITE_OK;
    }
    if (c->lookup) {
        ++c->candidate;
        try {
            seekCandidate(c);
        } catch (const DbfError& e) {
            return readFailed(c->table, e);
        }
        return SQLITE_OK;
    }
    ++c->row;
    return seekRow(c);
}

int dbfEof(sqlite3_vtab_cursor* cursor)
{
    const auto* c = reinterpret_cast<DbfVtabCursor*>(cursor);
    if (c->lookup)
        return c->candidate == c->candidatesEnd;
    return c->sorted ? c->sortedAt >= c->sorted->size() : c->row >= c->end;
}

/* Whether the field is blank and the query being run reads it as NULL. */
bool readsBlankAsNull(const DbfVtab* t, const DbfField& f, const char* record)
{
    return !t->blankAsNull->isEmpty() && dbfvalue::rawTrimmed(f, record).empty()
           && t->blankAsNull->contains(f.name, Qt::CaseInsensitive);
}

/* A number of more digits than a double gives back (99 999 999 999 999.99
** of an N 17.2 field), as the text of its digits: the statement's reader and
** sum() take them as they are, and a comparison with a number reads the
** text as a number, the column being NUMERIC. */
void resultDigits(sqlite3_context* ctx, std::int64_t units, int decimals)
{
    char text[decimal::kFormattedChars + 20];
    char* end = text + sizeof text;
    const std::size_t length = decimal::formatInto(units, decimals, end);
    sqlite3_result_text(ctx, end - length, int(length), SQLITE_TRANSIENT);
}

/* A memo field's text, read from the table's memo file: the record holds
** only the number of its block. A memo file missing or damaged fails the
** statement with a message naming it. */
int memoColumn(DbfVtabCursor* c, sqlite3_context* ctx, const DbfField& f, const char* record)
{
    const DbfFile& file = c->table->source->file();
    try {
        if (!c->memo)
            c->memo = std::make_unique<MemoFile>(file.path(), file.header());
        const QByteArray text = c->memo->text(f, record);
        c->utf8.clear();
        codepage::decodeToUtf8(file.codec(), text.constData(), std::size_t(text.size()), c->utf8);
        sqlite3_result_text(ctx, c->utf8.data(), int(c->utf8.size()), SQLITE_TRANSIENT);
        return SQLITE_OK;
    } catch (const DbfError& e) {
        if (e.damage() != DbfDamage::None)
            *c->table->damaged = e;
        const QByteArray message = e.message().toUtf8();
        sqlite3_result_error(ctx, message.constData(), int(message.size()));
        return SQLITE_ERROR;
    }
}

/*
** xColumn: one field of the current record, decoded straight into the
** result. During an UPDATE, columns the statement does not set are not read.
*/
int dbfColumn(sqlite3_vtab_cursor* cursor, sqlite3_context* ctx, int column)
{
    auto* c = reinterpret_cast<DbfVtabCursor*>(cursor);
    if (sqlite3_vtab_nochange(ctx))
        return SQLITE_OK;
    const DbfField& f = c->fields()[std::size_t(column)];
    const char* record = c->record;
    switch (f.type) {
    case DbfType::Memo:
        return memoColumn(c, ctx, f, record);
    case DbfType::Character: {
        const std::string_view raw = dbfvalue::rawTrimmed(f, record);
        if (codepage::isPlainAscii(raw)) {
            sqlite3_result_text(ctx, raw.data(), int(raw.size()), SQLITE_TRANSIENT);
        } else {
            c->utf8.clear();
            codepage::decodeToUtf8(c->table->source->file().codec(), raw.data(), raw.size(), c->utf8);
            sqlite3_result_text(ctx, c->utf8.data(), int(c->utf8.size()), SQLITE_TRANSIENT);
        }
        break;
    }
    case DbfType::Numeric:
    case DbfType::Float: {
        std::int64_t units = 0;
        if (!dbfvalue::readNumber(f, record, units) || (units == 0 && readsBlankAsNull(c->table, f, record)))
            sqlite3_result_null(ctx);
        else if (f.decimals == 0)
            sqlite3_result_int64(ctx, units);
        else if (units > -exactnumber::kInDouble && units < exactnumber::kInDouble)
            sqlite3_result_double(ctx, double(units) / double(decimal::pow10(f.decimals)));
        else
            resultDigits(ctx, units, f.decimals);
        break;
    }
    case DbfType::Date: {
        char text[10];
        if (dateText(f, record, text))
            sqlite3_result_text(ctx, text, 10, SQLITE_TRANSIENT);
        else
            sqlite3_result_null(ctx);
        break;
    }
    case DbfType::Logical: {
        const auto b = dbfvalue::readLogical(f, record);
        if (b)
            sqlite3_result_int(ctx, *b ? 1 : 0);
        else
            sqlite3_result_null(ctx);
        break;
    }
    }
    return SQLITE_OK;
}

int dbfRowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid)
{
    const auto* c = reinterpret_cast<DbfVtabCursor*>(cursor);
    if (c->lookup)
        *rowid = c->lookup->number(*c->candidate);
    else
        *rowid = c->sorted ? c->sorted->number(c->sortedAt) : c->row;
    return SQLITE_OK;
}

/* Where a text that a field refused was read: the C field of the record a
** scan of the statement stands on that holds that very text, for the user
** to mend it there. A text made of others (joined, cut) is found nowhere,
** and neither is one a sorted scan has passed: it is then told without. */
void findSource(const DbfVtab* t, sqlite3_value* value, FieldRefusal& refusal)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const std::string_view wanted(text ? text : "", std::size_t(sqlite3_value_bytes(value)));
    std::string read;
    for (DbfVtabCursor* c : *t->cursors) {
        if (c->sorted || !c->record || dbfEof(&c->base))
            continue;
        const DbfFile& file = c->table->source->file();
        for (const DbfField& f : c->table->fields) {
            if (f.type != DbfType::Character)
                continue;
            const std::string_view raw = dbfvalue::rawTrimmed(f, c->record);
            read.clear();
            codepage::decodeToUtf8(file.codec(), raw.data(), raw.size(), read);
            if (read != wanted)
                continue;
            sqlite3_int64 rowid = 0;
            dbfRowid(&c->base, &rowid);
            refusal.sourceTable = c->table->source->name();
            refusal.sourceRecord = rowid + 1;
            refusal.sourceField = f.name;
            return;
        }
    }
}

/*
** xUpdate: delete (one argument), insert (no old rowid) or update in place.
** The change is staged in the source and written when the statement ends.
*/
int dbfUpdate(sqlite3_vtab* vtab, int argc, sqlite3_value** argv, sqlite3_int64* rowid)
{
    auto* t = reinterpret_cast<DbfVtab*>(vtab);
    DbfSource& source = *t->source;
    try {
        if (argc == 1) {
            source.stageDelete(sqlite3_value_int64(argv[0]));
            return SQLITE_OK;
        }
        const DbfFile& file = source.file();
        std::vector<char>& record = t->record;
        record.resize(std::size_t(t->recordLength));
        const bool insert = sqlite3_value_type(argv[0]) == SQLITE_NULL;
        if (insert) {
            std::memcpy(record.data(), t->blank.constData(), record.size());
        } else {
            if (sqlite3_value_int64(argv[0]) != sqlite3_value_int64(argv[1])) {
                setError(vtab, QStringLiteral("Файл %1: номер запису не змінюється").arg(source.name()));
                return SQLITE_CONSTRAINT;
            }
            source.readRecord(sqlite3_value_int64(argv[0]), record.data());
        }
        for (std::size_t i = 0; i < t->fields.size(); ++i) {
            sqlite3_value* v = argv[2 + i];
            if (!insert && sqlite3_value_nochange(v))
                continue;
            try {
                writeField(t->fields[i], record.data(), v, file.codec());
            } catch (const DbfError& e) {
                if (!e.refusal())
                    throw;
                FieldRefusal refusal = *e.refusal();
                findSource(t, v, refusal);
                throw DbfError(refusal);
            }
        }
        if (insert)
            *rowid = source.stageAppend(record.data());
        else
            source.stageWrite(sqlite3_value_int64(argv[0]), record.data());
    } catch (const DbfError& e) {
        if (e.refusal())
            *t->refused = *e.refusal();
        setError(vtab, QStringLiteral("Файл %1: %2").arg(source.name(), e.message()));
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int dbfBegin(sqlite3_vtab*)
{
    return SQLITE_OK;
}

/*
** xSync: the statement, or the transaction, succeeded; its staged changes go
** to the files. SQLite calls it for each table the transaction wrote in
** turn, and a failure of one would leave the tables before it written: the
** first call writes every table's changes as one commit, all or none, and
** the later calls find nothing left to write.
*/
int dbfSync(sqlite3_vtab* vtab)
{
    auto* t = reinterpret_cast<DbfVtab*>(vtab);
    try {
        std::vector<std::shared_ptr<DbfSource>> sources = (*t->written)();
        sources.push_back(t->source);
        DbfSource::commitTogether(sources);
    } catch (const DbfError& e) {
        // A file that takes no writes is found here, when the writes begin.
        if (e.refusal())
            *t->refused = *e.refusal();
        setError(vtab, e.message());
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int dbfCommit(sqlite3_vtab*)
{
    return SQLITE_OK;
}

int dbfRollback(sqlite3_vtab* vtab)
{
    reinterpret_cast<DbfVtab*>(vtab)->source->rollback();
    return SQLITE_OK;
}

/*
** xSavepoint, xRelease and xRollbackTo: inside a transaction every statement
** begins at a savepoint, and one that fails goes back to it, so that the
** rows it staged before it failed never reach the file with the next
** statement's COMMIT.
*/
int dbfSavepoint(sqlite3_vtab* vtab, int level)
{
    reinterpret_cast<DbfVtab*>(vtab)->source->savepoint(level);
    return SQLITE_OK;
}

int dbfRelease(sqlite3_vtab* vtab, int level)
{
    reinterpret_cast<DbfVtab*>(vtab)->source->releaseSavepoint(level);
    return SQLITE_OK;
}

int dbfRollbackTo(sqlite3_vtab* vtab, int level)
{
    reinterpret_cast<DbfVtab*>(vtab)->source->rollbackToSavepoint(level);
    return SQLITE_OK;
}

sqlite3_module makeModule()
{
    sqlite3_module m{};
    m.iVersion = 2;
    m.xCreate = dbfConnect;
    m.xConnect = dbfConnect;
    m.xBestIndex = dbfBestIndex;
    m.xDisconnect = dbfDisconnect;
    m.xDestroy = dbfDisconnect;
    m.xOpen = dbfOpen;
    m.xClose = dbfClose;
    m.xFilter = dbfFilter;
    m.xNext = dbfNext;
    m.xEof = dbfEof;
    m.xColumn = dbfColumn;
    m.xRowid = dbfRowid;
    m.xUpdate = dbfUpdate;
    m.xBegin = dbfBegin;
    m.xSync = dbfSync;
    m.xCommit = dbfCommit;
    m.xRollback = dbfRollback;
    m.xSavepoint = dbfSavepoint;
    m.xRelease = dbfRelease;
    m.xRollbackTo = dbfRollbackTo;
    return m;
}

const sqlite3_module kModule = makeModule();

}  // namespace

void writeField(const DbfField& f, char* record, sqlite3_value* v, TextCodec codec)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) {
        dbfvalue::writeBlank(f, record);
        return;
    }
    if (f.isNumeric() && type == SQLITE_INTEGER) {
        dbfvalue::writeNumber(f, record, sqlite3_value_int64(v), 0);
        return;
    }
    if (f.isNumeric() && type == SQLITE_FLOAT) {
        dbfvalue::writeDouble(f, record, sqlite3_value_double(v));
        return;
    }
    if (f.type == DbfType::Logical && (type == SQLITE_INTEGER || type == SQLITE_FLOAT)) {
        dbfvalue::writeLogical(f, record, sqlite3_value_double(v) != 0);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const QString s = sqltext::fromEngine(text, sqlite3_value_bytes(v));
    if (f.type == DbfType::Character)
        dbfvalue::writeText(f, record, s, codec);
    else if (f.type == DbfType::Memo)
        dbfvalue::writeMemo(f, record, s);
    else
        dbfvalue::writeValue(f, record, QVariant(s), codec);
}

QString columnType(const DbfField& field)
{
    switch (field.type) {
    case DbfType::Character:
        return QStringLiteral("CHAR(%1) COLLATE %2").arg(field.length).arg(QLatin1String(sqlfunctions::kTextCollation));
    case DbfType::Numeric:
        return field.decimals == 0 ? QStringLiteral("NUMERIC(%1)").arg(field.length)
                                   : QStringLiteral("NUMERIC(%1,%2)").arg(field.length).arg(field.decimals);
    case DbfType::Float:
        return QStringLiteral("FLOAT(%1,%2)").arg(field.length).arg(field.decimals);
    case DbfType::Date:
        return QStringLiteral("DATE");
    case DbfType::Logical:
        return QStringLiteral("BOOLEAN");
    case DbfType::Memo:
        return QStringLiteral("TEXT");
    }
    return {};
}

bool registerModule(sqlite3* db, SourceLookup lookup, WrittenSources written, const QStringList* blankAsNull,
                    std::optional<FieldRefusal>* refused, std::optional<DbfError>* damaged)
{
    auto* data = new ModuleData{std::move(lookup), std::move(written), blankAsNull, refused, damaged, {}};
    return sqlite3_create_module_v2(db, "dbf", &kModule, data, [](void* p) { delete static_cast<ModuleData*>(p); })
           == SQLITE_OK;
}

}  // namespace dbfmodule
