#include "support/ReshapedTables.h"

#include "dbf/DbfError.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfHeader.h"
#include "dbf/DbfRecord.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QFile>

#include <cstring>

namespace testsupport {
namespace {

// The value as the new field takes it, or blanks where it cannot.
void put(const DbfField& field, char* record, const QVariant& value, TextCodec codec)
{
    QVariant fitted = value;
    if (field.type == DbfType::Character && value.isValid() && !value.isNull()) {
        QString text =
            value.typeId() == QMetaType::QDate ? value.toDate().toString(QStringLiteral("yyyyMMdd")) : value.toString();
        fitted = text.left(field.length);
    }
    try {
        dbfvalue::writeValue(field, record, fitted, codec);
    } catch (const DbfError&) {
        dbfvalue::writeBlank(field, record);
    }
}

}  // namespace

void reshapeTable(const QString& path, const Reshape& reshape)
{
    DbfFieldDefs defs;
    std::uint8_t mark = 0;
    TextCodec codec = TextCodec::Cp866;
    std::vector<std::pair<bool, QVariantMap>> records;
    {
        const DbfFile old = DbfFile::open(path);
        mark = old.header().codePageMark;
        codec = old.codec();
        for (const DbfField& f : old.fields())
            defs.push_back({f.name, f.type, f.length, f.decimals});
        QByteArray record(old.recordLength(), ' ');
        for (std::int64_t i = 0; i < old.recordCount(); ++i) {
            old.readRecord(i, record.data());
            QVariantMap values;
            for (const DbfField& f : old.fields())
                values.insert(f.name.toUpper(), dbfvalue::readValue(f, record.constData(), codec));
            records.emplace_back(record[0] == '*', values);
        }
    }
    reshape.fields(defs);

    DbfFields fields;
    int offset = 1;
    for (const DbfFieldDef& d : defs) {
        fields.push_back({d.name, d.type, d.length, d.decimals, offset});
        offset += d.length;
    }
    QByteArray bytes = DbfHeader::build(defs, mark, QDate::currentDate());
    for (const auto& [deleted, values] : records) {
        QByteArray record = dbfvalue::blankRecord(fields, offset);
        record[0] = deleted ? '*' : ' ';
        for (const DbfField& f : fields) {
            const QString key = f.name.toUpper();
            if (values.contains(key))
                put(f, record.data(), values.value(key), codec);
            else if (!deleted && reshape.added.contains(key))
                put(f, record.data(), reshape.added.value(key), codec);
            if (!deleted)
                reshape.bytes(f, record.data() + f.offset);
        }
        bytes += record;
    }
    bytes += char(0x1A);
    bytes[4] = char(records.size() & 0xFF);
    bytes[5] = char((records.size() >> 8) & 0xFF);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        char* name = bytes.data() + 32 + 32 * i;
        const qsizetype length = fields[i].name.size();
        if (reshape.lowerCaseNames)
            std::memcpy(name, fields[i].name.toLower().toLatin1().constData(), std::size_t(length));
        if (reshape.bytesAfterNames) {
            for (qsizetype k = length + 1; k < 11; ++k)
                name[k] = 'x';
        }
    }
    // Written beside the table and renamed over it, as such programs do.
    const QString aside = path + QStringLiteral(".new");
    writeFile(aside, bytes);
    QFile::remove(path);
    QFile::rename(aside, path);
}

}  // namespace testsupport
