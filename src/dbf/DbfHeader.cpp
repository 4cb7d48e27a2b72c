#include "dbf/DbfHeader.h"

#include "dbf/DbfError.h"
#include "dbf/TableFiles.h"

#include <QFileInfo>

#include <cstring>

namespace {

std::uint16_t readU16(const char* p)
{
    return std::uint16_t(std::uint8_t(p[0]) | (std::uint8_t(p[1]) << 8));
}

std::uint32_t readU32(const char* p)
{
    return std::uint32_t(std::uint8_t(p[0])) | (std::uint32_t(std::uint8_t(p[1])) << 8)
           | (std::uint32_t(std::uint8_t(p[2])) << 16) | (std::uint32_t(std::uint8_t(p[3])) << 24);
}

void writeU16(char* p, std::uint32_t v)
{
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
}

[[noreturn]] void corrupt(const QString& path, const QString& reason, DbfDamage damage = DbfDamage::Header)
{
    throw DbfError(QStringLiteral("Файл %1 пошкоджено: %2").arg(path, reason), damage);
}

// A layout other programs write by the format, which this one does not
// take: told apart from damage, so that the user knows the file is whole.
[[noreturn]] void unsupported(const QString& path, const QString& what)
{
    throw DbfError(QStringLiteral("Файл %1 не підтримується: %2").arg(path, what), DbfDamage::Header);
}

bool knownType(char letter)
{
    switch (letter) {
    case 'C':
    case 'N':
    case 'F':
    case 'D':
    case 'L':
    case 'M':
        return true;
    default:
        return false;
    }
}

// The field types of later dBase and FoxPro levels, by their letter; empty
// for a byte that is no type of any of them.
QString laterType(char letter)
{
    switch (letter) {
    case 'Y':
        return QStringLiteral("грошовий (Y)");
    case 'T':
        return QStringLiteral("дата й час (T)");
    case '@':
        return QStringLiteral("позначка часу (@)");
    case 'I':
        return QStringLiteral("двійкове ціле (I)");
    case '+':
        return QStringLiteral("автоприріст (+)");
    case 'B':
        return QStringLiteral("двійкове число або двійковий мемо (B)");
    case 'O':
        return QStringLiteral("двійкове число (O)");
    case 'G':
        return QStringLiteral("OLE-об'єкт (G)");
    case 'P':
        return QStringLiteral("малюнок (P)");
    case 'V':
        return QStringLiteral("текст змінної довжини (V)");
    case 'Q':
        return QStringLiteral("двійкові дані змінної довжини (Q)");
    case 'W':
        return QStringLiteral("двійковий блок (W)");
    case '0':
        return QStringLiteral("службові ознаки порожніх значень (0)");
    default:
        return {};
    }
}

// The end of the field descriptors: 0x0D as dBase writes it, or the line
// feed some writers put in its place (no descriptor begins with either, a
// name's first byte being a printable character).
bool endsDescriptors(char byte)
{
    return byte == kDbfHeaderTerminator || byte == '\n';
}

}  // namespace

int findField(const DbfFields& fields, QStringView name)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int repeatedField(const DbfFields& fields)
{
    for (std::size_t i = 1; i < fields.size(); ++i) {
        if (findField(fields, fields[i].name) < int(i))
            return int(i);
    }
    return -1;
}

int DbfHeader::declaredHeaderLength(const char* prefix)
{
    return readU16(prefix + 8);
}

int DbfHeader::declaredRecordLength(const char* prefix)
{
    return readU16(prefix + 10);
}

std::int64_t DbfHeader::declaredRecordCount(const char* prefix)
{
    return readU32(prefix + 4);
}

DbfHeader DbfHeader::parse(const char* data, std::int64_t size, std::int64_t fileSize, const QString& path)
{
    if (size < kDbfPrefixSize)
        corrupt(path, QStringLiteral("заголовок обрізано"));

    DbfHeader h;
    h.version = std::uint8_t(data[0]);
    const int yy = std::uint8_t(data[1]);
    h.lastUpdate = QDate(yy < 70 ? 2000 + yy : 1900 + yy, std::uint8_t(data[2]), std::uint8_t(data[3]));
    h.recordCount = declaredRecordCount(data);
    h.headerLength = declaredHeaderLength(data);
    h.recordLength = declaredRecordLength(data);
    h.codePageMark = std::uint8_t(data[kDbfCodePageByte]);
    h.tableFlags = std::uint8_t(data[kDbfTableFlagsByte]);

    if (h.headerLength < kDbfPrefixSize + 1)
        corrupt(path, QStringLiteral("довжина заголовка замала"));
    if (h.headerLength > size || h.headerLength > fileSize)
        corrupt(path, QStringLiteral("заголовок обрізано"));

    // A layout the program does not take is said only once the header has
    // shown no damage: a byte changed by damage is told as damage.
    QString notTaken;
    int sum = 1;
    int pos = kDbfPrefixSize;
    for (;;) {
        if (pos >= h.headerLength)
            corrupt(path, QStringLiteral("немає ознаки кінця опису полів (0x0D)"));
        if (endsDescriptors(data[pos]))
            break;
        if (pos + kDbfDescriptorSize >= h.headerLength)
            corrupt(path, QStringLiteral("довжина заголовка не відповідає опису полів"));
        const char* d = data + pos;

        // The name fills at most the descriptor's 11 bytes: most writers
        // end it with a zero within 10, some use all 11.
        int nameLength = 0;
        while (nameLength < 11 && d[nameLength] != 0)
            ++nameLength;
        if (nameLength == 0)
            corrupt(path, QStringLiteral("недопустима назва поля №%1").arg(h.fields.size() + 1));
        for (int i = 0; i < nameLength; ++i) {
            const auto c = std::uint8_t(d[i]);
            if (c <= 0x20 || c >= 0x7F)
                corrupt(path, QStringLiteral("недопустима назва поля №%1").arg(h.fields.size() + 1));
        }
        // Bytes after the name's terminating zero are left-overs of other
        // writers, which dBase readers ignore; the name ends at the zero.

        DbfField f;
        f.name = QString::fromLatin1(d, nameLength);
        f.length = std::uint8_t(d[16]);
        f.offset = sum;
        if (knownType(d[11])) {
            f.type = DbfType(d[11]);
            f.decimals = f.isNumeric() ? std::uint8_t(d[17]) : 0;
            const bool badLength = (f.length == 0 && f.type != DbfType::Character)
                                   || (f.type == DbfType::Date && f.length != 8)
                                   || (f.type == DbfType::Logical && f.length != 1)
                                   || (f.type == DbfType::Memo && f.length != 10 && f.length != 4)
                                   || (f.isNumeric() && f.decimals > 0 && f.decimals > f.length - 2);
            if (badLength)
                corrupt(path, QStringLiteral("недопустима довжина поля %1").arg(f.name));
            if (notTaken.isEmpty() && f.type == DbfType::Character && f.length == 0)
                notTaken = QStringLiteral("текстове поле %1 має довжину 0").arg(f.name);
            // Other programs write numbers wider than dBase's 20 characters,
            // more digits than the program's numbers hold.
            if (notTaken.isEmpty() && f.isNumeric() && f.length > 20)
                notTaken = QStringLiteral("числове поле %1 має довжину %2 (більше 20)").arg(f.name).arg(f.length);
        } else {
            const QString later = laterType(d[11]);
            if (later.isEmpty()) {
                corrupt(path, QStringLiteral("невідомий тип поля %1 (0x%2)")
                                  .arg(f.name)
                                  .arg(std::uint8_t(d[11]), 2, 16, QLatin1Char('0')));
            }
            if (notTaken.isEmpty())
                notTaken = QStringLiteral("поле %1 має тип %2").arg(f.name, later);
        }
        sum += f.length;
        h.fields.push_back(std::move(f));
        pos += kDbfDescriptorSize;
    }

    if (sum != h.recordLength)
        corrupt(path, QStringLiteral("довжина запису %1 не відповідає опису полів (%2)").arg(h.recordLength).arg(sum));
    if (h.dataEnd() > fileSize)
        corrupt(path, QStringLiteral("кількість записів %1 більша, ніж уміщує файл").arg(h.recordCount),
                DbfDamage::Records);
    // Shapelib writes a table before its first field is added: a header
    // and nothing else, which holds no values the program could show.
    if (h.fields.empty())
        unsupported(path, QStringLiteral("таблиця не має полів"));
    if (!notTaken.isEmpty())
        unsupported(path, notTaken);
    return h;
}

void putHeaderDate(char* threeBytes, const QDate& date)
{
    threeBytes[0] = char(date.year() - 1900);
    threeBytes[1] = char(date.month());
    threeBytes[2] = char(date.day());
}

void checkFieldDef(const DbfFieldDef& def, const QString& path)
{
    const QString where = QStringLiteral("Файл %1, поле %2: ").arg(path, def.name);
    if (def.name.isEmpty() || def.name.size() > 10)
        throw DbfError(where + QStringLiteral("недопустима назва поля"));
    for (QChar c : def.name) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F)
            throw DbfError(where + QStringLiteral("недопустима назва поля"));
    }
    const bool numeric = def.type == DbfType::Numeric || def.type == DbfType::Float;
    if (def.length <= 0 || def.length > 254 || (numeric && def.length > 20))
        throw DbfError(where + QStringLiteral("недопустимий розмір поля"));
    if (numeric && def.decimals != 0 && (def.decimals < 0 || def.decimals > def.length - 2))
        throw DbfError(where + QStringLiteral("недопустима кількість знаків після коми"));
}

QByteArray DbfHeader::build(const DbfFieldDefs& defs, std::uint8_t codePageMark, const QDate& date,
                            std::uint8_t version)
{
    const int headerLength = kDbfPrefixSize + kDbfDescriptorSize * int(defs.size()) + 1;
    QByteArray out(headerLength, '\0');
    char* p = out.data();
    p[0] = char(version);
    putHeaderDate(p + 1, date);
    int recordLength = 1;
    for (const auto& d : defs)
        recordLength += d.length;
    writeU16(p + 8, std::uint32_t(headerLength));
    writeU16(p + 10, std::uint32_t(recordLength));
    p[kDbfCodePageByte] = char(codePageMark);
    char* d = p + kDbfPrefixSize;
    for (const auto& def : defs) {
        const QByteArray name = def.name.toUpper().toLatin1().left(10);
        std::memcpy(d, name.constData(), std::size_t(name.size()));
        d[11] = char(def.type);
        d[16] = char(def.length);
        const bool numeric = def.type == DbfType::Numeric || def.type == DbfType::Float;
        d[17] = char(numeric ? def.decimals : 0);
        d += kDbfDescriptorSize;
    }
    *d = kDbfHeaderTerminator;
    return out;
}

void refuseIndexBeside(const QString& path, const DbfHeader& header)
{
    if (!(header.tableFlags & kDbfIndexBesideFlag))
        return;
    const QFileInfo table(path);
    for (const QLatin1String extension : {QLatin1String(".mdx"), QLatin1String(".cdx")}) {
        if (const auto index = tablefiles::find(table.absolutePath(), table.completeBaseName() + extension)) {
            throw DbfError(QStringLiteral("Файл %1: поруч лежить індекс %2 іншої програми, якого ця програма не "
                                          "оновлює; зміни не збережено, щоб індекс не розійшовся з таблицею")
                               .arg(path, *index));
        }
    }
}
