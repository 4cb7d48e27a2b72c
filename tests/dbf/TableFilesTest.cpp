#include "support/TestSupport.h"

#include "dbf/DbfError.h"
#include "dbf/TableFiles.h"

#include <QDir>
#include <QFile>

#include <functional>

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

// Two entries of a folder whose names differ only in letter case: the
// program spells one table's name differently in different places, so
// whichever spelling is asked for, the pair is refused with both names
// rather than one of them read and the other written.
TEST(TableFiles, TwoNamesDifferingOnlyInCaseAreRefusedWhateverTheSpelling)
{
    TempFolder dir;
    const QDir root(dir.path());
    for (const char* name : {"NDI", "ndi", "Arch", "Arch/Old", "Arch/OLD"})
        ASSERT_TRUE(root.mkdir(QString::fromLatin1(name))) << name;
    for (const char* name : {"PM.dbf", "pm.dbf", "Bnk.dbf", "Bnk.cpg", "BNK.CPG", "Arch/Urzb.dbf"})
        testsupport::writeFile(dir.file(QString::fromLatin1(name)), "x");

    struct Case {
        const char* name;
        std::function<void(const QString&)> resolve;
        const char* first;  // the two names the message tells
        const char* second;
    };
    const auto find = [&](const QString& name) { tablefiles::find(dir.path(), name); };
    const auto path = [&](const QString& name) { tablefiles::path(dir.path(), name); };
    const auto subfolder = [&](const QString& name) { tablefiles::subfolder(dir.path(), name); };
    const Case cases[] = {
        {"PM.dbf", find, "PM.dbf", "pm.dbf"},
        {"pm.dbf", find, "PM.dbf", "pm.dbf"},
        {"Pm.Dbf", find, "PM.dbf", "pm.dbf"},
        {"pm", path, "PM.dbf", "pm.dbf"},
        {"\\ndi\\Klstt.dbf", find, "NDI", "ndi"},
        {"NDI\\New.dbf", path, "NDI", "ndi"},
        {"NDI", subfolder, "NDI", "ndi"},
        {"Arch\\old\\Urzb.dbf", find, "OLD", "Old"},
        {"Bnk.dbf", [&](const QString& name) { tablefiles::cpgOf(dir.file(name)); }, "BNK.CPG", "Bnk.cpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.resolve(QString::fromLatin1(c.name));
            ADD_FAILURE() << "resolved";
        } catch (const DbfError& e) {
            EXPECT_TRUE(e.message().contains(
                QStringLiteral("«%1» і «%2»").arg(QLatin1String(c.first), QLatin1String(c.second))))
                << e.message().toStdString();
        }
    }
    // A name with no twin is found as before, in the same folders.
    EXPECT_EQ(tablefiles::find(dir.path(), QStringLiteral("BNK")), dir.file(QStringLiteral("Bnk.dbf")));
    EXPECT_EQ(tablefiles::find(dir.path(), QStringLiteral("arch\\URZB")), dir.file(QStringLiteral("Arch/Urzb.dbf")));
}
