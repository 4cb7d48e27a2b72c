#include "dbf/DbfRecord.h"

#include "dbf/DbfError.h"
#include "dbf/Decimal.h"

#include <QDateTime>

#include <cstring>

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

}  // namespace

std::string_view rawTrimmed(const DbfField& field, const char* record)
{
    const char* p = record + field.offset;
    std::size_t n = std::size_t(field.length);
    // Text fields are mostly padding: drop blanks eight at a time first.
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    while (n >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p + n - 8, 8);
        if (word != kBlanks)
            break;
        n -= 8;
    }
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
        --n;
    return {p, n};
}

void readText(const DbfField& field, const char* record, TextCodec codec, QString& out)
{
    const std::string_view raw = rawTrimmed(field, record);
    codepage::decode(codec, raw.data(), raw.size(), out);
}

QStringView readTextView(const DbfField& field, const char* record, TextCodec codec, QString& scratch)
{
    const std::string_view raw = rawTrimmed(field, record);
    if (scratch.size() < qsizetype(raw.size()))
        scratch.resize(std::max<qsizetype>(qsizetype(raw.size()), 256));
    char16_t* out = reinterpret_cast<char16_t*>(scratch.data());
    codepage::decode(codec, raw.data(), raw.size(), out);
    return QStringView(out, qsizetype(raw.size()));
}

QString readText(const DbfField& field, const char* record, TextCodec codec)
{
    QString out;
    readText(field, record, codec, out);
    return out;
}

bool readNumber(const DbfField& field, const char* record, std::int64_t& units)
{
    // The common shape first: blanks, an optional minus, digits, a point and
    // exactly the field's decimals. Anything else goes the general way.
    const char* p = record + field.offset;
    const char* end = p + field.length;
    // Numbers are right-aligned in wide fields: skip the blanks eight at a time.
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        if (word != kBlanks)
            break;
        p += 8;
    }
    while (p < end && *p == ' ')
        ++p;
    if (p == end) {
        units = 0;
        return true;
    }
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::int64_t value = 0;
    int digits = 0;
    while (p < end && unsigned(*p - '0') < 10u) {
        value = value * 10 + (*p - '0');
        ++p;
        ++digits;
    }
    int fraction = 0;
    if (p < end && *p == '.') {
        ++p;
        while (p < end && unsigned(*p - '0') < 10u && fraction < field.decimals) {
            value = value * 10 + (*p - '0');
            ++p;
            ++fraction;
        }
    }
    if (p == end && digits + fraction > 0 && digits + fraction <= 18 && fraction == field.decimals) {
        units = negative ? -value : value;
        return true;
    }
    return decimal::parse(std::string_view(record + field.offset, std::size_t(field.length)), field.decimals,
                          units);
}

QDate readDate(const DbfField& field, const char* record)
{
    const char* p = record + field.offset;
    if (field.length < 8)
        return {};
    const int c = twoDigits(p);
    const int y = twoDigits(p + 2);
    const int m = twoDigits(p + 4);
    const int d = twoDigits(p + 6);
    if (c < 0 || y < 0 || m < 0 || d < 0)
        return {};
    return QDate(c * 100 + y, m, d);  // "00000000" gives an invalid, that is empty, date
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
        refuse(field, QStringLiteral("число завелике"));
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
    if (!decimal::fromDouble(value, field.decimals, units))
        refuse(field, QStringLiteral("недопустиме число %1").arg(value));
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
