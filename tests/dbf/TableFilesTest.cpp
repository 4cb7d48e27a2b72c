#include "support/TestSupport.h"

#include "dbf/TableFiles.h"

#include <QDir>

#include <gtest/gtest.h>

using testsupport::TempFolder;

TEST(TableFiles, NamesResolveWithoutRegardToCase)
{
    TempFolder dir;
    QDir(dir.path()).mkdir(QStringLiteral("NDI"));
    testsupport::writeFile(dir.file(QStringLiteral("NDI/KLstt.DBF")), "x");
    testsupport::writeFile(dir.file(QStringLiteral("PM.dbf")), "x");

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
