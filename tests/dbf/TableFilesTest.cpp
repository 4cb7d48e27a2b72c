#include "support/TestSupport.h"

#include "dbf/DbfError.h"
#include "dbf/TableFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using testsupport::TempFolder;

TEST(TableFiles, NamesResolveWithoutRegardToCase)
{
    TempFolder dir;
    QDir(dir.path()).mkdir(QStringLiteral("NDI"));
    testsupport::writeFile(dir.file(QStringLiteral("NDI/KLstt.DBF")), "x");
    testsupport::writeFile(dir.file(QStringLiteral("PM.dbf")), "x");
    // What stands under a table's name: a folder is no table, a pipe is
    // found (the open refuses it by name), a link counts as what it leads to.
    QDir(dir.path()).mkdir(QStringLiteral("Old.dbf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file(QStringLiteral("Pipe.dbf"))).constData(), 0600), 0);
    QFile::link(dir.file(QStringLiteral("PM.dbf")), dir.file(QStringLiteral("Link.dbf")));
    QFile::link(dir.file(QStringLiteral("NDI")), dir.file(QStringLiteral("Folder.dbf")));
    QFile::link(dir.file(QStringLiteral("Gone.dbf")), dir.file(QStringLiteral("Nowhere.dbf")));

    struct Case {
        const char* name;
        const char* found;  // relative to the folder, nullptr: none
    };
    const Case cases[] = {
        {"pm.dbf", "PM.dbf"},
        {"Pm", "PM.dbf"},
        {"\"PM.DBF\"", nullptr},  // quotes belong to the statement, not the name
        {"\\ndi\\klstt.dbf", "NDI/KLstt.DBF"},
        {"ndi\\Klstt", "NDI/KLstt.DBF"},
        {"NDI/klstt.dbf", "NDI/KLstt.DBF"},
        {"..\\PM.dbf", nullptr},
        {"Zmin.dbf", nullptr},
        {"Old.dbf", nullptr},
        {"old", nullptr},
        {"Pipe.dbf", "Pipe.dbf"},
        {"PIPE", "Pipe.dbf"},
        {"Link.dbf", "Link.dbf"},
        {"link.DBF", "Link.dbf"},
        {"Folder.dbf", nullptr},
        {"FOLDER.dbf", nullptr},
        {"Nowhere.dbf", nullptr},
        {"nowhere", nullptr},
        {"Folder.dbf\\KLstt.dbf", "Folder.dbf/KLstt.DBF"},
    };
    for (const Case& c : cases) {
        const auto found = tablefiles::find(dir.path(), QString::fromLatin1(c.name));
        if (!c.found) {
            EXPECT_FALSE(found.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(found.has_value()) << c.name;
        EXPECT_EQ(*found, dir.file(QString::fromLatin1(c.found))) << c.name;
    }
    EXPECT_EQ(tablefiles::path(dir.path(), QStringLiteral("ndi\\New.dbf")), dir.file(QStringLiteral("NDI/New.dbf")));
    EXPECT_TRUE(tablefiles::isPlainFileName(QStringLiteral("Zvdb_24.dbf")));
    EXPECT_FALSE(tablefiles::isPlainFileName(QStringLiteral("../x.dbf")));
}

// A name read from a table (an account's folder of exchange files) never
// leads out of the folder it is meant for: a part that steps up, or stands
// for the folder itself, is refused; separators at its start count as none.
TEST(TableFiles, ANameNeverLeadsOutOfItsFolder)
{
    TempFolder dir;
    for (const char* name : {"..", " .. ", "../x", "a/../../b", "\\..\\x", "a\\..\\..\\etc", ".", "./x"}) {
        EXPECT_THROW(tablefiles::subfolder(dir.path(), QString::fromLatin1(name)), DbfError) << name;
        if (QByteArray(name).contains('/') || QByteArray(name).contains('\\')) {
            EXPECT_THROW(tablefiles::path(dir.path(), QString::fromLatin1(name)), DbfError) << name;
        }
    }
    EXPECT_EQ(tablefiles::subfolder(dir.path(), QStringLiteral("/etc")), dir.file(QStringLiteral("etc")));
    EXPECT_EQ(tablefiles::subfolder(dir.path(), QStringLiteral("35413002201011")),
              dir.file(QStringLiteral("35413002201011")));
}
