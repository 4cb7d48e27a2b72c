// The one exchange file writer over descriptions other than the payment
// documents' (those are compared with their reference files in
// tests/exchange): a distribution file of the marked lines, an estimate file
// made from its template, the folder rules and a name that would lead out of
// its folder. And the stored rows of a register named by record plus key.
#include "core/ExchangeFileWriter.h"
#include "core/RowState.h"
#include "core/StoredRows.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfTable.h"
#include "layouts/TableLayouts.h"
#include "support/ExchangeSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

namespace {

using Folder = testsupport::SaveChooser;

class ExchangeFileWriterTest : public ::testing::Test {
protected:
    ExchangeFileWriterTest() : database(base.path()) {}

    // Lines of a distribution: the kind of buffer the register loads.
    void distributionLines(std::initializer_list<int> marks)
    {
        lines.setFields({{QStringLiteral("KVKD"), MemFieldType::Integer, 3, 0},
                         {QStringLiteral("NRGL"), MemFieldType::Integer, 5, 0},
                         {QStringLiteral("KOKPO"), MemFieldType::Text, 14, 0},
                         {QStringLiteral("S1"), MemFieldType::Number, 15, 2}});
        int n = 0;
        for (int mark : marks) {
            ++n;
            lines.appendRow({mark, 7, QStringLiteral("0212523%1").arg(n), 100.0 * n});
        }
    }

    ExchangeFileDescription distribution(const QString& account)
    {
        ExchangeFileDescription file;
        file.layout = &layouts::DistributionExchangeLayoutA();
        file.workCopy = QStringLiteral("fvdd") + account.mid(5, 3) + QStringLiteral(".dbf");
        file.buffer = &lines;
        file.stateField = QStringLiteral("KVKD");
        file.proposedName = [](const MemTable&, int) { return QStringLiteral("vdd_123.dbf"); };
        file.folder = ExchangeFolder::AccountSubfolderUnlessChosen;
        file.account = account;
        file.notLoaded = QStringLiteral("Потрібно завантажити розподіл !");
        file.nothingMarked = QStringLiteral("Відсутні відмічені записи розподілу !");
        file.written = QStringLiteral("Файл розподілу асигнувань %1 зформовано!");
        return file;
    }


    testsupport::TempFolder base;
    testsupport::TempFolder media;
    testsupport::RecordingSink sink;
    SqlConnection database;
    MemTable lines;
};

TEST_F(ExchangeFileWriterTest, MarkedLinesOfADistributionGoThroughTheSameWriter)
{
    const QString account = QStringLiteral("35413002201011");
    distributionLines({0, 4, 3, 4, 0});
    Folder chooser(media.path());
    const ExchangeWriteResult result = WriteExchangeFile(distribution(account), database, chooser);
    ASSERT_EQ(result.status, ExchangeWriteStatus::Written) << sink.texts().join('|').toStdString();
    EXPECT_EQ(result.rows, 2);
    EXPECT_EQ(chooser.proposed, QStringLiteral("vdd_123.dbf"));
    const QString path = media.path() + QLatin1Char('/') + account + QStringLiteral("/vdd_123.dbf");
    EXPECT_EQ(result.path, path);
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Файл розподілу асигнувань %1 зформовано!").arg(path)});
    // The buffer's own columns fill the file; the layout's other columns
    // stay empty.
    EXPECT_EQ(testsupport::DbfColumn(path, QStringLiteral("KOKPO")), (QStringList{"02125232", "02125234"}));
    EXPECT_EQ(testsupport::DbfColumn(path, QStringLiteral("S1")), (QStringList{"200", "400"}));
    EXPECT_EQ(testsupport::DbfColumn(path, QStringLiteral("NOB")), (QStringList{"", ""}));
    EXPECT_EQ(DbfFile::open(path).fields().size(), layouts::DistributionExchangeLayoutA().fields.size());
    // The written lines lost their marks, the deleted one kept its state;
    // the work copy stays in the database folder.
    for (int row = 0; row < lines.rowCount(); ++row)
        EXPECT_EQ(lines.value(row, 0).toInt(), row == 2 ? 3 : 0) << row;
    EXPECT_TRUE(QFile::exists(base.file(QStringLiteral("fvdd002.dbf"))));

    // A folder that bears the account's name takes the file itself.
    sink.shown.clear();
    lines.setValue(0, 0, 4);
    Folder inAccount(media.path() + QLatin1Char('/') + account);
    ASSERT_EQ(WriteExchangeFile(distribution(account), database, inAccount).status, ExchangeWriteStatus::Written);
    EXPECT_EQ(QDir(media.path() + QLatin1Char('/') + account).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("vdd_123.dbf")});
    EXPECT_EQ(testsupport::DbfColumn(path, QStringLiteral("KOKPO")), QStringList{"02125231"});

    // Nothing marked, nothing loaded.
    sink.shown.clear();
    EXPECT_EQ(WriteExchangeFile(distribution(account), database, chooser).status, ExchangeWriteStatus::NothingMarked);
    lines.clear();
    EXPECT_EQ(WriteExchangeFile(distribution(account), database, chooser).status, ExchangeWriteStatus::NotLoaded);
    EXPECT_EQ(sink.texts(), (QStringList{QStringLiteral("Відсутні відмічені записи розподілу !"),
                                         QStringLiteral("Потрібно завантажити розподіл !")}));
}

TEST_F(ExchangeFileWriterTest, AnEstimateFileIsACopyOfItsTemplateWithEveryRow)
{
    // The estimate exchange layout names its template, which lies in the
    // database folder with its own code-page mark.
    const layouts::TableLayout& layout = *layouts::findLayout(u"fZvdb_25.dbf");
    ASSERT_EQ(layout.copiedFrom, QStringLiteral("Zzdb1.Dbf"));
    layouts::createEmptyTable(*layouts::findLayout(layout.copiedFrom), base.path());
    MemTable rows({{QStringLiteral("KPOL"), MemFieldType::Integer}, {QStringLiteral("KEKV"), MemFieldType::Integer},
                   {QStringLiteral("SUTVG"), MemFieldType::Number, 15, 2}});
    rows.appendRow({1234, 2210, 10.5});
    rows.appendRow({1234, 2240, 20.0});

    ExchangeFileDescription file;
    file.layout = &layout;
    file.workCopy = QStringLiteral("fZvdb_25.dbf");
    file.buffer = &rows;
    file.proposedName = [](const MemTable&, int) { return QStringLiteral("Zvdb_25.dbf"); };
    file.written = QStringLiteral("Файл річного кошторису та помісячного плану %1 зформовано!");
    Folder chooser(media.path());
    const ExchangeWriteResult result = WriteExchangeFile(file, database, chooser);
    ASSERT_EQ(result.status, ExchangeWriteStatus::Written) << sink.texts().join('|').toStdString();
    EXPECT_EQ(result.path, media.path() + QStringLiteral("/Zvdb_25.dbf"));
    EXPECT_EQ(testsupport::DbfColumn(result.path, QStringLiteral("KEKV")), (QStringList{"2210", "2240"}));
    EXPECT_EQ(DbfFile::open(result.path).header().codePageMark, 0xC9);
    EXPECT_EQ(rows.value(0, 0).toInt(), 1234);  // no state column: nothing to clear
}

TEST_F(ExchangeFileWriterTest, ARowThatDoesNotFitLeavesTheWorkCopyWithoutAnyRow)
{
    const layouts::TableLayout& layout = *layouts::findLayout(u"fZvdb_25.dbf");
    layouts::createEmptyTable(*layouts::findLayout(layout.copiedFrom), base.path());
    MemTable rows({{QStringLiteral("KPOL"), MemFieldType::Integer}, {QStringLiteral("KEKV"), MemFieldType::Integer}});
    rows.appendRow({1234, 2210});
    rows.appendRow({12345678, 2240});  // wider than KPOL

    ExchangeFileDescription file;
    file.layout = &layout;
    file.workCopy = QStringLiteral("fZvdb_25.dbf");
    file.buffer = &rows;
    file.proposedName = [](const MemTable&, int) { return QStringLiteral("Zvdb_25.dbf"); };
    file.written = QStringLiteral("%1");
    Folder chooser(media.path());
    EXPECT_EQ(WriteExchangeFile(file, database, chooser).status, ExchangeWriteStatus::Failed);
    EXPECT_TRUE(testsupport::DbfColumn(base.file(QStringLiteral("fZvdb_25.dbf")), QStringLiteral("KPOL")).isEmpty());
    EXPECT_EQ(chooser.proposed, QString()) << "no dialog after a failed row";
    EXPECT_EQ(sink.texts().size(), 1);
}

TEST_F(ExchangeFileWriterTest, NamesThatLeadOutOfTheirFolderWriteNothing)
{
    distributionLines({4});
    Folder chooser(media.path());
    for (const QString& account : {QStringLiteral(".."), QStringLiteral("35413/../../x"), QString()}) {
        sink.shown.clear();
        EXPECT_EQ(WriteExchangeFile(distribution(account), database, chooser).status, ExchangeWriteStatus::Failed);
        EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Не вказано або невірний рахунок платника!")});
    }
    EXPECT_TRUE(QDir(media.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(lines.value(0, 0).toInt(), 4);
}

TEST_F(ExchangeFileWriterTest, AReadOnlyDestinationIsRefusedAndTheLinesKeepTheirMarks)
{
    // Marked read-only: the chosen folder (the account's subfolder would go
    // into it) or the account's folder itself. The marks count as they do
    // for a write-protected medium, whatever the program's privileges.
    const QString account = QStringLiteral("35413002201011");
    const QString accountFolder = media.path() + QLatin1Char('/') + account;
    ASSERT_TRUE(QDir().mkpath(accountFolder));
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup;
    const auto writable = readOnly | QFileDevice::WriteOwner;
    const struct {
        QString locked;
        QString chosen;
    } cases[] = {{accountFolder, media.path()}, {accountFolder, accountFolder}};
    for (const auto& c : cases) {
        distributionLines({4, 0, 4});
        sink.shown.clear();
        ASSERT_TRUE(QFile::setPermissions(c.locked, readOnly));
        Folder chooser(c.chosen);
        const ExchangeWriteResult result = WriteExchangeFile(distribution(account), database, chooser);
        QFile::setPermissions(c.locked, writable);
        EXPECT_EQ(result.status, ExchangeWriteStatus::Failed);
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].kind, MessageKind::Error);
        EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("лише для читання"))) << sink.shown[0].text.toStdString();
        EXPECT_EQ(lines.value(0, 0).toInt(), 4);
        EXPECT_EQ(lines.value(2, 0).toInt(), 4);
        EXPECT_TRUE(QDir(accountFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        lines.clear();
    }
}

TEST(StoredRows, ARowIsFoundByItsRecordAndItsKeyAsStored)
{
    testsupport::TempFolder folder;
    layouts::createEmptyTable(*layouts::findLayout(u"Zplat1.Dbf"), folder.path(), QStringLiteral("PM.dbf"));
    SqlConnection connection(folder.path());
    StoredRows orders(connection, QStringLiteral("PM.dbf"), {QStringLiteral("ND"), QStringLiteral("NLSA")});
    SqlQuery load(connection, QStringLiteral("SELECT ") + StoredRows::bufferColumns() + QStringLiteral(" FROM ")
                                  + orders.quotedTable());
    load.open();
    MemTable buffer;
    buffer.copyFrom(load.rows());
    for (const char* nd : {"1", "2"}) {
        buffer.appendRow({});
        const int row = buffer.rowCount() - 1;
        buffer.setValue(row, buffer.fieldIndex(u"ND"), QString::fromLatin1(nd));
        orders.insert(buffer, row, {{QStringLiteral("ND"), QString::fromLatin1(nd)}, {QStringLiteral("OP"), 0}});
    }
    const int record = buffer.fieldIndex(StoredRows::recordField());
    EXPECT_EQ(buffer.value(0, record).toLongLong(), 0);
    EXPECT_EQ(buffer.value(1, record).toLongLong(), 1);

    // Renumbered in the buffer: found by the number it was stored under; an
    // empty account names the rows without one.
    buffer.setValue(1, buffer.fieldIndex(u"ND"), QStringLiteral("3"));
    EXPECT_FALSE(orders.update(buffer, 1, {{QStringLiteral("ND"), QStringLiteral("3")}}));
    EXPECT_TRUE(orders.update(buffer, 1, {{QStringLiteral("ND"), QStringLiteral("3")}}, {{QStringLiteral("ND"), "2"}}));
    // Another record with the same key is not the row.
    buffer.setValue(0, record, 1);
    EXPECT_FALSE(orders.remove(buffer, 0));
    EXPECT_EQ(RowStateOf(buffer.value(0, u"OP")), RowState::Stored);
    buffer.setValue(0, record, 0);
    EXPECT_TRUE(orders.remove(buffer, 0));
    EXPECT_EQ(RowStateOf(buffer.value(0, u"OP")), RowState::Deleted);

    SqlQuery left(connection, QStringLiteral("SELECT ND FROM \"PM.dbf\""));
    left.open();
    ASSERT_EQ(left.rows().rowCount(), 1);
    EXPECT_EQ(left.value(u"ND").toString().trimmed(), QStringLiteral("3"));
}

}  // namespace
