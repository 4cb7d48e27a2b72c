// The code page of an open table: how its text is read, and whether text
// whose bytes depend on the page may be written into it.
#include "dbf/DbfFileReader.h"

#include "dbf/DbfError.h"
#include "dbf/DbfFileHandle.h"
#include "dbf/FileDescriptor.h"
#include "dbf/TableFiles.h"

#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// What the ".cpg" file beside the table holds, or nothing when there is
// none or it says nothing. Only its start is read: the page's name is one
// short line.
std::optional<QString> cpgBeside(const QString& tablePath)
{
    const std::optional<QString> path = tablefiles::cpgOf(tablePath);
    if (!path)
        return std::nullopt;
    try {
        const FileDescriptor fd = OpenRegularFile(*path, O_RDONLY);
        char bytes[256];
        ssize_t got = 0;
        do {
            got = ::pread(fd.get(), bytes, sizeof bytes, 0);
        } while (got < 0 && errno == EINTR);
        if (got <= 0)
            return std::nullopt;
        // A byte-order mark before the name is not part of it; it tells the
        // name's encoding, UTF-16 too, as Notepad saves "Unicode" text.
        const QByteArrayView read(bytes, got);
        const QString text =
            QStringDecoder(QStringConverter::encodingForData(read).value_or(QStringConverter::Utf8))(read);
        // The name is the first line that holds anything; a NUL ends it too,
        // as in a file padded with NULs to a size.
        const QStringView rest = QStringView(text).trimmed();
        const auto end =
            std::find_if(rest.begin(), rest.end(), [](QChar c) { return c == u'\n' || c == u'\r' || c == u'\0'; });
        const QString name = rest.first(end - rest.begin()).trimmed().toString();
        if (name.isEmpty())
            return std::nullopt;
        return name;
    } catch (const DbfError&) {
        return std::nullopt;  // not a file that can be read: as if there were none
    }
}

}  // namespace

void DbfFileReader::decideCodePage(const DbfFileHandle& file)
{
    m_untoldPage.clear();
    if (codepage::codecForMark(m_header.codePageMark, m_codec))
        return;
    // Where the page cannot be told, text reads as the DOS page the
    // working tables are in.
    m_codec = TextCodec::Cp866;
    if (const std::optional<QString> cpg = cpgBeside(file.path())) {
        if (const std::optional<TextCodec> named = codepage::codecOfCpg(*cpg))
            m_codec = *named;
        else
            m_untoldPage =
                QStringLiteral("файл .cpg поруч із нею називає кодову сторінку «%1», якої програма не підтримує")
                    .arg(cpg->left(40));
        return;
    }
    // All of the text, not a sample: a table of Latin rows before Cyrillic
    // ones would be misread by its first records.
    std::vector<const DbfField*> texts;
    for (const DbfField& field : m_header.fields) {
        if (field.type == DbfType::Character)
            texts.push_back(&field);
    }
    codepage::TextEvidence evidence;
    if (!texts.empty() && m_header.recordCount > 0) {
        const std::int64_t batch = std::max<std::int64_t>(1, (1 << 20) / m_header.recordLength);
        std::vector<char> records;
        for (std::int64_t first = 0; first < m_header.recordCount; first += batch) {
            const std::int64_t count = std::min(batch, m_header.recordCount - first);
            records.resize(std::size_t(count * m_header.recordLength));
            readRaw(file, first, count, records.data());
            for (std::int64_t r = 0; r < count; ++r) {
                const char* record = records.data() + r * m_header.recordLength;
                for (const DbfField* field : texts)
                    evidence.add(record + field->offset, std::size_t(field->length));
            }
        }
    }
    if (const std::optional<TextCodec> told = evidence.codec())
        m_codec = *told;
    else
        m_untoldPage = QStringLiteral("її заголовок не позначає сторінки, поруч немає файлу .cpg, а з її тексту "
                                      "сторінку не розпізнати");
}

void DbfFileReader::refuseTextOfAnyPage(const DbfFileHandle& file, const char* record, const char* old) const
{
    for (const DbfField& field : m_header.fields) {
        if (field.type != DbfType::Character)
            continue;
        const char* bytes = record + field.offset;
        const auto length = std::size_t(field.length);
        if (old && std::memcmp(bytes, old + field.offset, length) == 0)
            continue;  // left as it was: whatever page it is in
        const bool plain =
            std::all_of(bytes, bytes + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (plain)
            continue;
        throw DbfError(QStringLiteral("Файл %1: текст поля «%3» зі знаками, відмінними від латиниці, цифр і розділових "
                                      "знаків, не записано: кодова сторінка таблиці невідома (%2). У таблиці нічого "
                                      "не змінено.")
                           .arg(file.path(), m_untoldPage, field.name));
    }
}
