// The reference update without a screen: a chooser that answers for the
// user, files that are no dBase tables or lack fields, a good file that
// replaces the table and keeps the old one as .Bak, the grid's columns.
#include "DictionaryTestData.h"

#include "datamodule/Tdm.h"
#include "dbf/DbfTable.h"
#include "layouts/TableLayouts.h"
#include "reference/ReferenceUpdate.h"
#include "support/ExchangeSupport.h"
#include "support/LockHolder.h"
#include "support/OpenedDemoFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace dictest;
using testsupport::OpenedDemoFolder;
using testsupport::RecordingSink;
using testsupport::TempFolder;

namespace {

// Answers the open dialog with a fixed file and remembers where it began.
class FixedChoice : public ReferenceFileChooser {
public:
    QString file;
    QString startedIn;
    QString chooseFile(const QString& startFolder) override
    {
        startedIn = startFolder;
        return file;
    }
};

// A bank table of the given fields with one bank, in the folder.
QString bankTable(const QString& folder, const DbfFieldDefs& fields, const QString& name = QStringLiteral("Bnk.dbf"))
{
    const QString path = QDir(folder).filePath(name);
    DbfFile::create(path, fields, 0x65).close();
    DbfTable table;
    table.open(path);
    table.append();
    table.setValue(QStringLiteral("MFO"), 820172);
    table.setValue(QStringLiteral("NAZ"), QStringLiteral("Новий банк"));
    table.post();
    return path;
}

class ReferenceUpdateFiles : public ::testing::Test {
protected:
    QByteArray ndiBanks() const { return testsupport::readFile(folder.ndi(QStringLiteral("Bnk.dbf"))); }
    bool backupExists() const
    {
        return QFile::exists(
            QDir(QFileInfo(folder.ndi(QStringLiteral("Bnk.dbf"))).path()).filePath(QStringLiteral("Bnk.Bak")));
    }
    // Open, then save with Yes to the question.
    bool openAndSave(const QString& file)
    {
        choice.file = file;
        update.open();
        sink.answers = {Answer::Yes};
        return update.save(QFileInfo(folder.ndi(QStringLiteral("Bnk.dbf"))).path());
    }

    OpenedDemoFolder folder;
    TempFolder source;
    RecordingSink sink;
    FixedChoice choice;
    ReferenceUpdate update{choice};
};

}  // namespace

TEST_F(ReferenceUpdateFiles, AFileThatIsNoDbaseTableChangesNothing)
{
    const QByteArray before = ndiBanks();
    const QString fake = source.file(QStringLiteral("Bnk.dbf"));
    testsupport::writeFile(fake, "not a table at all");
    EXPECT_FALSE(openAndSave(fake));
    ASSERT_EQ(sink.shown.size(), 2u);
    EXPECT_EQ(sink.shown[0].text,
              QStringLiteral("Неможливо загрузити файл\n помилкова структура або відсутні дрйвера\nФайл ") + fake
                  + QStringLiteral(" пошкоджено: заголовок обрізано"));
    EXPECT_TRUE(sink.shown[1].text.startsWith(QStringLiteral("Файл %1 не є таблицею dBase").arg(fake)))
        << sink.shown[1].text.toStdString();
    EXPECT_EQ(ndiBanks(), before);
    EXPECT_FALSE(backupExists());
}

TEST_F(ReferenceUpdateFiles, AFileWithoutTheFieldsOfItsDictionaryChangesNothing)
{
    const QByteArray before = ndiBanks();
    // No NCKS, and MFO as text.
    const QString path = bankTable(source.path(), {{QStringLiteral("MFO"), DbfType::Character, 10, 0},
                                                   {QStringLiteral("NAZ"), DbfType::Character, 38, 0}});
    EXPECT_FALSE(openAndSave(path));
    EXPECT_EQ(update.rows().rowCount(), 1);  // the rows were shown
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("У файлі %1 немає полів, потрібних довіднику Bnk.dbf: MFO, NCKS.\n"
                                                 "Довідник не замінено.")
                                      .arg(path));
    EXPECT_EQ(ndiBanks(), before);
    EXPECT_FALSE(backupExists());
}

// A number field holding what no dBase writes there is no number: the file
// is refused, not put into NDI as 100000 or 8.2.
TEST_F(ReferenceUpdateFiles, ANumberAsNoDbaseWritesItChangesNothing)
{
    const QByteArray before = ndiBanks();
    for (const char* noNumber : {"1e5", "8,2"}) {
        SCOPED_TRACE(noNumber);
        sink.shown.clear();
        const QString path = bankTable(source.path(), layouts::findLayout(u"Bnk.dbf")->fields);
        testsupport::PutFieldBytes(path, 0, QStringLiteral("MFO"), noNumber);
        EXPECT_FALSE(openAndSave(path));
        ASSERT_FALSE(sink.shown.empty());
        const QString text = sink.shown.back().text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("У файлі %1 невірні дані:").arg(path))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("«%1» не є числом").arg(QLatin1String(noNumber))))
            << text.toStdString();
        EXPECT_EQ(ndiBanks(), before);
        EXPECT_FALSE(backupExists());
    }
}

TEST_F(ReferenceUpdateFiles, AGoodFileReplacesTheTableAndTheOldOneStaysAsBak)
{
    const QByteArray before = ndiBanks();
    const QString path = bankTable(source.path(), layouts::findLayout(u"Bnk.dbf")->fields);
    EXPECT_TRUE(openAndSave(path));
    EXPECT_EQ(choice.startedIn, QDir::homePath());
    EXPECT_EQ(update.fileName(), QStringLiteral("Bnk.dbf"));
    EXPECT_EQ(sink.questions, QStringList{QStringLiteral("Ви бажаєте внести файл \n%1 до бази довідників?").arg(path)});
    EXPECT_EQ(texts(sink), QStringList{QStringLiteral("Файл %1 записано в базу довідників!").arg(path)});
    EXPECT_EQ(ndiBanks(), testsupport::readFile(path));
    ASSERT_TRUE(backupExists());
    EXPECT_EQ(testsupport::readFile(
                  QDir(QFileInfo(folder.ndi(QStringLiteral("Bnk.dbf"))).path()).filePath(QStringLiteral("Bnk.Bak"))),
              before);
    // The reference connection reads the new table at once.
    SqlQuery banks(dm().ADOConnection1, QStringLiteral("SELECT Mfo FROM \"Bnk.dbf\""));
    banks.open();
    ASSERT_EQ(banks.rows().rowCount(), 1);
    EXPECT_EQ(banks.value(u"Mfo").toLongLong(), 820172);
    // No temporary file is left beside it.
    EXPECT_EQ(
        QDir(QFileInfo(folder.ndi(QStringLiteral("Bnk.dbf"))).path()).entryList({QStringLiteral("*.new")}, QDir::Files),
        QStringList());
}

// A dictionary another program keeps with its index beside it (the header's
// flag and its .mdx) is not replaced: the index would name banks the new
// table lacks. Nothing in NDI changes, no backup is written.
TEST_F(ReferenceUpdateFiles, ATableKeptWithAnotherProgramsIndexIsNotReplaced)
{
    const QString banks = folder.ndi(QStringLiteral("Bnk.dbf"));
    QByteArray flagged = ndiBanks();
    flagged[28] = char(flagged[28] | 0x01);
    testsupport::writeFile(banks, flagged);
    testsupport::writeFile(QDir(QFileInfo(banks).path()).filePath(QStringLiteral("Bnk.mdx")), "index");
    const QString path = bankTable(source.path(), layouts::findLayout(u"Bnk.dbf")->fields);

    EXPECT_FALSE(openAndSave(path));
    EXPECT_EQ(ndiBanks(), flagged);
    EXPECT_FALSE(backupExists());
    ASSERT_FALSE(sink.shown.empty());
    EXPECT_TRUE(sink.shown.back().text.contains(QStringLiteral("Bnk.mdx"))) << sink.shown.back().text.toStdString();
}

// A dictionary that another program keeps locked (a bank being added, not
// yet committed) is replaced only once that program's row is in: the update
// waits as a statement would and refuses in the same words meanwhile,
// NDI as it was; afterwards the other program's bank is in the backup.
TEST_F(ReferenceUpdateFiles, AnotherProgramsLockIsWaitedForAndItsRowKeptInTheBackup)
{
    const QString ndi = QFileInfo(folder.ndi(QStringLiteral("Bnk.dbf"))).path();
    const QByteArray before = ndiBanks();
    const QString path = bankTable(source.path(), layouts::findLayout(u"Bnk.dbf")->fields);
    testsupport::LockHolder other(
        ndi, QStringLiteral("INSERT INTO \"Bnk.dbf\" (MFO, NAZ) VALUES (300001, 'written by another program')"));
    ASSERT_TRUE(other.holding());
    {
        const testsupport::LockWait wait(std::chrono::milliseconds(200));
        EXPECT_FALSE(openAndSave(path));
    }
    EXPECT_TRUE(testsupport::RefusedAsBusy(sink.takeTexts(), QString(), QStringLiteral("Bnk.dbf")));
    EXPECT_EQ(ndiBanks(), before);
    EXPECT_FALSE(backupExists());

    ASSERT_TRUE(other.release()) << other.said().toStdString();
    EXPECT_TRUE(openAndSave(path));
    EXPECT_EQ(ndiBanks(), testsupport::readFile(path));
    EXPECT_TRUE(
        testsupport::readFile(QDir(ndi).filePath(QStringLiteral("Bnk.Bak"))).contains("written by another program"));
}

TEST_F(ReferenceUpdateFiles, ANameNothingReadsIsAddedAndNoAnswerMeansNoCopy)
{
    const QString path = bankTable(source.path(),
                                   {{QStringLiteral("MFO"), DbfType::Numeric, 10, 0},
                                    {QStringLiteral("NAZ"), DbfType::Character, 38, 0}},
                                   QStringLiteral("BnkCopy.dbf"));
    choice.file = path;
    ASSERT_TRUE(update.open());
    sink.answers = {Answer::No};
    const QString ndi = QFileInfo(folder.ndi(QStringLiteral("Bnk.dbf"))).path();
    EXPECT_FALSE(update.save(ndi));
    EXPECT_FALSE(QFile::exists(QDir(ndi).filePath(QStringLiteral("BnkCopy.dbf"))));
    sink.answers = {Answer::Yes};
    EXPECT_TRUE(update.save(ndi));
    EXPECT_EQ(testsupport::readFile(QDir(ndi).filePath(QStringLiteral("BnkCopy.dbf"))), testsupport::readFile(path));
}

TEST_F(ReferenceUpdateFiles, AFileNameIsANameNeverStatementText)
{
    // Beside the chosen file lies another table with two banks of its own.
    const QString other = bankTable(source.path(), layouts::findLayout(u"Bnk.dbf")->fields, QStringLiteral("Bnk.dbf"));
    DbfTable more;
    more.open(other);
    more.append();
    more.setValue(QStringLiteral("MFO"), 300001);
    more.post();
    more.close();
    struct Case {
        const char* name;
    };
    const Case cases[] = {
        {"ab\"c.dbf"},                              // a quote in a valid name
        {"x\" UNION ALL SELECT * FROM \"Bnk.dbf"},  // a quote and SQL words
        {"y\"; DELETE FROM \"Bnk.dbf"},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const QString path = bankTable(source.path(), layouts::findLayout(u"Bnk.dbf")->fields, name);
        choice.file = path;
        ASSERT_TRUE(update.open()) << c.name << ": " << sink.texts().join(u'|').toStdString();
        EXPECT_EQ(update.fileName(), name);
        // Only the file's own bank.
        ASSERT_EQ(update.rows().rowCount(), 1) << c.name;
        EXPECT_EQ(update.rows().value(0, QStringLiteral("MFO")).toLongLong(), 820172) << c.name;
        EXPECT_TRUE(sink.shown.empty()) << c.name;
    }
    // Nothing was run against the table beside it.
    DbfTable check;
    check.open(other);
    int live = 0;
    for (bool ok = check.first(); ok; ok = check.next())
        ++live;
    EXPECT_EQ(live, 2);
}

TEST_F(ReferenceUpdateFiles, NothingChosenNothingSaved)
{
    EXPECT_FALSE(update.open());
    EXPECT_FALSE(update.hasFile());
    EXPECT_FALSE(update.save(source.path()));
    EXPECT_TRUE(sink.questions.isEmpty());
    EXPECT_TRUE(sink.shown.empty());
}

TEST(ReferenceUpdateColumns, TheKnownFieldsInTheirColumns)
{
    const auto captions = [](const QStringList& fields) {
        QStringList out;
        for (const ReferenceFileColumn& c : ReferenceFileColumns(fields))
            out << c.caption + QLatin1Char('/') + QString::number(c.width);
        return out;
    };
    // The purpose book: number of the row, group, number (60 wide), text.
    EXPECT_EQ(captions({QStringLiteral("NOMG"), QStringLiteral("NOM"), QStringLiteral("NAP")}),
              (QStringList{QStringLiteral("Номер з/п/0"), QStringLiteral("Номер гр./0"), QStringLiteral("Номер/60"),
                           QStringLiteral("Назва/0")}));
    // A later field takes the column of an earlier one.
    EXPECT_EQ(captions({QStringLiteral("KPK"), QStringLiteral("KFK"), QStringLiteral("NAMEK"), QStringLiteral("NAMEP"),
                        QStringLiteral("PRIM")}),
              (QStringList{QStringLiteral("Номер з/п/0"), QStringLiteral("Код пр./0"),
                           QStringLiteral("Коротка назва/245"), QStringLiteral("Повна назва/0"),
                           QStringLiteral("Примітка/0")}));
    EXPECT_EQ(captions({QStringLiteral("OTHER")}), QStringList{QStringLiteral("Номер з/п/0")});
}
