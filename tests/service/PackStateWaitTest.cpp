// A pack takes the table's state so that any later write moves it. A table
// that belongs to another user keeps its times, so the pack waits for the
// step of the last write to pass: two seconds at most, however often
// another program writes the table meanwhile, and not at all for a time
// ahead of the clock (a shared folder whose server's clock runs ahead).
#include "ServiceTables.h"
#include "support/ForkedChild.h"
#include "support/TestSupport.h"

#include "app/service/DatabaseService.h"
#include "app/service/TableRebuild.h"
#include "dbf/DbfError.h"
#include "layouts/TableLayouts.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace servicetest;
using testsupport::readFile;

namespace {

constexpr uid_t kNobody = 65534;

// PM.dbf and its template in a folder every user may write; the table is
// this process's, every user may write into it, but only its owner may set
// its times.
struct SharedFolder {
    SharedFolder()
    {
        layouts::createEmptyTable(*layouts::findLayout(u"Zplat1.Dbf"), dir.path());
        writeTable(table(), QStringLiteral("PM.dbf"), 20, [](std::int64_t i) { return i % 5 == 0; });
        ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
        ::chmod(QFile::encodeName(table()).constData(), 0666);
    }
    QString table() const { return dir.file(QStringLiteral("PM.dbf")); }
    testsupport::TempFolder dir;
};

// Packs the table as a user who does not own it: what the pack threw, or
// an empty text when it packed.
QString packAsAnotherUser(const SharedFolder& folder)
{
    const testsupport::ForkedEnd end = testsupport::RunForked([&] {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0
            || ::setresuid(kNobody, kNobody, kNobody) != 0)
            return QStringLiteral("cannot become another user");
        try {
            service::rebuildTable(service::DocumentPackStep(folder.dir.path(), QStringLiteral("PM.dbf")));
        } catch (const DbfError& e) {
            return e.message();
        }
        return QString();
    });
    return end.exitCode == 0 ? end.said : QStringLiteral("the pack ended otherwise: ") + end.said;
}

}  // namespace

// Another program writes the table again and again, more often than every
// two seconds, all the while the pack looks at it: the pack gives up at the
// bound with a message, the table left as it was, rather than hold the
// table's lock for as long as that program writes.
TEST(PackStateWait, ATableWrittenAllTheTimeIsRefusedAtTheBound)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can pack as another user here";
    SharedFolder folder;
    const QByteArray before = readFile(folder.table());
    std::atomic<bool> packed{false};
    // It writes the end-of-file byte again, which moves the times and
    // nothing else, until the pack ends, however long the pack takes to
    // start on a busy machine.
    std::thread writer([&] {
        const int fd = ::open(QFile::encodeName(folder.table()).constData(), O_WRONLY | O_CLOEXEC);
        const off_t end = ::lseek(fd, 0, SEEK_END);
        while (!packed) {
            if (::pwrite(fd, "\x1a", 1, end - 1) != 1)
                break;
            std::this_thread::yield();
        }
        ::close(fd);
    });
    const QString said = packAsAnotherUser(folder);
    packed = true;
    writer.join();
    EXPECT_TRUE(said.contains(folder.table()) && said.contains(QStringLiteral("безперервно змінює інша програма")))
        << said.toStdString();
    EXPECT_EQ(readFile(folder.table()), before);
    EXPECT_FALSE(QFile::exists(folder.dir.file(QStringLiteral("PM.Bak"))));
}

// The table's time lies an hour ahead of this machine's clock: no write to
// come is stamped within its step, and the pack goes through at once.
TEST(PackStateWait, ATimeAheadOfTheClockIsNotWaitedFor)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can pack as another user here";
    SharedFolder folder;
    const timespec ahead[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder.table()).constData(), ahead, 0), 0);
    EXPECT_EQ(packAsAnotherUser(folder), QString());
    EXPECT_EQ(recordCount(folder.table()), 16);
}
