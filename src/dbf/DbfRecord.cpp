#include "dbf/DbfRecord.h"

#include "dbf/DbfError.h"
#include "dbf/Decimal.h"

#include <QDateTime>
#include <QLocale>

#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dbfvalue {
namespace {

[[noreturn]] void refuse(const DbfField& field, const QString& what)
{
    throw DbfError(QStringLiteral("Поле %1: %2").arg(field.name, what));
}

int digit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

int twoDigits(const char* p)
{
    const int a = digit(p[0]);
    const int b = digit(p[1]);
    return a < 0 || b < 0 ? -1 : a * 10 + b;
}

// Bytes that are neither a blank nor a NUL: a byte b is one of the two
// exactly when b & ~0x20 is zero. Every byte of `word` that is neither gets
// its high bit set in the result, and no other.
inline std::uint64_t nonBlankBytes(std::uint64_t word)
{
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t w = word & 0xDFDFDFDFDFDFDFDFULL;
    return (((w & kLow7) + kLow7) | w) & ~kLow7;
}

// The length of a field's bytes without their trailing blanks and NULs.
// Text fields are mostly padding, so the padding is skipped a block at a
// time; `before` bytes ahead of the field belong to the same record and may
// be read (and ignored), so that a short remainder is one more block.
std::size_t trimmedLength(const char* p, std::size_t n, std::size_t before)
{
#if defined(__SSE2__)
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i nul = _mm_setzero_si128();
    const auto padding = [&](const char* at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, blank), _mm_cmpeq_epi8(v, nul))));
    };
    while (n >= 16) {
        const unsigned pad = padding(p + n - 16);
        if (pad != 0xFFFFu)
            return n - 16 + std::size_t(32 - std::countl_zero(~pad & 0xFFFFu));
        n -= 16;
    }
    if (n > 0 && before + n >= 16) {
        const unsigned pad = padding(p + n - 16) | ((1u << (16 - n)) - 1);  // what lies ahead counts as padding
        return pad == 0xFFFFu ? 0 : n - 16 + std::size_t(32 - std::countl_zero(~pad & 0xFFFFu));
    }
#endif
    while (n >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p + n - 8, 8);
        if (const std::uint64_t kept = nonBlankBytes(word))
            return n - 8 + std::size_t((63 - std::countl_zero(kept)) / 8) + 1;
        n -= 8;
    }
    if (n > 0 && before + n >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p + n - 8, 8);
        const std::uint64_t kept = nonBlankBytes(word) & (~std::uint64_t(0) << (8 * (8 - n)));
        return kept ? n - 8 + std::size_t((63 - std::countl_zero(kept)) / 8) + 1 : 0;
    }
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
        --n;
    return n;
}

// The first byte of [p, end) that is not a blank, or end. Numbers are
// right-aligned, so the blanks ahead of them are skipped a word at a time;
// as above, `before` bytes ahead of p may be read.
const char* firstNonBlank(const char* p, const char* end, std::size_t before)
{
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    while (end - p > 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        if (const std::uint64_t other = word ^ kBlanks)
            return p + std::countr_zero(other) / 8;
        p += 8;
    }
    if (p < end && std::size_t(end - p) + before >= 8) {
        // The word that ends where the field ends; its bytes ahead of p are not looked at.
        std::uint64_t word;
        std::memcpy(&word, end - 8, 8);
        const std::uint64_t other = (word ^ kBlanks) >> (8 * (p - (end - 8)));
        return other ? p + std::countr_zero(other) / 8 : end;
    }
    while (p < end && *p == ' ')
        ++p;
    return p;
}

}  // namespace

QDate dateFromText(const QString& text, bool& ok)
{
    ok = true;
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("00000000"))
        return {};
    for (const char* format : {"yyyyMMdd", "dd.MM.yyyy", "yyyy-MM-dd", "d.M.yyyy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    // SQLite hands dates with a time part when they went through datetime().
    const QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    if (dt.isValid())
        return dt.date();
    ok = false;
    return {};
}

std::string_view rawTrimmed(const DbfField& field, const char* record)
{
    const char* p = record + field.offset;
    return {p, trimmedLength(p, std::size_t(field.length), std::size_t(field.offset))};
}

void readText(const DbfField& field, const char* record, TextCodec codec, QString& out)
{
    const std::string_view raw = rawTrimmed(field, record);
    codepage::decode(codec, raw.data(), raw.size(), out);
}

QStringView readTextView(const DbfField& field, const char* record, TextCodec codec, QString& scratch)
{
    const std::string_view raw = rawTrimmed(field, record);
    if (raw.empty())
        return QStringView(scratch.constData(), qsizetype(0));
    if (scratch.size() < qsizetype(raw.size()))
        scratch.resize(std::max<qsizetype>(qsizetype(raw.size()), 256));
    char16_t* out = reinterpret_cast<char16_t*>(scratch.data());
    codepage::decode(codec, raw.data(), raw.size(), out);
    return QStringView(out, qsizetype(raw.size()));
}

QString readText(const DbfField& field, const char* record, TextCodec codec)
{
    const std::string_view raw = rawTrimmed(field, record);
    return codepage::decode(codec, raw.data(), raw.size());
}

bool readNumber(const DbfField& field, const char* record, std::int64_t& units)
{
    // The common shape first: blanks, an optional minus, digits, a point and
    // exactly the field's decimals. Anything else goes the general way.
    const char* end = record + field.offset + field.length;
    const char* p = firstNonBlank(record + field.offset, end, std::size_t(field.offset));
    if (p == end) {
        units = 0;
        return true;
    }
    const bool negative = *p == '-';
    if (negative)
        ++p;
    // Eighteen digits always fit 64 bits; a longer number stops the fast
    // path before it could overflow and goes the checked way.
    constexpr int kSafeDigits = 18;
    std::int64_t value = 0;
    int digits = 0;
    while (p < end && unsigned(*p - '0') < 10u && digits < kSafeDigits) {
        value = value * 10 + (*p - '0');
        ++p;
        ++digits;
    }
    int fraction = 0;
    if (p < end && *p == '.') {
        ++p;
        while (p < end && unsigned(*p - '0') < 10u && fraction < field.decimals && digits + fraction < kSafeDigits) {
            value = value * 10 + (*p - '0');
            ++p;
            ++fraction;
        }
    }
    if (p == end && digits + fraction > 0 && fraction == field.decimals) {
        units = negative ? -value : value;
        return true;
    }
    return decimal::parse(std::string_view(record + field.offset, std::size_t(field.length)), field.decimals,
                          units);
}

bool numberTooLarge(const DbfField& field, const char* record)
{
    std::int64_t units = 0;
    if (readNumber(field, record, units))
        return false;
    const std::string_view raw = rawTrimmed(field, record);
    std::size_t i = 0;
    while (i < raw.size() && raw[i] == ' ')
        ++i;
    if (i < raw.size() && (raw[i] == '-' || raw[i] == '+'))
        ++i;
    bool digit = false;
    bool point = false;
    for (; i < raw.size(); ++i) {
        if (unsigned(raw[i] - '0') < 10u)
            digit = true;
        else if ((raw[i] == '.' || raw[i] == ',') && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

int readDay(const DbfField& field, const char* record)
{
    const char* p = record + field.offset;
    if (field.length < 8)
        return -1;
    const int c = twoDigits(p);
    const int y = twoDigits(p + 2);
    const int m = twoDigits(p + 4);
    const int d = twoDigits(p + 6);
    // "00000000" and anything that is not a day of the calendar are an empty date.
    if (c < 0 || y < 0 || m < 1 || m > 12 || d < 1)
        return -1;
    const int year = c * 100 + y;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (year < 1 || d > kDays[m - 1] + (m == 2 && leap ? 1 : 0))
        return -1;
    return year * 10000 + m * 100 + d;
}

QDate readDate(const DbfField& field, const char* record)
{
    const int day = readDay(field, record);
    if (day < 0)
        return {};
    // The day number of the proleptic Gregorian calendar, as QDate counts.
    const int d = day % 100;
    const int m = day / 100 % 100;
    const int a = (14 - m) / 12;
    const qint64 ys = day / 10000 + 4800 - a;
    const int ms = m + 12 * a - 3;
    return QDate::fromJulianDay(d + (153 * ms + 2) / 5 + 365 * ys + ys / 4 - ys / 100 + ys / 400 - 32045);
}

std::optional<bool> readLogical(const DbfField& field, const char* record)
{
    switch (record[field.offset]) {
    case 'T': case 't': case 'Y': case 'y':
        return true;
    case 'F': case 'f': case 'N': case 'n':
        return false;
    default:
        return std::nullopt;
    }
}

QVariant readValue(const DbfField& field, const char* record, TextCodec codec)
{
    switch (field.type) {
    case DbfType::Character:
        return readText(field, record, codec);
    case DbfType::Numeric:
    case DbfType::Float: {
        std::int64_t units = 0;
        if (!readNumber(field, record, units))
            return {};
        if (field.decimals == 0)
            return QVariant(qlonglong(units));
        return QVariant(double(units) / double(decimal::pow10(field.decimals)));
    }
    case DbfType::Date: {
        const QDate d = readDate(field, record);
        return d.isValid() ? QVariant(d) : QVariant(QDate());
    }
    case DbfType::Logical: {
        const auto b = readLogical(field, record);
        return b ? QVariant(*b) : QVariant();
    }
    case DbfType::Memo: {
        const std::string_view raw = rawTrimmed(field, record);
        return QString::fromLatin1(raw.data(), qsizetype(raw.size())).trimmed();
    }
    }
    return {};
}

void writeBlank(const DbfField& field, char* record)
{
    std::memset(record + field.offset, field.type == DbfType::Logical ? 'F' : ' ', std::size_t(field.length));
}

void writeText(const DbfField& field, char* record, QStringView text, TextCodec codec)
{
    char* p = record + field.offset;
    const std::size_t n = codepage::encode(codec, text, p, std::size_t(field.length));
    std::memset(p + n, ' ', std::size_t(field.length) - n);
}

void writeNumber(const DbfField& field, char* record, std::int64_t units, int scale)
{
    std::int64_t stored = 0;
    if (!decimal::rescale(units, scale, field.decimals, stored))
        refuse(field, QStringLiteral("число %1 завелике").arg(QString::fromStdString(decimal::format(units, scale))));
    const std::string text = decimal::format(stored, field.decimals);
    if (int(text.size()) > field.length) {
        refuse(field, QStringLiteral("значення %1 не вміщується в поле N %2.%3")
                          .arg(QString::fromStdString(text)).arg(field.length).arg(field.decimals));
    }
    char* p = record + field.offset;
    const std::size_t pad = std::size_t(field.length) - text.size();
    std::memset(p, ' ', pad);
    std::memcpy(p + pad, text.data(), text.size());
}

void writeDouble(const DbfField& field, char* record, double value)
{
    std::int64_t units = 0;
    if (!decimal::fromDouble(value, field.decimals, units)) {
        if (!std::isfinite(value))
            refuse(field, QStringLiteral("недопустиме число %1").arg(value));
        // More digits than 64 bits hold at the field's scale: too wide for
        // any field. Every digit is named, never an exponent form.
        refuse(field, QStringLiteral("значення %1 не вміщується в поле N %2.%3")
                          .arg(QString::number(value, 'f', QLocale::FloatingPointShortest))
                          .arg(field.length)
                          .arg(field.decimals));
    }
    writeNumber(field, record, units, field.decimals);
}

void writeDate(const DbfField& field, char* record, const QDate& date)
{
    char* p = record + field.offset;
    if (!date.isValid()) {
        std::memset(p, ' ', std::size_t(field.length));
        return;
    }
    if (date.year() < 1 || date.year() > 9999)
        refuse(field, QStringLiteral("недопустима дата"));
    const QByteArray text = date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    std::memcpy(p, text.constData(), 8);
}

void writeLogical(const DbfField& field, char* record, std::optional<bool> value)
{
    record[field.offset] = !value ? ' ' : (*value ? 'T' : 'F');
}

void writeValue(const DbfField& field, char* record, const QVariant& value, TextCodec codec)
{
    if (!value.isValid() || (value.isNull() && value.typeId() != QMetaType::QString)) {
        writeBlank(field, record);
        return;
    }
    switch (field.type) {
    case DbfType::Character:
    case DbfType::Memo:
        writeText(field, record, value.toString(), codec);
        return;
    case DbfType::Numeric:
    case DbfType::Float:
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            writeNumber(field, record, value.toLongLong(), 0);
            return;
        case QMetaType::Bool:
            writeNumber(field, record, value.toBool() ? 1 : 0, 0);
            return;
        case QMetaType::Double:
        case QMetaType::Float:
            writeDouble(field, record, value.toDouble());
            return;
        default: {
            const QByteArray text = value.toString().toLatin1();
            std::int64_t units = 0;
            if (!decimal::parse(std::string_view(text.constData(), std::size_t(text.size())), field.decimals, units))
                refuse(field, QStringLiteral("«%1» не є числом").arg(value.toString()));
            if (text.trimmed().isEmpty())
                writeBlank(field, record);
            else
                writeNumber(field, record, units, field.decimals);
            return;
        }
        }
    case DbfType::Date: {
        if (value.typeId() == QMetaType::QDate) {
            writeDate(field, record, value.toDate());
            return;
        }
        if (value.typeId() == QMetaType::QDateTime) {
            writeDate(field, record, value.toDateTime().date());
            return;
        }
        bool ok = false;
        const QDate d = dateFromText(value.toString(), ok);
        if (!ok)
            refuse(field, QStringLiteral("«%1» не є датою").arg(value.toString()));
        writeDate(field, record, d);
        return;
    }
    case DbfType::Logical: {
        if (value.typeId() == QMetaType::QString) {
            const QString t = value.toString().trimmed().toUpper();
            if (t.isEmpty()) {
                writeLogical(field, record, std::nullopt);
                return;
            }
            writeLogical(field, record, t == QLatin1String("T") || t == QLatin1String("Y")
                                            || t == QLatin1String("1") || t == QLatin1String(".T.")
                                            || t == QLatin1String("TRUE"));
            return;
        }
        writeLogical(field, record, value.toBool());
        return;
    }
    }
}

QByteArray blankRecord(const DbfFields& fields, int recordLength)
{
    QByteArray record(recordLength, ' ');
    for (const auto& f : fields)
        writeBlank(f, record.data());
    return record;
}

}  // namespace dbfvalue
