// The ways the program builds a table anew and puts it in the old one's
// place (a pack, from the table's own structure or from a template; the
// import of an exchange file; the recoding to another code page), over a
// table another program keeps with an index beside it, which the header
// tells readers to open: the records would move or change under an index
// the program does not keep, so each is refused and leaves every file of
// the folder as it was. The flag without the index file stops none of them.
#include "support/TestSupport.h"

#include "app/service/TableRebuild.h"
#include "core/tables/CodePageStamp.h"
#include "core/tables/YearTableImport.h"
#include "db/MemTable.h"
#include "dbf/DbfError.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfRecord.h"

#include <QDir>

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

// ZV.dbf of three rows, the second deleted, in cp866, and an empty template
// of its fields.
void makeTables(const QString& folder)
{
    DbfFile table = DbfFile::create(folder + QStringLiteral("/ZV.dbf"), kFields, 0x65);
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
    DbfFile::create(folder + QStringLiteral("/ZVSHABL.dbf"), kFields, 0x65).close();
}

// A way that builds ZV.dbf anew: whether it did.
struct Road {
    const char* name;
    std::function<bool(const QString& folder)> run;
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

// The production index flag of ZV.dbf set, as dBase sets it.
void flagIndex(const QString& folder)
{
    QByteArray table = readFile(folder + QStringLiteral("/ZV.dbf"));
    table[28] = 1;
    writeFile(folder + QStringLiteral("/ZV.dbf"), table);
}

class IndexedTableRebuilds : public testing::TestWithParam<Road> {};

TEST_P(IndexedTableRebuilds, AreRefusedWhileTheIndexIsThere)
{
    TempFolder dir;
    makeTables(dir.path());
    flagIndex(dir.path());
    writeFile(dir.file(QStringLiteral("zv.MDX")), QByteArray(2048, '\x01'));
    testsupport::RecordingSink sink;
    const std::map<QString, QByteArray> before = folderFiles(dir.path());

    EXPECT_FALSE(GetParam().run(dir.path()));
    EXPECT_EQ(folderFiles(dir.path()), before);
}

TEST_P(IndexedTableRebuilds, GoOnWithTheFlagAlone)
{
    TempFolder dir;
    makeTables(dir.path());
    flagIndex(dir.path());
    testsupport::RecordingSink sink;
    const QByteArray before = readFile(dir.file(QStringLiteral("ZV.dbf")));

    EXPECT_TRUE(GetParam().run(dir.path()));
    EXPECT_NE(readFile(dir.file(QStringLiteral("ZV.dbf"))), before);
}

INSTANTIATE_TEST_SUITE_P(Roads, IndexedTableRebuilds, testing::ValuesIn(kRoads),
                         [](const testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

}  // namespace
