// A pack whose new copy does not read back as written: the disk under the
// copy keeps one byte other than the pack wrote, in its records or in its
// header. The copy's writes go through pwritev and pwrite, which this program
// takes over (it has a test program of its own, so that no other test runs
// over such a disk).
#include "ServiceTables.h"
#include "support/DemoFolder.h"

#include "app/service/DatabaseService.h"
#include "app/service/TableHolders.h"
#include "datamodule/Tdm.h"
#include "dbf/FileDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>

#include <dlfcn.h>
#include <sys/uio.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// The name of the file whose writes go wrong, or empty for a sound disk, and
// how many of its writes still go through before one goes wrong.
QString g_spoiledFile;
int g_soundWritesLeft = 0;

// Whether `fd` writes the pack's copy of the table `name`, named as a stage
// of it: the tests take the way of a file system that makes no file without
// a name, on which the copy has its name from the start, so that the copy of
// one table is told from another's.
bool writesTo(int fd, const QString& name)
{
    char target[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    return n > 0 && IsMarkedStageOf(QFileInfo(QFile::decodeName(QByteArray(target, int(n)))).fileName(), name);
}

// Copies named from the start, while it stands.
struct NamedCopies {
    NamedCopies() { SetUnnamedFileAnswer(EOPNOTSUPP); }
    ~NamedCopies() { SetUnnamedFileAnswer(0); }
    NamedCopies(const NamedCopies&) = delete;
    NamedCopies& operator=(const NamedCopies&) = delete;
};

// The files of the folder but the table's own and the program's: what a
// pack left beside them.
QStringList strays(const testsupport::DemoFolder& demo)
{
    return QDir(demo.path()).entryList({QStringLiteral("PM.*")}, QDir::Files).filter(QStringLiteral(".new"));
}

// The file whose header goes wrong, and the byte of the header that its next
// write at the start turns.
QString g_spoiledHeaderFile;
int g_spoiledHeaderByte = 0;

using Write = ssize_t (*)(int, const void*, size_t, off_t);

ssize_t writeHeader(Write write, int fd, const void* data, size_t size, off_t offset)
{
    if (g_spoiledHeaderFile.isEmpty() || offset != 0 || size <= std::size_t(g_spoiledHeaderByte)
        || !writesTo(fd, g_spoiledHeaderFile))
        return write(fd, data, size, offset);
    g_spoiledHeaderFile.clear();
    std::string header(static_cast<const char*>(data), size);
    header[std::size_t(g_spoiledHeaderByte)] ^= 0x01;
    return write(fd, header.data(), size, offset);
}

// A demo folder whose orders table holds `rows` orders, every third of them
// deleted, with the messages shown and the tables the service holds.
struct OrdersFolder {
    explicit OrdersFolder(std::int64_t rows) : pm(demo.file(QStringLiteral("PM.dbf")))
    {
        servicetest::writeTable(pm, QStringLiteral("PM.dbf"), rows, [](std::int64_t i) { return i % 3 == 1; });
        before = testsupport::readFile(pm);
    }

    testsupport::DemoFolder demo;
    testsupport::RecordingSink sink;
    service::DataModuleHolders holders{dm()};
    QString pm;
    QByteArray before;  // the table's bytes as written
};

}  // namespace

// The header written at the start of the file named by g_spoiledHeaderFile
// lands with one byte turned; every other write goes through unchanged.
extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    static const auto write = reinterpret_cast<Write>(::dlsym(RTLD_NEXT, "pwrite"));
    return writeHeader(write, fd, data, size, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset)
{
    static const auto write = reinterpret_cast<Write>(::dlsym(RTLD_NEXT, "pwrite64"));
    return writeHeader(write, fd, data, size, offset);
}

// One write of records to the spoiled file lands with one bit turned in the
// middle of its first run; every other write goes through unchanged.
extern "C" ssize_t pwritev(int fd, const iovec* runs, int count, off_t offset)
{
    using WriteRuns = ssize_t (*)(int, const iovec*, int, off_t);
    static const auto write = reinterpret_cast<WriteRuns>(::dlsym(RTLD_NEXT, "pwritev"));
    if (g_spoiledFile.isEmpty() || count == 0 || runs[0].iov_len == 0 || !writesTo(fd, g_spoiledFile))
        return write(fd, runs, count, offset);
    if (g_soundWritesLeft-- > 0)
        return write(fd, runs, count, offset);
    g_spoiledFile.clear();
    std::vector<iovec> spoiled(runs, runs + count);
    std::string first(static_cast<const char*>(runs[0].iov_base), runs[0].iov_len);
    first[first.size() / 2] ^= 0x04;
    spoiled[0].iov_base = first.data();
    return write(fd, spoiled.data(), count, offset);
}

TEST(PackReadBack, ACopyThatDiffersFromWhatWasReadNeverTakesTheTablesPlace)
{
    // The copy is read back while it is still being written: the byte that
    // went wrong may be in its first write or in one of a later chunk.
    const struct {
        const char* what;
        std::int64_t rows;
        int soundWrites;
    } cases[] = {
        {"a small table, its only write", 20, 0},
        {"several chunks, the first write", 20000, 0},
        {"several chunks, a later chunk's write", 20000, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OrdersFolder folder(c.rows);
        const testsupport::DemoFolder& demo = folder.demo;
        testsupport::RecordingSink& sink = folder.sink;
        const QString& pm = folder.pm;
        const QByteArray& before = folder.before;
        servicetest::writeTable(demo.file(QStringLiteral("URZB.dbf")), QStringLiteral("URZB.dbf"), 6,
                                [](std::int64_t i) { return i < 2; });
        const QByteArray live = servicetest::liveRecordsOf(pm);
        service::DatabaseService service(demo.path(), QDate(2025, 3, 10), &folder.holders);

        const NamedCopies named;
        g_spoiledFile = QStringLiteral("PM.dbf");
        g_soundWritesLeft = c.soundWrites;
        EXPECT_FALSE(service.packDocuments());
        ASSERT_TRUE(g_spoiledFile.isEmpty()) << "the copy was not written through pwritev";

        // The failure is shown, the table stays as it was and takes no backup,
        // the spoiled copy is gone, and the steps before it were done.
        EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Файл %1: нова копія не збігається з записами таблиці; "
                                                           "таблицю залишено без змін")
                                                .arg(pm)});
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].kind, MessageKind::Error);
        EXPECT_EQ(testsupport::readFile(pm), before);
        EXPECT_FALSE(QFile::exists(demo.file(QStringLiteral("PM.Bak"))));
        EXPECT_EQ(strays(demo), QStringList());
        EXPECT_EQ(servicetest::recordCount(demo.file(QStringLiteral("URZB.dbf"))), 4);

        // On a sound disk the same pack goes through.
        sink.shown.clear();
        EXPECT_TRUE(service.packDocuments());
        EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Базу документів стиснуто успішно !")});
        EXPECT_EQ(servicetest::recordsOf(pm), live);
        EXPECT_EQ(testsupport::readFile(demo.file(QStringLiteral("PM.Bak"))), before);
    }
}

TEST(PackReadBack, ACopyWhoseHeaderDiffersFromWhatWasWrittenNeverTakesTheTablesPlace)
{
    // 20 orders, 7 of them deleted: the copy's header counts 13.
    const struct {
        const char* what;
        int byte;
        const char* message;  // after "Файл <table>: "
    } cases[] = {
        {"the count of records", 4, "у новій копії 12 записів замість 13; таблицю залишено без змін"},
        {"a field's name", 33, "нова копія не збігається з записами таблиці; таблицю залишено без змін"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OrdersFolder folder(20);
        const testsupport::DemoFolder& demo = folder.demo;
        const QString& pm = folder.pm;
        service::DatabaseService service(demo.path(), QDate(2025, 3, 10), &folder.holders);

        const NamedCopies named;
        g_spoiledHeaderFile = QStringLiteral("PM.dbf");
        g_spoiledHeaderByte = c.byte;
        EXPECT_FALSE(service.packDocuments());
        ASSERT_TRUE(g_spoiledHeaderFile.isEmpty()) << "the copy's header was not written at its start";

        EXPECT_EQ(folder.sink.texts(),
                  QStringList{QStringLiteral("Файл %1: %2").arg(pm, QString::fromUtf8(c.message))});
        EXPECT_EQ(testsupport::readFile(pm), folder.before);
        EXPECT_FALSE(QFile::exists(demo.file(QStringLiteral("PM.Bak"))));
        EXPECT_EQ(strays(demo), QStringList());
    }
}
