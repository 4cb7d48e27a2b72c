#include "db/MemTable.h"

#include "db/ValueKind.h"
#include "dbf/DbfError.h"
#include "dbf/DbfRecord.h"
#include "dbf/Decimal.h"
#include "dbf/ExactNumber.h"
#include "dbf/FieldBytes.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace {

bool isNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}


// A value that convert() would give back unchanged for the field.
bool hasKind(const MemField& field, const QVariant& value)
{
    if (isNullValue(value))
        return !value.isValid();
    switch (field.type) {
    case MemFieldType::Variant:
        return true;
    case MemFieldType::Text:
        return value.typeId() == QMetaType::QString;
    case MemFieldType::Integer:
        return value.typeId() == QMetaType::LongLong;
    case MemFieldType::Number:
        return value.typeId() == QMetaType::Double || exactnumber::holds(value);
    case MemFieldType::Date:
        return value.typeId() == QMetaType::QDate && value.toDate().isValid();
    case MemFieldType::Boolean:
        return value.typeId() == QMetaType::Bool;
    }
    return false;
}

QStringView withoutTrailingBlanks(QStringView s)
{
    while (!s.isEmpty() && s.back() == QLatin1Char(' '))
        s.chop(1);
    return s;
}

// Whether a number equals the number a text holds as a number field stores
// it (blanks around, one sign, digits, one point: "    322313", " -1.50"),
// as a numeric field another program made text keeps its numbers; nothing
// when the text holds no number so.
std::optional<bool> sameStoredNumber(const QVariant& number, const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    const QByteArray digits = bytes.trimmed();
    if (digits.isEmpty() || bytes.size() != text.size())
        return std::nullopt;
    const qsizetype point = digits.indexOf('.');
    const int scale = std::max(6, point < 0 ? 0 : int(digits.size() - point - 1));
    std::int64_t stored = 0;
    std::int64_t wanted = 0;
    if (!decimal::parseStored(std::string_view(bytes.constData(), std::size_t(bytes.size())), scale, stored)
        || !exactnumber::units(number, scale, wanted))
        return std::nullopt;
    return stored == wanted;
}

// A number, or text read as one with either decimal separator.
std::optional<double> numberOf(const QVariant& value)
{
    bool ok = false;
    const double d = value.typeId() == QMetaType::QString
                         ? value.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok)
                         : value.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// A value written into a column of a table's N field without decimals (one
// another program made of a sum field) that would lose its fraction there:
// refused whole, as the table's writer refuses a number too wide for its
// field, rather than rounded in the buffer and stored so (1200.50 as 1201).
void requireWholeNumber(const MemField& field, const QVariant& value)
{
    if (field.type != MemFieldType::Integer || field.size == 0 || ValueKindOf(value) == ValueKind::Integer)
        return;
    const std::optional<double> d = numberOf(value);
    if (!d || !std::isfinite(*d) || *d == std::floor(*d))
        return;
    const FieldRefusal refusal = FieldRefusal::lostDecimals(field.name, value.toString().trimmed(), 0, field.table);
    throw DbfError(refusal.message(), &refusal);
}

// A number's text as the number of its digits: the engine hands a value of
// more digits than a double gives back over as its text, which stays exact
// here. Only dBase's plain form, "-123.45"; nothing for any other text.
std::optional<QVariant> exactOf(const QString& text)
{
    const QByteArray latin = text.trimmed().toLatin1();
    const qsizetype point = latin.indexOf('.');
    const int scale = point < 0 ? 0 : int(latin.size() - point - 1);
    std::int64_t units = 0;
    if (latin.isEmpty() || scale > 18
        || !decimal::parseStored(std::string_view(latin.constData(), std::size_t(latin.size())), scale, units))
        return std::nullopt;
    return exactnumber::variant(units, scale);
}

}  // namespace

QVariant memRecordValue(const DbfField& field, const char* record, TextCodec codec)
{
    switch (field.type) {
    case DbfType::Character:
    case DbfType::Memo: {
        const std::string_view raw = dbfvalue::rawTrimmed(field, record);
        // The decoded string moves into the value: QVariant(const QString&)
        // would copy it, one count up and one down for every text read.
        QVariant value{QString()};
        *static_cast<QString*>(value.data()) = codepage::decode(codec, raw.data(), raw.size());
        return value;
    }
    case DbfType::Numeric:
    case DbfType::Float: {
        std::int64_t units = 0;
        if (!dbfvalue::readNumber(field, record, units))
            return {};
        if (field.decimals == 0)
            return QVariant(qlonglong(units));
        return exactnumber::variant(units, field.decimals);
    }
    case DbfType::Date: {
        const QDate d = dbfvalue::readDate(field, record);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case DbfType::Logical: {
        const auto b = dbfvalue::readLogical(field, record);
        return b ? QVariant(*b) : QVariant();
    }
    }
    return {};
}

namespace {

// Slots of a column's text memory: enough for the accounts, banks and payees
// that recur in a table, few enough to stay in the cache.
constexpr int kSlotBits = 6;
constexpr std::size_t kSlots = std::size_t(1) << kSlotBits;
// Wider fields are decoded every time (no table of ours has them).
constexpr std::size_t kWidestRemembered = 1024;
// A column whose texts are found fewer than one time in eight in a round is
// a column of texts that differ (numbers of documents, purposes): for a
// while it decodes without looking, then tries again.
constexpr std::uint32_t kRound = 256;
constexpr std::uint32_t kRest = 4096;

// The n bytes of a field, n < 8, as the low bytes of a word. The word that
// ends with the field is read when the record has room ahead of it.
std::uint64_t shortField(const char* p, std::size_t n, std::size_t before)
{
    std::uint64_t w = 0;
    if (before + n >= 8)
        return fieldbytes::word(p + n - 8) >> (8 * (8 - n));
    std::memcpy(&w, p, n);
    return w;
}

// A hash of a field's n bytes, whose top bits choose its slot: any slot is
// right (the bytes are compared whole), a good one keeps texts that recur
// together from pushing each other out.
std::uint64_t hashOf(const char* p, std::size_t n, std::size_t before)
{
    using fieldbytes::word;
    std::uint64_t h = 0;
    if (n >= 8)
        h = word(p) ^ (word(p + n - 8) * 0x9E3779B97F4A7C15ULL) ^ (word(p + n / 2 - 4) * 0xC2B2AE3D27D4EB4FULL);
    else
        h = shortField(p, n, before);
    return h * 0xFF51AFD7ED558CCDULL;
}

// Whether the n bytes at a (a field) and at b (a slot) are the same, read in
// blocks; those of a short field are a word, as hashOf reads them.
bool sameBytes(const char* a, const char* b, std::size_t n, std::size_t before)
{
    using fieldbytes::word;
    if (n < 8)  // the slots have room behind them for a word
        return shortField(a, n, before) == (word(b) & ((std::uint64_t(1) << (8 * n)) - 1));
    if (n <= 16)
        return word(a) == word(b) && word(a + n - 8) == word(b + n - 8);
#if defined(__SSE2__)
    const auto same16 = [&](std::size_t at) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(x, y)) == 0xFFFF;
    };
    std::size_t at = 0;
    for (; at + 16 < n; at += 16) {
        if (!same16(at))
            return false;
    }
    return same16(n - 16);
#else
    return std::memcmp(a, b, n) == 0;
#endif
}

// QVariant's constructors and its copy are the library's, a call apiece, and
// a copy goes through its type's table of functions; the decoder makes a
// value of every field a query returns, of five kinds it knows. The state of
// a variant is open to a subclass: an empty one is filled here as those
// constructors fill it, in place.
class VariantFill : public QVariant {
public:
    template <class T>
    static void put(QVariant& empty, T&& value)
    {
        using V = std::decay_t<T>;
        static_assert(Private::CanUseInternalSpace<V>, "kept in the variant itself");
        // Field by field: a whole Private made aside and copied in is
        // written in parts and read back at once, which stalls the store.
        Private& state = empty.*(&VariantFill::d);
        state.is_null = false;
        state.packedType = quintptr(QMetaType::fromType<V>().iface()) >> 2;
        new (&state.data.data) V(std::forward<T>(value));
    }
};

// A value made where the caller's result lies: one return, of one variable.
template <class T>
QVariant variantOf(T&& value)
{
    QVariant out;
    VariantFill::put(out, std::forward<T>(value));
    return out;
}

}  // namespace

MemRecordDecoder::MemRecordDecoder(const DbfFields& columns, TextCodec codec)
    : m_columns(columns), m_codec(codec), m_plan(columns.size()), m_texts(columns.size())
{
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const DbfField& field = m_columns[c];
        Column& column = m_plan[c];
        column.offset = field.offset;
        column.length = field.length;
        column.decimals = field.decimals;
        switch (field.type) {
        case DbfType::Character:
        case DbfType::Memo:
            column.kind = Kind::Text;
            break;
        case DbfType::Numeric:
        case DbfType::Float:
            column.kind = field.decimals == 0 ? Kind::Integer : Kind::Fraction;
            column.divisor = double(decimal::pow10(field.decimals));
            break;
        case DbfType::Date:
            column.kind = Kind::Date;
            break;
        case DbfType::Logical:
            column.kind = Kind::Logical;
            break;
        }
        if (column.kind != Kind::Text || field.length <= 0 || std::size_t(field.length) > kWidestRemembered)
            continue;
        TextMemory& memory = m_texts[c];
        memory.width = std::size_t(field.length);
        memory.bytes.assign(kSlots * memory.width + 8, '\0');
        memory.values.assign(kSlots, QVariant(QString()));
        memory.seen.assign(kSlots, 0);
    }
}

// What memRecordValue() reads, from the column's plan. Flattened: the
// readers it calls are a call apiece otherwise, for every field of a row.
[[gnu::flatten]] QVariant MemRecordDecoder::value(std::size_t index, const char* record)
{
    const Column& column = m_plan[index];
    const char* data = record + column.offset;
    switch (column.kind) {
    case Kind::Text:
        return text(column, m_texts[index], data);
    case Kind::Integer:
    case Kind::Fraction: {
        // The shape nearly every number has is read here, without a call
        // of its own; any other by the whole reading.
        std::int64_t units = 0;
        const std::size_t before = std::size_t(column.offset);
        if (!fieldbytes::readPlainNumber(data, column.length, column.decimals, before, units)
            && !dbfvalue::readNumber(data, column.length, column.decimals, before, units))
            return {};
        if (column.kind == Kind::Integer)
            return variantOf(qlonglong(units));
        if (units <= -exactnumber::kInDouble || units >= exactnumber::kInDouble)
            return exactnumber::variant(units, column.decimals);
        return variantOf(double(units) / column.divisor);
    }
    case Kind::Date: {
        int day = 0;
        std::int64_t julian = 0;
        if (!fieldbytes::readDay(data, column.length, day, &julian))
            return {};
        return variantOf(QDate::fromJulianDay(julian));
    }
    case Kind::Logical: {
        const auto b = dbfvalue::readLogical(m_columns[index], record);
        return b ? variantOf(*b) : QVariant();
    }
    }
    return {};
}

// The string is made at its size and decoded into; no bytes give the null
// string, as a fresh reading does.
inline QVariant MemRecordDecoder::decoded(const char* data, std::size_t length) const
{
    if (length == 0)
        return variantOf(QString());
    QString text(qsizetype(length), Qt::Uninitialized);
    codepage::decode(m_codec, data, length, reinterpret_cast<char16_t*>(text.data()));
    return variantOf(std::move(text));
}

QVariant MemRecordDecoder::text(const Column& column, TextMemory& memory, const char* data)
{
    const std::size_t before = std::size_t(column.offset);
    const std::size_t width = std::size_t(column.length);
    if (memory.width == 0 || memory.resting > 0) {
        if (memory.resting > 0)
            --memory.resting;
        return decoded(data, fieldbytes::trimmedLength(data, width, before));
    }
    if (++memory.looked == kRound) {
        if (memory.found * 8 < memory.looked)
            memory.resting = kRest;
        memory.looked = memory.found = 0;
    }
    const std::uint64_t hash = hashOf(data, width, before);
    const std::size_t slot = std::size_t(hash >> (64 - kSlotBits));
    if (sameBytes(data, memory.bytes.data() + slot * width, width, before)) {
        ++memory.found;
        // The slot's string shared, without the library's copy of a variant.
        return variantOf(*static_cast<const QString*>(memory.values[slot].constData()));
    }
    // A text is kept when it is seen again: one seen once (a number of a
    // document, most purposes) would cost a copy into the slot and push out
    // a text that does recur, for nothing.
    if (memory.seen[slot] != hash) {
        memory.seen[slot] = hash;
        return decoded(data, fieldbytes::trimmedLength(data, width, before));
    }
    return remembered(column, memory, slot, data);
}

QVariant MemRecordDecoder::remembered(const Column& column, TextMemory& memory, std::size_t slot, const char* data)
{
    const std::size_t width = std::size_t(column.length);
    QVariant value = decoded(data, fieldbytes::trimmedLength(data, width, std::size_t(column.offset)));
    std::memcpy(memory.bytes.data() + slot * width, data, width);
    memory.values[slot] = value;
    return value;
}

MemTable::MemTable(QObject* parent) : QObject(parent) {}

MemTable::MemTable(const MemFields& fields, QObject* parent) : QObject(parent), m_fields(fields) {}

// Out of line: its arrays of large blocks are freed here, not in every library
// that holds a table.
MemTable::~MemTable() = default;

int MemTable::fieldIndex(QStringView name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (QStringView(m_fields[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int MemTable::requireField(QStringView name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw std::invalid_argument("MemTable: no field " + name.toString().toStdString());
    return i;
}

void MemTable::requireBrowse(const char* what) const
{
    if (m_state == State::Browse)
        throw std::logic_error(std::string("MemTable: ") + what + " outside edit mode");
}

QVariant MemTable::storedValue(int stored, int field) const
{
    if (!m_records.empty()) {
        if (const char* record = m_records[std::size_t(stored)]) {
            if (field < 0 || field >= fieldCount())
                return {};
            return decoder().value(std::size_t(field), record);
        }
    }
    return m_rows[std::size_t(stored)].value(field);
}

const MemRow& MemTable::storedRow(int stored) const
{
    if (m_records.empty() || !m_records[std::size_t(stored)])
        return m_rows[std::size_t(stored)];
    ensureRows();
    MemRow& row = m_rows[std::size_t(stored)];
    const char* record = m_records[std::size_t(stored)];
    row.reserve(fieldCount());
    MemRecordDecoder& columns = decoder();
    for (std::size_t c = 0; c < columns.columns().size(); ++c)
        row.push_back(columns.value(c, record));
    m_records[std::size_t(stored)] = nullptr;
    if (--m_undecoded == 0)
        dropRecords();
    return row;
}

std::size_t MemTable::storedCount() const
{
    return std::max(m_rows.size(), m_records.size());
}

// A slot for every row, once one of them is decoded.
void MemTable::ensureRows() const
{
    if (m_rows.size() < m_records.size())
        m_rows.resize(m_records.size());
}

// Every row is decoded (or none came from records): the records can go.
void MemTable::dropRecords() const
{
    m_records.clear();
    m_records.shrink_to_fit();
    m_undecoded = 0;
    m_source.reset();
    m_decoder.reset();
}

MemRecordDecoder& MemTable::decoder() const
{
    if (!m_decoder)
        m_decoder = std::make_unique<MemRecordDecoder>(m_source->columns, m_source->codec);
    return *m_decoder;
}

void MemTable::setFields(const MemFields& fields)
{
    emit aboutToReset();
    m_state = State::Browse;
    m_fields = fields;
    m_filter = {};
    m_rows.clear();
    m_asStored.clear();
    dropRecords();
    viewEveryRow(0);
}

void MemTable::clear()
{
    emit aboutToReset();
    m_state = State::Browse;
    m_rows.clear();
    m_asStored.clear();
    dropRecords();
    viewEveryRow(0);
}

void MemTable::copyFrom(const MemTable& other)
{
    emit aboutToReset();
    m_state = State::Browse;
    // Built aside first, so that a table may copy its own visible rows.
    std::vector<MemRow> rows;
    MemRecordPointers records;
    std::size_t undecoded = 0;
    std::map<int, MemRow> asStored;
    const bool anyDecoded = !other.m_rows.empty();  // else every row is still a record
    if (anyDecoded)
        rows.reserve(other.m_view.size());
    if (!other.m_records.empty())
        records.reserve(other.m_view.size());
    for (int stored : other.m_view) {
        if (const auto kept = other.m_asStored.find(stored); kept != other.m_asStored.end())
            asStored.emplace(int(std::max(rows.size(), records.size())), kept->second);
        if (anyDecoded)
            rows.push_back(other.m_rows[std::size_t(stored)]);
        if (!other.m_records.empty()) {
            records.push_back(other.m_records[std::size_t(stored)]);
            undecoded += records.back() ? 1 : 0;
        }
    }
    m_fields = other.m_fields;
    m_filter = {};
    m_source = other.m_source;
    m_decoder.reset();
    m_rows = std::move(rows);
    m_records = std::move(records);
    m_asStored = std::move(asStored);
    m_undecoded = undecoded;
    if (m_undecoded == 0)
        dropRecords();
    viewEveryRow(other.m_view.size());
}

void MemTable::takeFrom(MemTable& other)
{
    if (&other == this || other.m_filter || other.m_view.size() != other.storedCount()) {
        copyFrom(other);  // only visible rows come over, as a copy
        other.clear();
        return;
    }
    emit aboutToReset();
    emit other.aboutToReset();
    m_state = State::Browse;
    m_fields = other.m_fields;
    m_filter = {};
    m_rows = std::move(other.m_rows);
    m_asStored = std::move(other.m_asStored);
    m_records = std::move(other.m_records);
    m_undecoded = other.m_undecoded;
    m_source = std::move(other.m_source);
    m_decoder = std::move(other.m_decoder);
    m_view = std::move(other.m_view);
    other.m_state = State::Browse;
    other.m_buffer.clear();
    other.m_rows.clear();
    other.m_asStored.clear();
    other.m_view.clear();
    other.dropRecords();
    other.m_current = -1;
    other.m_eof = other.m_bof = true;
    m_current = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    emit other.reset();
    emit other.currentRowChanged(other.m_current);
    emit reset();
    emit currentRowChanged(m_current);
}

void MemTable::assign(const MemFields& fields, std::vector<MemRow> rows)
{
    emit aboutToReset();
    m_state = State::Browse;
    m_fields = fields;
    m_filter = {};
    m_rows = std::move(rows);
    m_asStored.clear();
    dropRecords();
    for (MemRow& r : m_rows) {
        r.resize(fieldCount());
        for (int f = 0; f < fieldCount(); ++f) {
            if (!hasKind(m_fields[f], r[f]))
                r[f] = convert(m_fields[f], r[f]);
        }
    }
    viewEveryRow(m_rows.size());
}

void MemTable::assignRecords(const MemFields& fields, std::shared_ptr<const MemRecordSource> source,
                             MemRecordPointers records)
{
    emit aboutToReset();
    m_state = State::Browse;
    m_fields = fields;
    m_filter = {};
    m_rows.clear();  // a slot per row only once one is decoded
    m_asStored.clear();
    m_records = std::move(records);
    m_undecoded = m_records.size();
    m_source = std::move(source);
    m_decoder.reset();
    if (m_undecoded == 0)
        dropRecords();
    viewEveryRow(m_records.size());
}

QVariant MemTable::value(int row, int field) const
{
    if (row < 0 || row >= rowCount() || field < 0 || field >= fieldCount())
        return {};
    return storedValue(m_view[std::size_t(row)], field);
}

QVariant MemTable::value(int row, QStringView field) const
{
    return value(row, requireField(field));
}

void MemTable::appendRow(MemRow values)
{
    values.resize(fieldCount());
    for (int f = 0; f < fieldCount(); ++f)
        values[f] = convert(m_fields[f], values[f]);
    insertStored(int(storedCount()), std::move(values), false);
    if (m_current < 0)
        moveTo(0);
}

void MemTable::setValue(int row, int field, const QVariant& value)
{
    if (row < 0 || row >= rowCount() || field < 0 || field >= fieldCount())
        throw std::out_of_range("MemTable::setValue");
    const int stored = m_view[std::size_t(row)];
    requireWholeNumber(m_fields[field], value);
    keepBeforeChange(stored);
    m_rows[std::size_t(stored)][field] = convert(m_fields[field], value);
    emit rowChanged(row);
}

void MemTable::keepBeforeChange(int stored)
{
    const MemRow& before = storedRow(stored);  // the other values are decoded before one changes
    m_asStored.try_emplace(stored, before);
}

void MemTable::moveAsStored(int from, int by)
{
    std::map<int, MemRow> moved;
    for (auto& [at, values] : m_asStored)
        moved.emplace(at >= from ? at + by : at, std::move(values));
    m_asStored = std::move(moved);
}

QVariant MemTable::valueAsStored(int row, int field) const
{
    if (row < 0 || row >= rowCount() || field < 0 || field >= fieldCount())
        return {};
    const int stored = m_view[std::size_t(row)];
    if (const auto kept = m_asStored.find(stored); kept != m_asStored.end())
        return kept->second.value(field);
    return storedValue(stored, field);
}

void MemTable::keepAsStored(int row, const QHash<int, QVariant>& stored)
{
    if (row < 0 || row >= rowCount())
        throw std::out_of_range("MemTable::keepAsStored");
    const int at = m_view[std::size_t(row)];
    keepBeforeChange(at);
    MemRow& kept = m_asStored[at];
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (it.key() >= 0 && it.key() < fieldCount())
            kept[it.key()] = convert(m_fields[it.key()], it.value());
    }
}

void MemTable::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        throw std::out_of_range("MemTable::removeRow");
    const int stored = m_view[std::size_t(row)];
    emit aboutToRemoveRow(row);
    if (!m_rows.empty())
        m_rows.erase(m_rows.begin() + stored);
    m_asStored.erase(stored);
    moveAsStored(stored + 1, -1);
    if (!m_records.empty()) {
        if (m_records[std::size_t(stored)])
            --m_undecoded;
        m_records.erase(m_records.begin() + stored);
        if (m_undecoded == 0)
            dropRecords();
    }
    m_view.erase(m_view.begin() + row);
    for (int& s : m_view) {
        if (s > stored)
            --s;
    }
    if (m_insertBefore > stored)
        --m_insertBefore;
    emit rowRemoved(row);
    const int before = m_current;
    if (m_view.empty())
        m_current = -1;
    else if (m_current > row || m_current >= rowCount())
        m_current = std::max(0, m_current - 1);
    m_eof = m_view.empty();
    m_bof = m_view.empty();
    if (m_current != before || m_current == row)
        emit currentRowChanged(m_current);
}

void MemTable::insertStored(int storedIndex, MemRow values, bool makeCurrent)
{
    ensureRows();
    m_rows.insert(m_rows.begin() + storedIndex, std::move(values));
    moveAsStored(storedIndex, 1);
    if (!m_records.empty())
        m_records.insert(m_records.begin() + storedIndex, nullptr);
    for (int& s : m_view) {
        if (s >= storedIndex)
            ++s;
    }
    if (m_filter && !m_filter(m_rows[std::size_t(storedIndex)]))
        return;
    const auto at = std::lower_bound(m_view.begin(), m_view.end(), storedIndex);
    const int row = int(at - m_view.begin());
    emit aboutToInsertRow(row);
    m_view.insert(at, storedIndex);
    emit rowInserted(row);
    if (m_current >= row && !makeCurrent)
        moveTo(m_current + 1);
    if (makeCurrent)
        moveTo(row);
}

void MemTable::moveTo(int row)
{
    m_eof = m_bof = false;
    if (row != m_current) {
        m_current = row;
        emit currentRowChanged(m_current);
    }
}

void MemTable::setCurrentRow(int row)
{
    if (m_state != State::Browse)
        post();
    if (row < 0 || row >= rowCount())
        return;
    moveTo(row);
}

bool MemTable::first()
{
    if (m_state != State::Browse)
        post();
    if (isEmpty()) {
        m_eof = m_bof = true;
        return false;
    }
    moveTo(0);
    m_bof = true;
    return true;
}

bool MemTable::last()
{
    if (m_state != State::Browse)
        post();
    if (isEmpty()) {
        m_eof = m_bof = true;
        return false;
    }
    moveTo(rowCount() - 1);
    m_eof = true;
    return true;
}

bool MemTable::next()
{
    if (m_state != State::Browse)
        post();
    if (m_current + 1 < rowCount()) {
        moveTo(m_current + 1);
        return true;
    }
    m_eof = true;
    return false;
}

bool MemTable::prior()
{
    if (m_state != State::Browse)
        post();
    if (m_current > 0) {
        moveTo(m_current - 1);
        return true;
    }
    m_bof = true;
    return false;
}

QVariant MemTable::fieldValue(int field) const
{
    if (field < 0 || field >= fieldCount())
        return {};
    if (m_state != State::Browse)
        return m_buffer.value(field);
    return value(m_current, field);
}

QVariant MemTable::fieldValue(QStringView field) const
{
    return fieldValue(requireField(field));
}

void MemTable::append()
{
    if (m_state != State::Browse)
        post();
    m_buffer = MemRow(fieldCount());
    m_insertBefore = -1;
    m_state = State::Insert;
}

void MemTable::insert()
{
    if (m_state != State::Browse)
        post();
    m_buffer = MemRow(fieldCount());
    m_insertBefore = m_current >= 0 ? m_view[std::size_t(m_current)] : -1;
    m_state = State::Insert;
}

void MemTable::edit()
{
    if (m_state != State::Browse)
        return;
    if (m_current < 0) {
        append();
        return;
    }
    m_buffer = row(m_current);
    m_state = State::Edit;
}

void MemTable::setFieldValue(int field, const QVariant& value)
{
    requireBrowse("setFieldValue");
    if (field < 0 || field >= fieldCount())
        throw std::out_of_range("MemTable::setFieldValue");
    requireWholeNumber(m_fields[field], value);
    m_buffer[field] = convert(m_fields[field], value);
}

void MemTable::setFieldValue(QStringView field, const QVariant& value)
{
    setFieldValue(requireField(field), value);
}

void MemTable::post()
{
    if (m_state == State::Browse)
        return;
    const State was = m_state;
    m_state = State::Browse;
    MemRow values = std::move(m_buffer);
    m_buffer.clear();
    if (was == State::Insert) {
        const int at = m_insertBefore >= 0 ? m_insertBefore : int(storedCount());
        insertStored(at, std::move(values), true);
        return;
    }
    const int row = m_current;
    const int stored = m_view[std::size_t(row)];
    keepBeforeChange(stored);  // the record gives way to the edited values
    m_rows[std::size_t(stored)] = std::move(values);
    emit rowChanged(row);
    if (m_filter && !m_filter(m_rows[std::size_t(stored)])) {
        emit aboutToRemoveRow(row);
        m_view.erase(m_view.begin() + row);
        emit rowRemoved(row);
        m_current = m_view.empty() ? -1 : std::min(row, rowCount() - 1);
        emit currentRowChanged(m_current);
    }
}

void MemTable::cancel()
{
    m_state = State::Browse;
    m_buffer.clear();
}

void MemTable::deleteCurrent()
{
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    m_state = State::Browse;
    if (m_current >= 0)
        removeRow(m_current);
}

int MemTable::find(const QStringList& fields, const QVariantList& values, LocateOptions options) const
{
    std::vector<int> index;
    QVariantList wanted;
    for (int k = 0; k < fields.size(); ++k) {
        const int f = requireField(fields[k]);
        index.push_back(f);
        // A number looked for in a column of texts stays a number, found by
        // value (valuesEqual): a numeric key another program made text.
        const QVariant value = values.value(k);
        const bool byValue = m_fields[f].type == MemFieldType::Text && IsNumberKind(ValueKindOf(value));
        wanted.push_back(byValue ? value : convert(m_fields[f], value));
    }
    for (int r = 0; r < rowCount(); ++r) {
        const int stored = m_view[std::size_t(r)];
        bool all = true;
        for (std::size_t k = 0; k < index.size() && all; ++k)
            all = valuesEqual(storedValue(stored, index[k]), wanted[int(k)], options);
        if (all)
            return r;
    }
    return -1;
}

bool MemTable::locate(const QStringList& fields, const QVariantList& values, LocateOptions options)
{
    if (m_state != State::Browse)
        post();
    const int r = find(fields, values, options);
    if (r < 0)
        return false;
    moveTo(r);
    return true;
}

bool MemTable::locate(QStringView field, const QVariant& value, LocateOptions options)
{
    return locate(QStringList{field.toString()}, QVariantList{value}, options);
}

void MemTable::rebuildView()
{
    m_view.clear();
    for (std::size_t i = 0; i < storedCount(); ++i) {
        if (!m_filter || m_filter(storedRow(int(i))))
            m_view.push_back(int(i));
    }
}

void MemTable::viewEveryRow(std::size_t count)
{
    m_view.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        m_view[i] = int(i);
    startAtFirstRow();
}

void MemTable::startAtFirstRow()
{
    m_current = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    emit reset();
    emit currentRowChanged(m_current);
}

void MemTable::setFilter(RowFilter filter)
{
    if (m_state != State::Browse)
        post();
    emit aboutToReset();
    m_filter = std::move(filter);
    rebuildView();
    startAtFirstRow();
}

void MemTable::clearFilter()
{
    setFilter({});
}

void MemTable::sort(const QList<SortKey>& keys)
{
    if (m_state != State::Browse)
        post();
    std::vector<std::pair<int, bool>> index;
    for (const SortKey& k : keys)
        index.emplace_back(requireField(k.field), k.ascending);
    const int currentStored = m_current >= 0 ? m_view[std::size_t(m_current)] : -1;

    // The keys of every row once, rather than at every comparison.
    const std::size_t width = index.size();
    const std::size_t count = storedCount();
    std::vector<QVariant> rowKeys(count * width);
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t k = 0; k < width; ++k)
            rowKeys[i * width + k] = storedValue(int(i), index[k].first);
    }
    std::vector<int> order(count);
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (std::size_t k = 0; k < width; ++k) {
            const int c = compareValues(rowKeys[std::size_t(a) * width + k], rowKeys[std::size_t(b) * width + k]);
            if (c != 0)
                return index[k].second ? c < 0 : c > 0;
        }
        return false;
    });

    emit aboutToReset();
    std::vector<MemRow> sorted;
    MemRecordPointers sortedRecords;
    sorted.reserve(m_rows.size());
    sortedRecords.reserve(m_records.size());
    int newCurrentStored = -1;
    std::map<int, MemRow> asStored;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == currentStored)
            newCurrentStored = int(i);
        if (const auto kept = m_asStored.find(order[i]); kept != m_asStored.end())
            asStored.emplace(int(i), std::move(kept->second));
        if (!m_rows.empty())
            sorted.push_back(std::move(m_rows[std::size_t(order[i])]));
        if (!m_records.empty())
            sortedRecords.push_back(m_records[std::size_t(order[i])]);
    }
    m_rows = std::move(sorted);
    m_asStored = std::move(asStored);
    if (!m_records.empty())
        m_records = std::move(sortedRecords);
    rebuildView();
    const auto at = std::find(m_view.begin(), m_view.end(), newCurrentStored);
    m_current = at != m_view.end() ? int(at - m_view.begin()) : (m_view.empty() ? -1 : 0);
    m_eof = m_bof = m_view.empty();
    emit reset();
    emit currentRowChanged(m_current);
}

double MemTable::sum(int field) const
{
    double total = 0;
    for (int stored : m_view) {
        const QVariant v = storedValue(stored, field);
        if (!isNullValue(v))
            total += v.toDouble();
    }
    return total;
}

double MemTable::sum(QStringView field) const
{
    return sum(requireField(field));
}

QVariant MemTable::convert(const MemField& field, const QVariant& value)
{
    if (isNullValue(value))
        return {};
    const int type = value.typeId();
    switch (field.type) {
    case MemFieldType::Variant:
        return value;
    case MemFieldType::Text:
        if (type == QMetaType::QDate)
            return value.toDate().isValid() ? QVariant(value.toDate().toString(QStringLiteral("dd.MM.yyyy")))
                                            : QVariant(QString());
        return value.toString();
    case MemFieldType::Integer: {
        if (ValueKindOf(value) == ValueKind::Integer)
            return QVariant(value.toLongLong());
        const std::optional<double> d = numberOf(value);
        return d ? QVariant(qlonglong(std::llround(*d))) : QVariant();
    }
    case MemFieldType::Number: {
        if (exactnumber::holds(value))
            return value;
        if (type == QMetaType::QString) {
            if (const std::optional<QVariant> exact = exactOf(value.toString()))
                return *exact;
        }
        const std::optional<double> d = numberOf(value);
        return d ? QVariant(*d) : QVariant();
    }
    case MemFieldType::Date: {
        QDate d;
        bool ok = false;
        if (type == QMetaType::QDate)
            d = value.toDate();
        else if (type == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else
            d = dbfvalue::dateFromText(value.toString(), ok);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case MemFieldType::Boolean:
        if (type == QMetaType::QString) {
            const QString t = value.toString().trimmed().toUpper();
            if (t.isEmpty())
                return {};
            return QVariant(t == QLatin1String("T") || t == QLatin1String("Y") || t == QLatin1String("1")
                            || t == QLatin1String("TRUE"));
        }
        return QVariant(value.toBool());
    }
    return value;
}

bool MemTable::valuesEqual(const QVariant& a, const QVariant& b, LocateOptions options)
{
    const bool na = isNullValue(a);
    const bool nb = isNullValue(b);
    if (na || nb)
        return na && nb;
    const ValueKind ka = ValueKindOf(a);
    const ValueKind kb = ValueKindOf(b);
    if (IsNumberKind(ka) && IsNumberKind(kb)) {
        if (ka == ValueKind::Integer && kb == ValueKind::Integer)
            return a.toLongLong() == b.toLongLong();
        return a.toDouble() == b.toDouble();
    }
    if (ka == ValueKind::Date && kb == ValueKind::Date)
        return a.toDate() == b.toDate();
    const QString sa = a.toString();
    const QString sb = b.toString();
    if (!options.testFlag(PartialKey) && IsNumberKind(ka) != IsNumberKind(kb)) {
        const std::optional<bool> same = IsNumberKind(ka) ? sameStoredNumber(a, sb) : sameStoredNumber(b, sa);
        if (same)
            return *same;
    }
    const QStringView va = withoutTrailingBlanks(sa);
    const QStringView vb = withoutTrailingBlanks(sb);
    const Qt::CaseSensitivity cs = options.testFlag(CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (options.testFlag(PartialKey))
        return va.startsWith(vb, cs);
    return va.compare(vb, cs) == 0;
}

int MemTable::compareValues(const QVariant& a, const QVariant& b)
{
    const bool na = isNullValue(a);
    const bool nb = isNullValue(b);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    const ValueKind ka = ValueKindOf(a);
    const ValueKind kb = ValueKindOf(b);
    if (IsNumberKind(ka) && IsNumberKind(kb)) {
        if (ka == ValueKind::Integer && kb == ValueKind::Integer) {
            const qlonglong x = a.toLongLong();
            const qlonglong y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ka == ValueKind::Date && kb == ValueKind::Date) {
        const QDate x = a.toDate();
        const QDate y = b.toDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return textorder::compare(a.toString(), b.toString());
}
