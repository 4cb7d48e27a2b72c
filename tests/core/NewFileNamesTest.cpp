// A new file whose name the program picks takes the first name nothing
// stands at, and only when it is whole: what the user has at a name (a
// file, a link, one that leads nowhere, a folder), and what another
// program puts there while the file is written, stays as it is; a failure
// leaves nothing. Both ways of writing it are taken: a file without a name
// until it is whole, and, where the file system makes none, a file under a
// name of its own renamed without replacing.
#include "support/FolderContents.h"
#include "support/TestSupport.h"

#include "core/files/SafeFiles.h"
#include "dbf/DbfError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::writeFile;

namespace {

const QString kFailure = QStringLiteral("Не вдалося записати %1: %2");

// The way the file is written: as the system allows here, or as on a file
// system that makes no file without a name.
struct Way {
    const char* what;
    int unnamedFileAnswer;
};
const Way kWays[] = {{"a file without a name", 0}, {"a file under a name of its own", EOPNOTSUPP}};

class UnnamedFileAnswer {
public:
    explicit UnnamedFileAnswer(int err) { safefiles::setUnnamedFileAnswer(err); }
    ~UnnamedFileAnswer() { safefiles::setUnnamedFileAnswer(0); }
    UnnamedFileAnswer(const UnnamedFileAnswer&) = delete;
    UnnamedFileAnswer& operator=(const UnnamedFileAnswer&) = delete;
};

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// "Звіт_1.txt", "Звіт_2.txt", ... in `folder`.
std::function<QString(int)> namesIn(const QString& folder)
{
    return [folder](int n) { return QDir(folder).filePath(QStringLiteral("Звіт_%1.txt").arg(n)); };
}

void symlinkTo(const QString& target, const QString& at)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
}

bool writeContents(int fd)
{
    return ::write(fd, "new contents", 12) == 12;
}

}  // namespace

TEST(NewFileNames, TheFileTakesTheFirstNameNothingStandsAtAndLeavesTheRest)
{
    struct Case {
        const char* what;
        // Puts something at the names before the file is written.
        std::function<void(const TempFolder&)> before;
        // Puts something at the names while the file is written.
        std::function<void(const TempFolder&)> meanwhile;
        int taken;  // the number of the name the file takes
    };
    const auto userFile = [](const TempFolder& dir) { writeFile(dir.file(QStringLiteral("Звіт_1.txt")), "user's"); };
    const Case cases[] = {
        {"nothing stands there", {}, {}, 1},
        {"a file of the user's", userFile, {}, 2},
        {"a link that leads nowhere",
         [](const TempFolder& dir) {
             symlinkTo(dir.file(QStringLiteral("none")), dir.file(QStringLiteral("Звіт_1.txt")));
         },
         {},
         2},
        {"a link to a file of the user's",
         [](const TempFolder& dir) {
             writeFile(dir.file(QStringLiteral("user.txt")), "user's");
             symlinkTo(dir.file(QStringLiteral("user.txt")), dir.file(QStringLiteral("Звіт_1.txt")));
         },
         {},
         2},
        {"a folder",
         [](const TempFolder& dir) { ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Звіт_1.txt"))); },
         {},
         2},
        {"another program takes the name while the file is written", {}, userFile, 2},
        {"the first two names are taken, the second while the file is written", userFile,
         [](const TempFolder& dir) { writeFile(dir.file(QStringLiteral("Звіт_2.txt")), "other's"); }, 3},
    };
    for (const Way& way : kWays) {
        const UnnamedFileAnswer answer(way.unnamedFileAnswer);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.what) + ": " + c.what);
            TempFolder dir;
            if (c.before)
                c.before(dir);
            QStringList found;
            std::vector<std::optional<testsupport::NameEntry>> standing;
            const QString taken = safefiles::writeNewFile(
                namesIn(dir.path()),
                [&](int fd) {
                    if (c.meanwhile)
                        c.meanwhile(dir);
                    // Whatever stands at the names now, the file is to leave;
                    // its own name while written, if it has one, passes.
                    for (const QString& name : entriesOf(dir.path())) {
                        if (name.endsWith(QLatin1String(".new")))
                            continue;
                        found << name;
                        standing.push_back(testsupport::EntryAt(dir.file(name)));
                    }
                    return writeContents(fd);
                },
                kFailure);
            EXPECT_EQ(taken, namesIn(dir.path())(c.taken));
            EXPECT_EQ(readFile(taken), QByteArray("new contents"));
            for (qsizetype i = 0; i < found.size(); ++i)
                EXPECT_EQ(testsupport::EntryAt(dir.file(found.at(i))), standing.at(std::size_t(i)))
                    << found.at(i).toStdString();
            if (QFileInfo::exists(dir.file(QStringLiteral("user.txt")))) {
                EXPECT_EQ(readFile(dir.file(QStringLiteral("user.txt"))), QByteArray("user's"));
            }
            EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("none")))) << "a file was made where a link leads";
            // Nothing but the new file beside what stood there.
            found << QFileInfo(taken).fileName();
            found.sort();
            EXPECT_EQ(entriesOf(dir.path()), found);
        }
    }
}

TEST(NewFileNames, AFileThatCannotBeWrittenLeavesNothing)
{
    struct Case {
        const char* what;
        std::function<bool(int fd)> write;
        const char* told;  // the failure's text, empty when `write` throws its own
    };
    const Case cases[] = {
        {"the disk is full",
         [](int fd) {
             writeContents(fd);
             errno = ENOSPC;
             return false;
         },
         "Не вдалося записати %1: на диску немає місця"},
        {"the contents fail",
         [](int fd) -> bool {
             writeContents(fd);
             throw std::runtime_error("the contents fail");
         },
         ""},
    };
    for (const Way& way : kWays) {
        const UnnamedFileAnswer answer(way.unnamedFileAnswer);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.what) + ": " + c.what);
            TempFolder dir;
            QString told;
            try {
                safefiles::writeNewFile(namesIn(dir.path()), c.write, kFailure);
                ADD_FAILURE() << "no failure";
            } catch (const DbfError& e) {
                told = e.message();
            } catch (const std::runtime_error&) {
            }
            EXPECT_EQ(told, *c.told ? QString::fromUtf8(c.told).arg(namesIn(dir.path())(1)) : QString());
            EXPECT_EQ(entriesOf(dir.path()), QStringList());
        }
    }
}
