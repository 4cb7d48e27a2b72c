#include "db/PlainSelect.h"

#include "db/DataError.h"
#include "db/DbfLookup.h"
#include "db/DbfModule.h"
#include "db/LargeRoom.h"
#include "db/MemTable.h"
#include "db/SqlFunctions.h"
#include "db/SqlStatement.h"
#include "db/SqlText.h"
#include "db/StatementPulse.h"
#include "db/TextOrder.h"
#include "db/ValueKind.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfRecord.h"
#include "dbf/Decimal.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace plainselect {
namespace {

// Letter case as the engine ignores it in names: ASCII only.
bool sameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= 'a' && x <= 'z')
            x -= 32;
        if (y >= 'a' && y <= 'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}

// The engine's LIKE with case-sensitive matching: "%" any run, "_" one
// character; both texts end at a NUL, as the engine reads them.
bool likeMatches(QStringView pattern, QStringView text)
{
    if (const qsizetype nul = pattern.indexOf(QChar(0)); nul >= 0)
        pattern = pattern.left(nul);
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
        text = text.left(nul);
    qsizetype p = 0, t = 0, star = -1, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('_') || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('%')) {
            star = p++;
            resume = t;
        } else if (star >= 0) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('%'))
        ++p;
    return p == pattern.size();
}

// A text's bytes as the engine matches them: up to a NUL.
std::string_view upToNul(std::string_view text)
{
    return text.substr(0, std::min(text.size(), text.find('\0')));
}

// The engine's LIKE over the bytes of a single-byte code page, where one
// character is one byte, worked out once per pattern: the pattern cut at
// its "%"s into pieces of fixed length ("_" any byte). A text matches when
// it starts with the first piece, ends with the last, and holds the pieces
// between in their order in what lies between: each at the earliest place
// it fits, which never leaves less room for the rest than a later one. The
// pattern and the text are cut at a NUL already (upToNul).
class BytePattern {
public:
    BytePattern() = default;
    explicit BytePattern(std::string_view pattern)
    {
        std::size_t from = 0;
        for (std::size_t at = pattern.find('%'); at != std::string_view::npos; at = pattern.find('%', from)) {
            m_pieces.emplace_back(pattern.substr(from, at - from));
            from = at + 1;
        }
        m_pieces.emplace_back(pattern.substr(from));
        for (const std::string& piece : m_pieces)
            m_anyByte.push_back(piece.find('_') != std::string::npos);
    }

    bool matches(std::string_view text) const { return headFits(text) && restFits(text); }
    // The piece before the first "%" (the whole pattern without one).
    const std::string& head() const { return m_pieces.front(); }
    // Whether the text starts with the head.
    bool headFits(std::string_view text) const { return text.size() >= head().size() && fitsAt(0, text, 0); }
    // Whether a text that starts with the head matches.
    bool restFits(std::string_view text) const
    {
        const std::string& first = m_pieces.front();
        if (m_pieces.size() == 1)
            return text.size() == first.size();
        const std::string& last = m_pieces.back();
        if (text.size() < first.size() + last.size() || !fitsAt(m_pieces.size() - 1, text, text.size() - last.size()))
            return false;
        std::size_t from = first.size();
        const std::size_t end = text.size() - last.size();
        for (std::size_t i = 1; i + 1 < m_pieces.size(); ++i) {
            const std::string& piece = m_pieces[i];
            const std::size_t at = find(i, text.substr(0, end), from);
            if (at == std::string_view::npos)
                return false;
            from = at + piece.size();
        }
        return true;
    }

private:
    // Whether piece i lies in the text at `at` (which leaves room for it).
    bool fitsAt(std::size_t i, std::string_view text, std::size_t at) const
    {
        const std::string& piece = m_pieces[i];
        if (!m_anyByte[i])
            return text.compare(at, piece.size(), piece) == 0;
        for (std::size_t k = 0; k < piece.size(); ++k) {
            if (piece[k] != '_' && piece[k] != text[at + k])
                return false;
        }
        return true;
    }
    // The earliest place of piece i in the text from `from`, or npos.
    std::size_t find(std::size_t i, std::string_view text, std::size_t from) const
    {
        const std::string& piece = m_pieces[i];
        if (!m_anyByte[i])
            return text.find(piece, from);
        for (std::size_t at = from; at + piece.size() <= text.size(); ++at) {
            if (fitsAt(i, text, at))
                return at;
        }
        return std::string_view::npos;
    }

    std::vector<std::string> m_pieces;  // at least one
    std::vector<bool> m_anyByte;        // per piece: whether it holds a "_"
};

// What a pattern's start (before its first "%", "_" any byte) asks of a C
// field, looked at on the record's bytes where they lie: the text matched
// is the field's first bytes (cut at trailing blanks and at a NUL), so a
// byte of the start that differs from the field's byte at its place, or
// lies beyond the text, fails the text either way. Trimming and cutting are
// left to the few records whose bytes fit. The runs of bytes between the
// "_"s are compared longest first: an account's bank code sets it apart
// from others, its country letters do not.
class StartBytes {
public:
    StartBytes() = default;
    StartBytes(const DbfField& field, std::string_view start)
    {
        if (start.size() > std::size_t(field.length)) {
            m_never = true;
            return;
        }
        for (std::size_t at = start.find_first_not_of('_'); at != std::string_view::npos;) {
            const std::size_t end = std::min(start.size(), start.find('_', at));
            m_runs.push_back({std::size_t(field.offset) + at, std::string(start.substr(at, end - at))});
            at = start.find_first_not_of('_', end);
        }
        std::stable_sort(m_runs.begin(), m_runs.end(),
                         [](const Run& a, const Run& b) { return a.bytes.size() > b.bytes.size(); });
    }

    // False when the field's text cannot start as the pattern does.
    bool mayFit(const char* record) const
    {
        if (m_never)
            return false;
        // Byte by byte: a record turned away differs mostly at a run's first byte.
        for (const Run& run : m_runs) {
            for (std::size_t i = 0; i < run.bytes.size(); ++i) {
                if (record[run.at + i] != run.bytes[i])
                    return false;
            }
        }
        return true;
    }
    // Whether bytes are compared at all: a start of "_"s alone fits every field.
    bool tellsApart() const { return m_never || !m_runs.empty(); }

private:
    struct Run {
        std::size_t at;  // in the record
        std::string bytes;
    };
    std::vector<Run> m_runs;
    bool m_never = false;  // a start longer than the field: no text holds it
};

bool holds(Test::Op op, int c)
{
    switch (op) {
    case Test::Eq:
        return c == 0;
    case Test::Ne:
        return c != 0;
    case Test::Lt:
        return c < 0;
    case Test::Le:
        return c <= 0;
    case Test::Gt:
        return c > 0;
    case Test::Ge:
        return c >= 0;
    default:
        return false;
    }
}

template <typename T>
int order(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The memory-table field of a column: the one the engine's rows get from the
// type the column is declared with.
MemField columnField(const QString& name, const DbfField& f)
{
    // Worked out once for each kind and width: a register reads tens of
    // columns, and the declared type is text to be parsed.
    struct Shape {
        DbfType type;
        int length;
        int decimals;
        MemField field;
    };
    thread_local std::vector<Shape> known;
    auto it = std::find_if(known.begin(), known.end(), [&](const Shape& s) {
        return s.type == f.type && s.length == f.length && s.decimals == f.decimals;
    });
    if (it == known.end())
        it = known.insert(known.end(),
                          {f.type, f.length, f.decimals, SqlStatement::fieldOfType({}, dbfmodule::columnType(f))});
    MemField field = it->field;
    field.name = name;
    return field;
}

// A test with its field found in the file and its value known.
struct BoundTest {
    Test test;
    const DbfField* field = nullptr;
    int day = 0;  // a D column's value as yyyymmdd, which orders as its text does
    // A C column's (in)equality or LIKE pattern: the text in the file's code
    // page, when the code page holds every character of it (else no row can
    // equal it, and the pattern is matched on decoded text).
    std::string bytes;
    bool encodable = true;
    BytePattern pattern;           // of the bytes, for a LIKE decided on them (matchesBytes)
    std::vector<BoundTest> anyOf;  // a group: one of them must hold
    // A group of byte patterns of one C column (an account matched against
    // its masks): the column's text is cut out once for all of them, and a
    // record whose bytes differ from the start they all share ("_" any byte)
    // before their first "%", or from each head, matches none of them.
    const DbfField* patternsOf = nullptr;
    // The pattern's head, or the start a group shares, on the record's bytes.
    StartBytes start;
    // A member of such a group whose head is the one before it: the head's
    // fit is known already (members of one head are put together).
    bool headAsBefore = false;

    bool matchesBytes() const
    {
        return test.op == Test::Like && test.operand.calls.empty() && test.literal == Test::Text && field
               && field->type == DbfType::Character && encodable;
    }
};

// The value a parameter is bound with, as SqlStatement::bind binds it; false
// for bytes.
bool bindValue(const QVariant& value, Test& test)
{
    const BoundValue bound = BoundValueOf(value);
    switch (bound.kind) {
    case BoundValue::Null:
        test.literal = Test::Null;
        return true;
    case BoundValue::Integer:
        test.literal = Test::Integer;
        test.integer = bound.integer;
        return true;
    case BoundValue::Real:
        test.literal = Test::Real;
        test.real = bound.real;
        return true;
    case BoundValue::Text:
        test.literal = Test::Text;
        test.text = bound.text;
        return true;
    case BoundValue::Bytes:
        break;
    }
    return false;
}

// Whether the test can be decided here as the engine decides it: numbers
// against number columns (L columns are 1 and 0), text against C columns,
// days against D columns; a NULL value matches nothing; functions of a
// column only with LIKE.
bool decidable(const Test& test, const DbfField& field)
{
    if (!test.operand.calls.empty()) {
        if (test.op != Test::Like || (test.literal != Test::Text && test.literal != Test::Null))
            return false;
        bool text = field.type == DbfType::Character;
        for (const Operand::Call& call : test.operand.calls) {
            if (call.function == Operand::Str) {
                if (text || !field.isNumeric() || !sqlfunctions::strArgumentsValid(call.width, call.decimals))
                    return false;
            } else if (!text) {
                return false;
            }
            text = true;
        }
        return true;
    }
    switch (test.op) {
    case Test::IsNull:
    case Test::NotNull:
        return true;
    case Test::Like:
        return field.type == DbfType::Character && (test.literal == Test::Text || test.literal == Test::Null);
    default:
        if (test.literal == Test::Null)
            return true;
        if (field.type == DbfType::Character)
            return test.literal == Test::Text;
        // A day's text is no number, so the D column's numeric affinity leaves it text.
        if (field.type == DbfType::Date)
            return test.literal == Test::Text && IsDayText(test.text);
        if (field.isNumeric() || field.type == DbfType::Logical)
            return test.literal == Test::Integer || test.literal == Test::Real;
        return false;
    }
}

// The text a column's functions give, or nothing for NULL.
std::optional<QString> operandText(const Operand& operand, const QVariant& value)
{
    if (!value.isValid())
        return std::nullopt;
    QString text = value.typeId() == QMetaType::QString ? value.toString() : QString();
    for (const Operand::Call& call : operand.calls) {
        switch (call.function) {
        case Operand::Str: {
            const bool integer = value.typeId() == QMetaType::LongLong;
            text = QString::fromStdString(sqlfunctions::strText(integer, value.toLongLong(), value.toDouble(),
                                                                call.width, call.decimals));
            break;
        }
        case Operand::Alltrim:
            while (text.startsWith(QLatin1Char(' ')))
                text.remove(0, 1);
            [[fallthrough]];
        case Operand::Trim:
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            break;
        }
    }
    return text;
}

// Whether the record passes the test, decided on its bytes where that is
// exact; text that must be ordered or matched is decoded into `scratch`.
bool passes(const BoundTest& bound, const char* record, TextCodec codec, QString& scratch)
{
    if (bound.patternsOf) {
        if (!bound.start.mayFit(record))
            return false;
        // The text is cut out of the field once, for the first head whose
        // bytes fit where they lie.
        std::optional<std::string_view> text;
        bool headFits = false;
        for (const BoundTest& member : bound.anyOf) {
            if (!member.headAsBefore) {
                headFits = member.start.mayFit(record);
                if (headFits && !text)
                    text = upToNul(dbfvalue::rawTrimmed(*bound.patternsOf, record));
                headFits = headFits && member.pattern.headFits(*text);
            }
            if (headFits && member.pattern.restFits(*text))
                return true;
        }
        return false;
    }
    if (!bound.anyOf.empty()) {
        return std::any_of(bound.anyOf.begin(), bound.anyOf.end(),
                           [&](const BoundTest& member) { return passes(member, record, codec, scratch); });
    }
    const Test& test = bound.test;
    const DbfField& field = *bound.field;
    if (!test.operand.calls.empty()) {
        if (test.literal == Test::Null)
            return false;
        const auto text = operandText(test.operand, memRecordValue(field, record, codec));
        return text && likeMatches(test.text, *text);
    }
    switch (field.type) {
    case DbfType::Character:
    case DbfType::Memo: {
        // Text is never NULL.
        if (test.op == Test::IsNull || test.op == Test::NotNull)
            return test.op == Test::NotNull;
        if (test.literal == Test::Null)
            return false;
        if (test.op == Test::Eq || test.op == Test::Ne) {
            const bool equal = bound.encodable && dbfvalue::rawTrimmed(field, record) == bound.bytes;
            return equal == (test.op == Test::Eq);
        }
        if (test.op == Test::Like && field.type == DbfType::Character && bound.encodable)
            return bound.start.mayFit(record) && bound.pattern.matches(upToNul(dbfvalue::rawTrimmed(field, record)));
        const QStringView text = dbfvalue::readTextView(field, record, codec, scratch);
        if (test.op == Test::Like)
            return likeMatches(test.text, text);
        return holds(test.op, textorder::compare(text, test.text));
    }
    case DbfType::Numeric:
    case DbfType::Float: {
        std::int64_t units = 0;
        const bool number = dbfvalue::readNumber(field, record, units);
        if (test.op == Test::IsNull || test.op == Test::NotNull)
            return number == (test.op == Test::NotNull);
        if (!number || test.literal == Test::Null)
            return false;  // NULL compares to nothing
        if (field.decimals == 0) {
            const int c = test.literal == Test::Integer
                              ? order<std::int64_t>(units, test.integer)
                              : order<long double>(units, static_cast<long double>(test.real));
            return holds(test.op, c);
        }
        const double v = double(units) / double(decimal::pow10(field.decimals));
        const int c = test.literal == Test::Real ? order(v, test.real)
                                                 : order<long double>(v, static_cast<long double>(test.integer));
        return holds(test.op, c);
    }
    case DbfType::Date: {
        const int day = dbfvalue::readDay(field, record);
        if (test.op == Test::IsNull || test.op == Test::NotNull)
            return (day >= 0) == (test.op == Test::NotNull);
        if (day < 0 || test.literal == Test::Null)
            return false;
        return holds(test.op, order(day, bound.day));
    }
    case DbfType::Logical: {
        const auto b = dbfvalue::readLogical(field, record);
        if (test.op == Test::IsNull || test.op == Test::NotNull)
            return b.has_value() == (test.op == Test::NotNull);
        if (!b || test.literal == Test::Null)
            return false;
        const int c = test.literal == Test::Integer
                          ? order<std::int64_t>(*b ? 1 : 0, test.integer)
                          : order<long double>(*b ? 1 : 0, static_cast<long double>(test.real));
        return holds(test.op, c);
    }
    }
    return false;
}

// Which tests go first: all must hold, so the cheap ones are tried first.
int testCost(const BoundTest& bound)
{
    // A pattern whose start is compared where it lies turns most records
    // away as cheaply as an equality does.
    if ((bound.patternsOf || bound.matchesBytes()) && bound.start.tellsApart())
        return 0;
    if (!bound.anyOf.empty())
        return 5;
    const Test& test = bound.test;
    if (!test.operand.calls.empty())
        return 4;
    switch (bound.field->type) {
    case DbfType::Character:
    case DbfType::Memo:
        return test.op == Test::Eq || test.op == Test::Ne || test.op == Test::IsNull || test.op == Test::NotNull ? 0
                                                                                                                 : 3;
    case DbfType::Logical:
    case DbfType::Numeric:
    case DbfType::Float:
        return 1;
    case DbfType::Date:
        return 2;
    }
    return 4;
}

// The records kept for the rows, back to back, in a store that grows as
// they come (a table's rows may be few of its records). Records that carry
// their number (the rowid column) are kept a stride apart that leaves room
// for it after the record. It starts in a room kept from an earlier read
// when that one holds `capacity`.
class RecordStore {
public:
    // `most`: the bytes every record kept would take. When that is more
    // than a room kept for later reads holds, it is asked for at once: a
    // scan that keeps most of a large table then writes each record once,
    // where room grown twice over and over copies the records kept so far
    // into pages written for the first time at every step. Pages never
    // written take no memory; an address space that cannot take it all
    // grows the room as records come.
    RecordStore(std::size_t length, std::size_t stride, std::size_t capacity, RecordRoom::Block kept, std::size_t most)
        : m_length(length), m_stride(stride)
    {
        if (kept && kept.size() >= capacity) {
            m_bytes = std::move(kept);
            return;
        }
        if (most > std::max(capacity, RecordRoom::kMostKeptBytes)) {
            try {
                m_bytes = LargeBytes(most);
                return;
            } catch (const std::bad_alloc&) {
            }
        }
        reserve(std::max<std::size_t>(1, capacity));
    }

    // Room to read `count` more records into: after the kept ones, where a
    // record kept stays as it lies. Records kept with their numbers are read
    // into the end of the room they may take, where each kept one moves
    // down to its place: a place with its number ends no later than the
    // records read after it begin, so none is written over before it is
    // kept.
    char* room(std::size_t count)
    {
        reserve(std::max((m_kept + count) * m_stride, m_bytes.size()));
        return end() + count * (m_stride - m_length);
    }
    // Keeps the record (which lies in the room given last, or elsewhere) as
    // the next one, with its number when there is room for it.
    void keep(const char* record, std::int64_t number)
    {
        char* to = end();
        if (record != to)
            std::memmove(to, record, m_length);
        if (m_stride > m_length) {
            const std::string digits = std::to_string(number);
            std::memset(to + m_length, ' ', m_stride - m_length - digits.size());
            std::memcpy(to + m_stride - digits.size(), digits.data(), digits.size());
        }
        ++m_kept;
    }
    std::size_t kept() const { return m_kept; }
    // The bytes with their room, no larger than twice what they hold unless
    // the room is to be kept for later reads anyway.
    RecordRoom::Block take(bool roomKept)
    {
        const bool kept = roomKept && m_bytes.size() <= RecordRoom::kMostKeptBytes;
        if (!kept && m_bytes.size() > 2 * m_kept * m_stride + 4096)
            resize(m_kept * m_stride);
        return std::move(m_bytes);
    }

private:
    char* end() { return m_bytes.get() + m_kept * m_stride; }
    void reserve(std::size_t bytes)
    {
        if (bytes > m_bytes.size())
            resize(std::max(bytes, 2 * m_bytes.size()));
    }
    void resize(std::size_t bytes)
    {
        bytes = std::max<std::size_t>(1, bytes);
        LargeBytes grown(bytes);
        if (m_bytes)
            std::memcpy(grown.get(), m_bytes.get(), m_kept * m_stride);
        m_bytes = std::move(grown);
    }

    std::size_t m_length;
    std::size_t m_stride;
    LargeBytes m_bytes;
    std::size_t m_kept = 0;
};

constexpr std::size_t kBlockBytes = 256 * 1024;

// The record's number as a kept record carries it: digits after its bytes.
constexpr int kNumberWidth = 20;

// The names the engine gives the record's number.
bool isRecordNumber(QStringView name)
{
    return sameName(name, u"rowid") || sameName(name, u"oid") || sameName(name, u"_rowid_");
}

// The test with its field found and its value known; nothing when the
// engine must decide it.
std::optional<BoundTest> bindTest(const Test& t, const DbfFields& fields, const Parameters& parameters, TextCodec codec)
{
    BoundTest bound;
    if (!t.anyOf.empty()) {
        for (const Test& member : t.anyOf) {
            auto b = bindTest(member, fields, parameters, codec);
            if (!b)
                return std::nullopt;
            bound.anyOf.push_back(std::move(*b));
        }
        const BoundTest& first = bound.anyOf.front();
        if (std::all_of(bound.anyOf.begin(), bound.anyOf.end(), [&](const BoundTest& member) {
                return member.anyOf.empty() && member.matchesBytes() && member.field == first.field;
            })) {
            // A mask given twice (two settings naming the same accounts) is
            // tried once, and the start masks share is matched once.
            std::vector<BoundTest> distinct;
            for (BoundTest& member : bound.anyOf) {
                if (std::none_of(distinct.begin(), distinct.end(),
                                 [&](const BoundTest& kept) { return kept.bytes == member.bytes; }))
                    distinct.push_back(std::move(member));
            }
            std::stable_sort(distinct.begin(), distinct.end(), [](const BoundTest& a, const BoundTest& b) {
                return a.pattern.head() < b.pattern.head();
            });
            for (std::size_t i = 1; i < distinct.size(); ++i)
                distinct[i].headAsBefore = distinct[i].pattern.head() == distinct[i - 1].pattern.head();
            bound.anyOf = std::move(distinct);
            const std::string& masked = bound.anyOf.front().bytes;
            bound.patternsOf = bound.anyOf.front().field;
            std::string sharedStart = masked.substr(0, masked.find('%'));
            for (const BoundTest& member : bound.anyOf) {
                std::size_t same = 0;
                while (same < sharedStart.size() && same < member.bytes.size()
                       && member.bytes[same] == sharedStart[same] && member.bytes[same] != '%')
                    ++same;
                sharedStart.resize(same);
            }
            bound.start = StartBytes(*bound.patternsOf, sharedStart);
        }
        return bound;
    }
    bound.test = t;
    const QVariant value = t.parameter.isEmpty() ? QVariant() : parameters(t.parameter);
    if (!t.parameter.isEmpty() && !bindValue(value, bound.test))
        return std::nullopt;
    const int f = fieldNamed(fields, t.operand.field);
    if (f < 0 || !decidable(bound.test, fields[std::size_t(f)]))
        return std::nullopt;
    // A date set against a field that holds none (another program made a D
    // field text) is the engine's to refuse, never a text that matches
    // nothing.
    if (ValueKindOf(value) == ValueKind::Date && bound.test.literal != Test::Null
        && fields[std::size_t(f)].type != DbfType::Date)
        return std::nullopt;
    bound.field = &fields[std::size_t(f)];
    if (bound.field->type == DbfType::Date && bound.test.literal == Test::Text)
        bound.day = QString(bound.test.text).remove(QLatin1Char('-')).toInt();
    if (bound.field->type == DbfType::Character && bound.test.literal == Test::Text) {
        // Compared as the table stores it, as the engine compares it
        // (SqlStatement): "«Дар»" finds the "\"Дар\"" of a cp866 table.
        const bool ordered = bound.test.op == Test::Lt || bound.test.op == Test::Le || bound.test.op == Test::Gt
                             || bound.test.op == Test::Ge;
        bound.test.text = textorder::comparedForm(codec, bound.test.text, ordered);
        // Trailing blanks count in a pattern, not in an equality.
        QString text = bound.test.text;
        while (bound.test.op != Test::Like && text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        const QByteArray encoded = codepage::encode(codec, text);
        bound.bytes.assign(encoded.constData(), std::size_t(encoded.size()));
        bound.encodable = codepage::decode(codec, encoded.constData(), std::size_t(encoded.size())) == text;
        if (bound.test.op == Test::Like) {
            bound.bytes = std::string(upToNul(bound.bytes));
            bound.pattern = BytePattern(bound.bytes);
            bound.start = StartBytes(*bound.field, bound.pattern.head());
        }
    }
    return bound;
}

}  // namespace

int fieldNamed(const DbfFields& fields, QStringView name)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (sameName(fields[i].name, name))
            return int(i);
    }
    return -1;
}

struct RecordFilter::Bound {
    std::vector<BoundTest> tests;  // the cheap ones first
    TextCodec codec;
    QString scratch;
};

RecordFilter::RecordFilter() : m_bound(std::make_unique<Bound>()) {}
RecordFilter::RecordFilter(RecordFilter&&) noexcept = default;
RecordFilter& RecordFilter::operator=(RecordFilter&&) noexcept = default;
RecordFilter::~RecordFilter() = default;

std::optional<RecordFilter> RecordFilter::bind(const std::vector<Test>& tests, const DbfFields& fields,
                                               const Parameters& parameters, TextCodec codec)
{
    RecordFilter filter;
    filter.m_bound->codec = codec;
    for (const Test& t : tests) {
        auto bound = bindTest(t, fields, parameters, codec);
        if (!bound)
            return std::nullopt;
        filter.m_bound->tests.push_back(std::move(*bound));
    }
    // The tests decided on bytes first: the others decode text or dates.
    std::stable_sort(filter.m_bound->tests.begin(), filter.m_bound->tests.end(),
                     [](const BoundTest& a, const BoundTest& b) { return testCost(a) < testCost(b); });
    return filter;
}

bool RecordFilter::passes(const char* record)
{
    for (const BoundTest& test : m_bound->tests) {
        if (!plainselect::passes(test, record, m_bound->codec, m_bound->scratch))
            return false;
    }
    return true;
}

std::optional<RecordFilter::Equality> RecordFilter::textEquality() const
{
    for (const BoundTest& bound : m_bound->tests) {
        const Test& test = bound.test;
        if (bound.anyOf.empty() && test.operand.calls.empty() && test.op == Test::Eq && test.literal == Test::Text
            && bound.field->type == DbfType::Character && bound.encodable)
            return Equality{bound.field, bound.bytes};
    }
    return std::nullopt;
}

std::vector<int> RecordFilter::testedFields(const DbfFields& fields) const
{
    std::vector<int> tested;
    const std::function<void(const BoundTest&)> note = [&](const BoundTest& bound) {
        for (const DbfField* field : {bound.field, bound.patternsOf}) {
            if (field)
                tested.push_back(int(field - fields.data()));
        }
        for (const BoundTest& member : bound.anyOf)
            note(member);
    };
    for (const BoundTest& bound : m_bound->tests)
        note(bound);
    std::sort(tested.begin(), tested.end());
    tested.erase(std::unique(tested.begin(), tested.end()), tested.end());
    return tested;
}

RecordRoom::Block RecordRoom::take(std::size_t bytes)
{
    const std::lock_guard lock(m_mutex);
    const auto larger = std::max_element(m_waiting.begin(), m_waiting.end(),
                                         [](const Block& a, const Block& b) { return a.size() < b.size(); });
    if (larger == m_waiting.end() || larger->size() < bytes)
        return {};
    Block block = std::move(*larger);
    m_waiting.erase(larger);
    return block;
}

void RecordRoom::giveBack(Block block)
{
    if (!block || block.size() > kMostKeptBytes)
        return;
    const std::lock_guard lock(m_mutex);
    if (m_waiting.size() < 2) {
        m_waiting.push_back(std::move(block));
        return;
    }
    // The smaller one goes: a later read fits the larger ones.
    const auto smaller = std::min_element(m_waiting.begin(), m_waiting.end(),
                                          [](const Block& a, const Block& b) { return a.size() < b.size(); });
    if (smaller->size() < block.size())
        *smaller = std::move(block);
}

bool run(const Statement& statement, const DbfFile& file, const Parameters& parameters, MemTable& rows,
         const LookupFor& lookupFor, const std::shared_ptr<RecordRoom>& room)
{
    const DbfFields& fields = file.fields();
    // Not one table to SQL: the engine refuses it and says why.
    if (repeatedField(fields) >= 0)
        return false;
    // A memo's text lies in the memo file, which the engine reads.
    if (std::any_of(fields.begin(), fields.end(), [](const DbfField& f) { return f.type == DbfType::Memo; }))
        return false;
    MemRecordSource recordSource;
    recordSource.codec = file.codec();
    MemFields columns;
    // The record's number is written after each kept record (RecordStore)
    // and read as a number field there.
    const std::size_t length = std::size_t(file.recordLength());
    const DbfField recordNumber{QStringLiteral("rowid"), DbfType::Numeric, kNumberWidth, 0, int(length)};
    bool numbered = false;
    for (const Column& c : statement.columns) {
        if (c.field.isEmpty()) {
            for (const DbfField& f : fields) {
                recordSource.columns.push_back(f);
                columns.push_back(columnField(f.name, f));
                columns.back().table = statement.table;
            }
            continue;
        }
        const int f = fieldNamed(fields, c.field);
        if (f < 0 && isRecordNumber(c.field) && !c.alias.isEmpty()) {
            // The engine declares it INTEGER; unnamed, it names it its own way.
            numbered = true;
            recordSource.columns.push_back(recordNumber);
            columns.push_back(MemField{c.alias, MemFieldType::Integer, 0, 0});
            continue;
        }
        if (f < 0)
            return false;
        const DbfField& field = fields[std::size_t(f)];
        recordSource.columns.push_back(field);
        columns.push_back(columnField(c.alias.isEmpty() ? field.name : c.alias, field));
        columns.back().table = statement.table;
    }
    auto filter = RecordFilter::bind(statement.tests, fields, parameters, file.codec());
    if (!filter)
        return false;
    // An ORDER BY name is a column's alias first, then a field of the table.
    struct SortField {
        const DbfField* field;
        bool ascending;
    };
    std::vector<SortField> sortFields;
    for (const OrderKey& key : statement.order) {
        const DbfField* field = nullptr;
        for (std::size_t i = 0; i < statement.columns.size() && !field; ++i) {
            if (!statement.columns[i].alias.isEmpty() && sameName(statement.columns[i].alias, key.name)) {
                const int f = fieldNamed(fields, statement.columns[i].field);
                if (f < 0)
                    return false;  // the record's number: the engine sorts by it
                field = &fields[std::size_t(f)];
            }
        }
        if (!field) {
            const int f = fieldNamed(fields, key.name);
            if (f < 0)
                return false;
            field = &fields[std::size_t(f)];
        }
        sortFields.push_back({field, key.ascending});
    }

    // A block of records at a time is read straight after the records kept
    // so far; deleted and rejected ones are overwritten by the next kept.
    const std::int64_t count = file.recordCount();
    const std::int64_t perBlock = std::max<std::int64_t>(1, std::int64_t(kBlockBytes / length));
    const std::size_t stride = numbered ? length + kNumberWidth : length;
    // Without an order, the scan stops at the limit.
    const std::size_t enough = sortFields.empty() && statement.limit >= 0 ? std::size_t(statement.limit) : SIZE_MAX;
    // A scan keeps at most every record, or as many as the limit lets it.
    const std::size_t scanKeeps = std::min(std::size_t(count), enough);
    const auto equality = lookupFor ? filter->textEquality() : std::nullopt;
    // A look-up made for this statement reads every record, checked, as the
    // scan would: the records that pass are kept as its blocks go by, so
    // that none is read again one by one. Only the look-up's candidates for
    // the equality's text are tested: no other record can pass. Their room
    // is asked for when the first one passes, as much as a room kept for
    // later reads holds; pages never written take no memory.
    std::optional<RecordStore> keptWhileMade;
    std::int64_t seenUpTo = 0;
    DbfLookup::Seen keepPassing;
    keepPassing.key = equality ? DbfLookup::keyOfBytes(equality->bytes) : 0;
    keepPassing.show = [&](std::int64_t first, std::int64_t n, const char* records,
                           const std::vector<std::uint32_t>& candidates) {
        for (const std::uint32_t i : candidates) {
            if ((keptWhileMade ? keptWhileMade->kept() : 0) >= enough)
                break;
            const char* record = records + std::size_t(i) * length;
            if (!filter->passes(record))
                continue;
            if (!keptWhileMade) {
                const std::size_t capacity = std::min(scanKeeps * stride, RecordRoom::kMostKeptBytes);
                keptWhileMade.emplace(length, stride, capacity, room ? room->take(capacity) : RecordRoom::Block(),
                                      capacity);
            }
            keptWhileMade->room(1);
            keptWhileMade->keep(record, first + i);
        }
        seenUpTo = first + n;
    };
    const auto lookup =
        equality ? lookupFor(int(equality->field - fields.data()), filter->testedFields(fields), keepPassing) : nullptr;
    const bool scanned = count > 0 && seenUpTo == count;
    const auto [from, to] = lookup && !scanned ? lookup->candidates(DbfLookup::keyOfBytes(equality->bytes))
                                               : std::pair<const std::uint32_t*, const std::uint32_t*>();
    const bool fewCandidates = !scanned && lookup && lookup->answersFaster(to - from, count);
    // A candidate whose tested fields the look-up holds is tested on them
    // first, once: only the records that pass are read, and they size the
    // room the records are kept in.
    std::vector<std::uint32_t> passing;
    if (fewCandidates) {
        std::vector<char> tested(lookup->holdsFields() ? length : 0);
        for (const std::uint32_t* candidate = from; candidate != to; ++candidate) {
            if ((candidate - from) % 1024 == 0 && !statementpulse::beat())
                throw DataError(QStringLiteral("interrupted"));
            if (!tested.empty()) {
                lookup->copyHeldFields(*candidate, tested.data());
                if (!filter->passes(tested.data()))
                    continue;
            }
            passing.push_back(*candidate);
        }
    }
    // Room for every record that may be kept, asked for once: the
    // candidates that pass on their held fields, or all the records
    // without a test.
    const std::size_t most = scanned                   ? 0
                             : fewCandidates           ? std::min(passing.size(), enough)
                             : statement.tests.empty() ? scanKeeps
                                                       : std::size_t(std::min(count, perBlock));
    // The records a look-up singles out (a register's month of a year
    // table), or those of a table read whole (a reference copy), are written
    // at once, at a fresh program's first load too: in large pages when they
    // are many, unless a room kept from an earlier read holds them. Fresh
    // small pages are faulted in one by one at their first write, each
    // costing more than the record copied into it.
    RecordRoom::Block keptRoom = room && most > 0 ? room->take(most * stride) : RecordRoom::Block();
    const std::size_t capacity = keptRoom ? most * stride : largeRoom(most * stride);
    const std::size_t mostKept = fewCandidates || scanned ? most : scanKeeps;
    RecordStore store = keptWhileMade ? std::move(*keptWhileMade)
                                      : RecordStore(length, stride, capacity, std::move(keptRoom), mostKept * stride);
    for (std::size_t i = 0; i < passing.size() && store.kept() < enough; ++i) {
        if (i % 1024 == 0 && !statementpulse::beat())
            throw DataError(QStringLiteral("interrupted"));
        char* record = store.room(1);
        const std::int64_t number = lookup->number(passing[i]);
        if (const char* held = lookup->record(passing[i]))
            std::memcpy(record, held, length);
        else
            file.readRecordsUnchecked(number, 1, record);  // checked when the look-up read it
        if (filter->passes(record))
            store.keep(record, number);
    }
    for (std::int64_t first = 0; !fewCandidates && !scanned && first < count && store.kept() < enough;
         first += perBlock) {
        if (!statementpulse::beat())
            throw DataError(QStringLiteral("interrupted"));
        const std::int64_t n = std::min(perBlock, count - first);
        char* block = store.room(std::size_t(n));
        file.readRecords(first, n, block);
        for (std::int64_t i = 0; i < n && store.kept() < enough; ++i) {
            const char* record = block + std::size_t(i) * length;
            if (record[0] == '*')
                continue;
            if (filter->passes(record))
                store.keep(record, first + i);
        }
    }
    const std::size_t kept = store.kept();
    RecordRoom::Block block = store.take(room != nullptr);
    std::shared_ptr<MemRecordSource> source;
    if (room) {
        // The rows hand their room back when they go.
        source.reset(new MemRecordSource(std::move(recordSource)),
                     [room = std::weak_ptr<RecordRoom>(room)](MemRecordSource* gone) {
                         if (const auto kept = room.lock())
                             kept->giveBack(std::move(gone->bytes));
                         delete gone;
                     });
    } else {
        source = std::make_shared<MemRecordSource>(std::move(recordSource));
    }
    source->bytes = std::move(block);
    MemRecordPointers selected(kept);
    for (std::size_t i = 0; i < kept; ++i)
        selected[i] = source->bytes.get() + i * stride;

    if (!sortFields.empty()) {
        const std::size_t width = sortFields.size();
        std::vector<QVariant> keys(selected.size() * width);
        for (std::size_t i = 0; i < selected.size(); ++i) {
            for (std::size_t k = 0; k < width; ++k)
                keys[i * width + k] = memRecordValue(*sortFields[k].field, selected[i], source->codec);
        }
        std::vector<std::size_t> sorted(selected.size());
        for (std::size_t i = 0; i < sorted.size(); ++i)
            sorted[i] = i;
        std::stable_sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
            for (std::size_t k = 0; k < width; ++k) {
                const int c = MemTable::compareValues(keys[a * width + k], keys[b * width + k]);
                if (c != 0)
                    return sortFields[k].ascending ? c < 0 : c > 0;
            }
            return false;
        });
        MemRecordPointers inOrder(selected.size());
        for (std::size_t i = 0; i < sorted.size(); ++i)
            inOrder[i] = selected[sorted[i]];
        selected = std::move(inOrder);
    }
    if (statement.limit >= 0 && selected.size() > std::size_t(statement.limit))
        selected.resize(std::size_t(statement.limit));
    rows.assignRecords(columns, std::move(source), std::move(selected));
    return true;
}

}  // namespace plainselect
