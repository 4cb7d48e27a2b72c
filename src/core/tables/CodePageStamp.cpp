#include "core/tables/CodePageStamp.h"

#include "core/messages/Messages.h"
#include "core/files/SafeFiles.h"
#include "dbf/CodePage.h"
#include "dbf/DbfError.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfHeader.h"
#include "dbf/DbfJournal.h"
#include "dbf/FileDescriptor.h"
#include "dbf/TableFiles.h"
#include "dbf/TableLock.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::array<const char*, 9> kTemplateNames = {
    "Zplat.Dbf",  "Zfinzb.Dbf", "ZUrzb1.Dbf", "zvdd1.dbf", "Zzdb1.Dbf",
    "ZzPvdb.Dbf", "Zmin.Dbf",   "Zzdbu1.Dbf", "Zzdbu.Dbf",
};

// Every byte of one code page to the byte of the other that reads as the
// same character. Both are single-byte code pages, so recoding a text field
// never changes its length.
std::array<unsigned char, 256> byteMap(TextCodec from, TextCodec to)
{
    std::array<unsigned char, 256> map{};
    for (int b = 0; b < 256; ++b)
        map[std::size_t(b)] = codepage::fromUnicode(to, codepage::toUnicode(from, static_cast<unsigned char>(b)));
    return map;
}

// Builds the table anew beside itself, with the new mark and its text
// fields recoded, and renames it over the old file. Anything after the
// counted records (the end-of-file byte) is copied as it stands.
bool recodeTable(const QString& path, int fd, std::uint8_t mark, TextCodec from, TextCodec to)
{
    // Beside the real file, when the table is reached through a link.
    const QString target = QFileInfo(path).canonicalFilePath();
    try {
        DbfFile table = DbfFile::open(target);
        // Recoded texts would be found under their old bytes in an index
        // another program keeps beside the table, which the program does not.
        table.requireNoIndexBeside();
        table.setChecksValues(false);  // only the texts' bytes are recoded
        const DbfHeader& header = table.header();

        QByteArray head(header.headerLength, '\0');
        if (!ReadAt(fd, head.data(), std::size_t(head.size()), 0))
            return false;
        head[kDbfCodePageByte] = char(mark);

        std::vector<const DbfField*> textFields;
        for (const DbfField& field : table.fields()) {
            if (field.type == DbfType::Character)
                textFields.push_back(&field);
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return false;
        const std::int64_t tail = std::int64_t(st.st_size) - header.dataEnd();
        const auto map = byteMap(from, to);
        const std::int64_t batch = std::max<std::int64_t>(1, (1 << 20) / header.recordLength);
        // The new file has no name until it is whole and on the disk, so a
        // run killed half way leaves the table as it was and nothing beside it.
        safefiles::writeWholeFile(target, [&](int out) {
            if (!WriteAt(out, head.constData(), std::size_t(head.size()), 0))
                return false;
            QByteArray records;
            for (std::int64_t first = 0; first < header.recordCount; first += batch) {
                const std::int64_t count = std::min(batch, header.recordCount - first);
                records.resize(qsizetype(count * header.recordLength));
                table.readRecords(first, count, records.data());
                for (std::int64_t r = 0; r < count; ++r) {
                    char* record = records.data() + r * header.recordLength;
                    for (const DbfField* field : textFields) {
                        auto* bytes = reinterpret_cast<unsigned char*>(record + field->offset);
                        for (int i = 0; i < field->length; ++i)
                            bytes[i] = map[bytes[i]];
                    }
                }
                if (!WriteAt(out, records.constData(), std::size_t(records.size()),
                             header.headerLength + first * header.recordLength))
                    return false;
            }
            if (tail <= 0)
                return true;
            QByteArray rest(qsizetype(tail), '\0');
            return ReadAt(fd, rest.data(), std::size_t(rest.size()), header.dataEnd())
                   && WriteAt(out, rest.constData(), std::size_t(rest.size()), header.dataEnd());
        });
        return true;
    } catch (const DbfError&) {
        return false;
    }
}

// The page the text of a table whose mark names none of ours (another
// program's) is in: the one its ".cpg" or its text tells (DbfFile::codec),
// or, where nothing tells it but every text of it is plain ASCII that
// every page reads alike, `wanted`. Nothing where its bytes depend on a
// page nobody can tell: marked, it would be read and written in a page it
// may not be in. Throws DbfError when it cannot be read.
std::optional<TextCodec> pageOfUnmarkedText(const QString& path, TextCodec wanted)
{
    DbfFile table = DbfFile::open(path);
    if (table.codePageTold())
        return table.codec();
    table.setChecksValues(false);  // only the texts' bytes are looked at
    const std::int64_t batch = std::max<std::int64_t>(1, (1 << 20) / table.recordLength());
    QByteArray records;
    for (std::int64_t first = 0; first < table.recordCount(); first += batch) {
        const std::int64_t count = std::min(batch, table.recordCount() - first);
        records.resize(qsizetype(count * table.recordLength()));
        table.readRecords(first, count, records.data());
        try {
            for (std::int64_t r = 0; r < count; ++r)
                table.requireTextForPage(records.constData() + r * table.recordLength(), nullptr);
        } catch (const DbfError&) {
            return std::nullopt;
        }
    }
    return wanted;
}

// A ".cpg" file beside a table newly marked names the page of the mark, so
// that a program that reads the page from it (GDAL) reads the table as the
// program now writes it. True when there is none.
bool cpgNamesPage(const QString& path, TextCodec page)
{
    try {
        const std::optional<QString> cpg = tablefiles::cpgOf(path);
        if (!cpg)
            return true;
        safefiles::writeWholeFile(*cpg,
                                  page == TextCodec::Cp866 ? QByteArrayLiteral("866") : QByteArrayLiteral("1251"));
    } catch (const DbfError&) {
        return false;
    }
    return true;
}

// The ".cpg" beside another program's table is rewritten with its new mark:
// only where it is a plain file of one name, or a link planted there would
// have the page's name written wherever it leads, and one that may be
// written, or the table would be recoded under a ".cpg" naming the old page;
// two of them, whose names differ only in case, leave no telling which one
// names the page.
bool cpgIsItsOwn(const QString& path)
{
    try {
        const std::optional<QString> cpg = tablefiles::cpgOf(path);
        return !cpg || (ForeignEntryAt(*cpg).isEmpty() && safefiles::mayWriteOver(*cpg));
    } catch (const DbfError&) {
        return false;
    }
}

bool writeMark(int fd, std::uint8_t mark)
{
    const char byte = char(mark);
    ssize_t n = 0;
    do {
        n = ::pwrite(fd, &byte, 1, kDbfCodePageByte);
    } while (n < 0 && errno == EINTR);
    return n == 1;
}

// Whether the file's header parses, its fields and records in the file.
bool readsAsTable(int fd, const char* prefix, const QString& path)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    const std::int64_t wanted = std::min<std::int64_t>(DbfHeader::declaredHeaderLength(prefix), st.st_size);
    std::vector<char> header(std::size_t(std::max<std::int64_t>(wanted, kDbfPrefixSize)));
    if (!ReadAt(fd, header.data(), header.size(), 0))
        return false;
    try {
        DbfHeader::parse(header.data(), std::int64_t(header.size()), st.st_size, path);
    } catch (const DbfError&) {
        return false;
    }
    return true;
}

// The entries of a folder that end in ".dbf" in any letter case and are no
// folders (links followed), hidden ones too, in the order of their names.
// Read straight from the directory: only a link or an entry of unknown kind
// costs a look at what it names.
struct TableEntry {
    QByteArray raw;  // the name as the file system has it
    QString name;
    bool regular;  // the directory says it is a regular file
};

std::vector<TableEntry> tableEntries(DIR* dir, const QByteArray& path)
{
    std::vector<TableEntry> entries;
    while (const dirent* entry = ::readdir(dir)) {
        const std::size_t length = std::strlen(entry->d_name);
        if (length < 4 || ::strcasecmp(entry->d_name + length - 4, ".dbf") != 0 || entry->d_type == DT_DIR)
            continue;
        if (entry->d_type != DT_REG) {
            struct stat st {};
            const QByteArray full = path + '/' + entry->d_name;
            if (::stat(full.constData(), &st) == 0 && S_ISDIR(st.st_mode))
                continue;
        }
        entries.push_back({QByteArray(entry->d_name), QFile::decodeName(entry->d_name), entry->d_type == DT_REG});
    }
    std::sort(entries.begin(), entries.end(), [](const TableEntry& a, const TableEntry& b) { return a.name < b.name; });
    return entries;
}

// The mark of a table already right is found with one read-only look at its
// header through the folder's handle; anything else is left to
// SetCodePageMark. An entry the directory does not call a regular file is
// looked at before it is opened; one it does is opened without another look
// (a pipe or a folder put in its place meanwhile opens without waiting,
// cannot be read at an offset, and is then left to SetCodePageMark).
std::optional<StampOutcome> settledWithoutWriting(int dirFd, const TableEntry& entry, std::uint8_t mark)
{
    const char* name = entry.raw.constData();
    struct stat st {};
    if (!entry.regular && (::fstatat(dirFd, name, &st, 0) != 0 || !S_ISREG(st.st_mode)))
        return std::nullopt;
    const FileDescriptor fd(::openat(dirFd, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    char prefix[kDbfPrefixSize];
    if (fd.get() < 0 || !ReadAt(fd.get(), prefix, sizeof prefix, 0))
        return std::nullopt;
    if (std::uint8_t(prefix[kDbfCodePageByte]) == mark)
        return StampOutcome::Unchanged;
    return std::nullopt;
}

QString whyNotStamped(StampOutcome outcome, bool inNdi)
{
    if (outcome == StampOutcome::NotAFile)
        return QStringLiteral("це не звичайний файл (канал, пристрій або папка); його не відкрито");
    if (outcome == StampOutcome::Linked)
        return QStringLiteral("це посилання на інший файл або друге ім'я файлу; його залишено як є");
    if (outcome == StampOutcome::CpgForeign)
        return QStringLiteral("файл .cpg поруч - посилання, друге ім'я іншого файлу, не звичайний файл або файл "
                              "лише для читання, або "
                              "таких файлів два з іменами, що різняться лише великими й малими літерами; "
                              "таблицю й файл .cpg залишено як є");
    if (outcome == StampOutcome::NoTextName)
        return QStringLiteral("ім'я файлу записано не в кодуванні UTF-8 (символи «�»), тож програма не може "
                              "звернутися до нього за іменем; файл не відкрито й не змінено. Перейменуйте його");
    if (outcome == StampOutcome::Damaged)
        return QStringLiteral("заголовок файлу пошкоджено; файл не змінено");
    if (outcome == StampOutcome::Untold)
        return QStringLiteral("заголовок не позначає кодової сторінки, а ні файл .cpg поруч, ні її текст не називає "
                              "сторінки, яку програма знає; файл не змінено, щоб його текст не прочитати й не "
                              "записати в чужій сторінці");
    return inNdi ? QStringLiteral("файл заблоковано або недостатньо прав")
                 : QStringLiteral("файл заблоковано або не достатньо прав");
}

}  // namespace

std::uint8_t WantedCodePageMark(const QString& fileName, bool inNdi)
{
    if (!inNdi) {
        for (const char* name : kTemplateNames) {
            if (fileName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return codepage::kMarkCp1251;
        }
    }
    return codepage::kMarkCp866;
}

StampOutcome SetCodePageMark(const QString& path, std::uint8_t mark)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return StampOutcome::NotAFile;
    // A statement whose writer died goes back first: putting it back later
    // would bring the old mark back with its header.
    try {
        dbfjournal::recover(path);
    } catch (const DbfError&) {
        return StampOutcome::Failed;
    }
    // Most tables are marked right already: a read-only look at the header
    // is all they cost, and nothing is opened for writing.
    char prefix[kDbfPrefixSize];
    try {
        const FileDescriptor reader = OpenRegularFile(path, O_RDONLY);
        if (!ReadAt(reader.get(), prefix, sizeof prefix, 0))
            return StampOutcome::NotATable;  // shorter than a table header
        if (std::uint8_t(prefix[kDbfCodePageByte]) == mark)
            return StampOutcome::Unchanged;  // nothing to write, so read-only is no obstacle
        // Nothing is written into a file that does not read as a table: it
        // stays as it was for whoever looks at the damage.
        if (!readsAsTable(reader.get(), prefix, path))
            return StampOutcome::Damaged;
    } catch (const DbfError&) {
        return StampOutcome::Failed;
    }

    // A mark is written only into a file of the folder's own: a link (or a
    // second name) leads to a file that may lie anywhere.
    if (!ForeignEntryAt(path).isEmpty())
        return StampOutcome::Linked;

    // The write waits for the table's lock and keeps it to the end: another
    // program's statement ends first and none comes between. The header is
    // looked at again under it.
    int writable = -1;
    std::optional<TableLock> lock;
    try {
        lock.emplace(path);
        writable = OpenRegularFile(path, O_RDWR).release();
    } catch (const DbfError&) {
        return StampOutcome::Failed;
    }
    const FileDescriptor fd(writable);
    if (::fstat(fd.get(), &st) != 0)
        return StampOutcome::Failed;
    // The permission bits themselves, so that a table marked read-only is
    // respected even where the privileges would allow writing it.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return StampOutcome::Failed;
    if (!ReadAt(fd.get(), prefix, sizeof prefix, 0))
        return StampOutcome::Failed;
    const auto current = std::uint8_t(prefix[kDbfCodePageByte]);
    if (current == mark)
        return StampOutcome::Unchanged;

    TextCodec to{};
    if (!codepage::codecForMark(mark, to))
        return writeMark(fd.get(), mark) ? StampOutcome::Marked : StampOutcome::Failed;
    TextCodec from{};
    const bool markedOurs = codepage::codecForMark(current, from);
    if (!markedOurs && !cpgIsItsOwn(path))
        return StampOutcome::CpgForeign;
    if (!markedOurs) {
        std::optional<TextCodec> page;
        try {
            page = pageOfUnmarkedText(path, to);
        } catch (const DbfError&) {
            return StampOutcome::Failed;
        }
        if (!page)
            return StampOutcome::Untold;
        from = *page;
    }

    StampOutcome outcome = StampOutcome::Marked;
    if (from != to && DbfHeader::declaredRecordCount(prefix) > 0) {
        if (!recodeTable(path, fd.get(), mark, from, to))
            return StampOutcome::Failed;
        outcome = StampOutcome::Recoded;
    } else if (!writeMark(fd.get(), mark)) {
        return StampOutcome::Failed;
    }
    if (!markedOurs && !cpgNamesPage(path, to))
        return StampOutcome::Failed;
    return outcome;
}

StampReport StampCodePages(const QString& folder)
{
    StampReport report;
    const QString dir = folder.trimmed();
    const auto stampFolder = [&](const QString& path, bool inNdi) {
        const QByteArray encoded = QFile::encodeName(path);
        DIR* listing = ::opendir(encoded.constData());
        if (!listing)
            return;
        for (const TableEntry& entry : tableEntries(listing, encoded)) {
            const QString filePath = path + QLatin1Char('/') + entry.name;
            const std::uint8_t mark = WantedCodePageMark(entry.name, inNdi);
            std::optional<StampOutcome> settled = settledWithoutWriting(::dirfd(listing), entry, mark);
            // Its name as a path would reach another file, or none.
            if (!settled && QFile::encodeName(entry.name) != entry.raw)
                settled = StampOutcome::NoTextName;
            const StampOutcome outcome = settled ? *settled : SetCodePageMark(filePath, mark);
            switch (outcome) {
            case StampOutcome::Recoded:
                ++report.recoded;
                [[fallthrough]];
            case StampOutcome::Marked:
                ++report.marked;
                break;
            case StampOutcome::Failed:
            case StampOutcome::NotAFile:
            case StampOutcome::Linked:
            case StampOutcome::CpgForeign:
            case StampOutcome::NoTextName:
            case StampOutcome::Damaged:
            case StampOutcome::Untold:
                report.failed << filePath;
                ShowMessageBox(MessageKind::Error,
                               QStringLiteral("не можливо встановити кодову сторінку в файлі ") + filePath
                                   + QLatin1Char('\n') + whyNotStamped(outcome, inNdi),
                               QStringLiteral("ПОМИЛКА!!!"));
                break;
            case StampOutcome::Unchanged:
            case StampOutcome::NotATable:
                break;
            }
        }
        ::closedir(listing);
    };
    stampFolder(tablefiles::subfolder(dir, QStringLiteral("NDI")), true);
    stampFolder(dir, false);
    return report;
}
