// The ways the program builds a table anew and puts it in the old one's
// place (a pack, from the table's own structure or from a template; the
// import of an exchange file; the recoding to another code page; a clearing
// or a build that puts a template, filled or empty, in the table's place),
// over a table another program keeps with an index beside it, which the
// header tells readers to open: the records would move or change under an
// index the program does not keep, so each is refused and leaves every file
// of the folder as it was. The flag without the index file stops none of
// them.
#include "support/TestSupport.h"

#include "app/service/DatabaseService.h"
#include "app/service/TableRebuild.h"
#include "core/tables/CodePageStamp.h"
#include "core/tables/StagedTable.h"
#include "core/tables/WorkTables.h"
#include "core/tables/YearTableImport.h"
#include "db/MemTable.h"
#include "dbf/DbfError.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfRecord.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>

using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::writeFile;

namespace {

const DbfFieldDefs kFields = {{QStringLiteral("KVK"), DbfType::Numeric, 3, 0},
                              {QStringLiteral("KEKV"), DbfType::Numeric, 4, 0},
                              {QStringLiteral("S"), DbfType::Numeric, 12, 0},
                              {QStringLiteral("NAZ"), DbfType::Character, 10, 0}};

// A table of three rows, the second deleted, in cp866, and an empty
// template of its fields.
void makeTables(const QString& folder, const QString& tableName, const QString& templateName)
{
    DbfFile table = DbfFile::create(folder + QLatin1Char('/') + tableName, kFields, 0x65);
    const struct {
        int kekv;
        int sum;
        const char* name;
    } rows[] = {{2111, 5, "Оплата"}, {2210, 6, "Предмети"}, {2240, 7, "Послуги"}};
    for (const auto& row : rows) {
        QByteArray record = dbfvalue::blankRecord(table.fields(), table.recordLength());
        dbfvalue::writeValue(table.fields()[0], record.data(), 230, table.codec());
        dbfvalue::writeValue(table.fields()[1], record.data(), row.kekv, table.codec());
        dbfvalue::writeValue(table.fields()[2], record.data(), row.sum, table.codec());
        dbfvalue::writeValue(table.fields()[3], record.data(), QString::fromUtf8(row.name), table.codec());
        table.appendRecord(record.constData());
    }
    table.setDeleted(1, true);
    DbfFile::create(folder + QLatin1Char('/') + templateName, kFields, 0x65).close();
}

// A way that builds a table anew, and its template: whether it did.
struct Road {
    const char* name;
    std::function<bool(const QString& folder)> run;
    const char* table = "ZV.dbf";
    const char* templateName = "ZVSHABL.dbf";
};

bool rebuilt(const service::RebuildStep& step)
{
    try {
        service::rebuildTable(step);
        return true;
    } catch (const DbfError&) {
        return false;
    }
}

const Road kRoads[] = {
    {"PackOwnStructure",
     [](const QString& folder) {
         service::RebuildStep step;
         step.folder = folder;
         step.table = QStringLiteral("ZV.dbf");
         step.backup = QStringLiteral("ZV.Bak");
         return rebuilt(step);
     }},
    {"PackFromTemplate",
     [](const QString& folder) {
         service::RebuildStep step;
         step.folder = folder;
         step.table = QStringLiteral("ZV.dbf");
         step.backup = QStringLiteral("ZV.Bak");
         step.templateName = QStringLiteral("ZVSHABL.dbf");
         return rebuilt(step);
     }},
    // One row's sum overwritten, one row added.
    {"Import",
     [](const QString& folder) {
         YearTableImport import;
         import.columns = {QStringLiteral("KVK"), QStringLiteral("KEKV"), QStringLiteral("S"), QStringLiteral("NAZ")};
         import.key = {QStringLiteral("KVK"), QStringLiteral("KEKV")};
         import.sums = {QStringLiteral("S")};
         import.optional = {QStringLiteral("NAZ")};
         MemTable file;
         file.setFields({{QStringLiteral("KVK"), MemFieldType::Integer, 3, 0},
                         {QStringLiteral("KEKV"), MemFieldType::Integer, 4, 0},
                         {QStringLiteral("S"), MemFieldType::Integer, 12, 0}});
         file.appendRow({230, 2240, 9});
         file.appendRow({230, 2800, 4});
         try {
             ImportIntoYearTable(import, file, folder + QStringLiteral("/ZV.dbf"), folder + QStringLiteral("/ZV.bak"));
             return true;
         } catch (const DbfError&) {
             return false;
         }
     }},
    {"Recode",
     [](const QString& folder) {
         return SetCodePageMark(folder + QStringLiteral("/ZV.dbf"), 0xC9) == StampOutcome::Recoded;
     }},
    {"CopyTemplateOver",
     [](const QString& folder) {
         try {
             CopyTableFromTemplate(folder, QStringLiteral("ZVSHABL.dbf"), QStringLiteral("ZV.dbf"));
             return true;
         } catch (const DbfError&) {
             return false;
         }
     }},
    {"StagedFromTemplate",
     [](const QString& folder) {
         try {
             StagedTable staged(folder, QStringLiteral("ZV.dbf"));
             staged.startFromTemplate(QStringLiteral("ZVSHABL.dbf"));
             staged.place();
             return true;
         } catch (const DbfError&) {
             return false;
         }
     }},
    // The question answered yes.
    {"ClearDocuments",
     [](const QString& folder) {
         return service::DatabaseService(folder, QDate(2025, 3, 10)).clearDocuments({service::ClearChoice::Pm});
     },
     "PM.dbf", "Zplat.Dbf"},
};

void PrintTo(const Road& road, std::ostream* out)
{
    *out << road.name;
}

std::map<QString, QByteArray> folderFiles(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files[name] = readFile(folder + QLatin1Char('/') + name);
    return files;
}

// The production index flag of the road's table set, as dBase sets it.
void flagIndex(const QString& folder, const Road& road)
{
    const QString path = folder + QLatin1Char('/') + QString::fromUtf8(road.table);
    QByteArray table = readFile(path);
    table[28] = 1;
    writeFile(path, table);
}

void makeTables(const QString& folder, const Road& road)
{
    makeTables(folder, QString::fromUtf8(road.table), QString::fromUtf8(road.templateName));
}

class IndexedTableRebuilds : public testing::TestWithParam<Road> {};

TEST_P(IndexedTableRebuilds, AreRefusedWhileTheIndexIsThere)
{
    TempFolder dir;
    makeTables(dir.path(), GetParam());
    flagIndex(dir.path(), GetParam());
    // The index named in another letter case than the table.
    const QString index = QFileInfo(QString::fromUtf8(GetParam().table)).completeBaseName().toLower();
    writeFile(dir.file(index + QStringLiteral(".MDX")), QByteArray(2048, '\x01'));
    testsupport::RecordingSink sink;
    sink.answers = {Answer::Yes};
    const std::map<QString, QByteArray> before = folderFiles(dir.path());

    EXPECT_FALSE(GetParam().run(dir.path()));
    EXPECT_EQ(folderFiles(dir.path()), before);
}

TEST_P(IndexedTableRebuilds, GoOnWithTheFlagAlone)
{
    TempFolder dir;
    makeTables(dir.path(), GetParam());
    flagIndex(dir.path(), GetParam());
    testsupport::RecordingSink sink;
    sink.answers = {Answer::Yes};
    const QString table = dir.file(QString::fromUtf8(GetParam().table));
    const QByteArray before = readFile(table);

    EXPECT_TRUE(GetParam().run(dir.path()));
    EXPECT_NE(readFile(table), before);
}

INSTANTIATE_TEST_SUITE_P(Roads, IndexedTableRebuilds, testing::ValuesIn(kRoads),
                         [](const testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

}  // namespace
