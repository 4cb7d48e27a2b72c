#include "ServiceTables.h"
#include "support/Today.h"
#include "support/OpenedDemoFolder.h"

#include "app/MainDispatch.h"
#include "core/files/SafeFiles.h"
#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace servicetest;

namespace {

// The main window as the entries see it: only its folder field matters here.
class FolderField : public MainWindowAccess {
public:
    explicit FolderField(const QString& folder) : m_folder(folder) {}
    QWidget* parentWindow() override { return nullptr; }
    QString databaseFolder() const override { return m_folder; }
    QString budgetFieldText() const override { return {}; }
    void setBudgetField(const BudgetField&) override {}

private:
    QString m_folder;
};

}  // namespace

TEST(ServiceMenuEntries, PackAndArchiveFromTheMenusOnAFolderTheProgramOpened)
{
    for (MainCommand c : {MainCommand::PackDocuments, MainCommand::PackReference, MainCommand::ArchiveDocuments,
                          MainCommand::ClearDocuments, MainCommand::PackYearTables, MainCommand::ArchiveYearTables})
        EXPECT_NE(mainEntry(c), nullptr);

    testsupport::OpenedDemoFolder demo;
    testsupport::RecordingSink sink;
    FolderField main(demo.path() + QLatin1Char('/'));
    Tdm& d = dm();
    ASSERT_TRUE(d.tbAccPD.isOpen());
    ASSERT_TRUE(d.tblBudg.isOpen());

    writeTable(demo.file("PM.dbf"), QStringLiteral("PM.dbf"), 30, [](std::int64_t i) { return i % 2 == 0; });
    mainEntry(MainCommand::PackDocuments)(main);
    mainEntry(MainCommand::PackReference)(main);
    EXPECT_EQ(recordCount(demo.file("PM.dbf")), 15);

    // The folder's directly opened tables now read the packed files.
    for (DbfTable* t : {&d.tbAccPD, &d.tblBudg}) {
        ASSERT_TRUE(t->isOpen());
        EXPECT_FALSE(t->file().replacedOnDisk()) << t->path().toStdString();
        EXPECT_TRUE(t->first());
    }
    EXPECT_TRUE(d.tbAccPD.path().endsWith(QStringLiteral("Accounts.dbf")));
    d.qrSelBudg.open();
    EXPECT_GT(d.qrSelBudg.rows().rowCount(), 0);

    // The year tables of this year, into the folder of today's weekday. Each
    // entry names them by the day it reads: next year's table stands ready
    // too, so that a run across New Year's midnight finds the one it names.
    const testsupport::Today today;
    const auto yearTable = [&](const QDate& day) {
        return demo.file(QStringLiteral("Zvdb_%1.dbf").arg(day.year() % 100, 2, 10, QLatin1Char('0')));
    };
    for (const QDate& day : {today.before(), today.before().addYears(1)})
        writeTable(yearTable(day), QStringLiteral("Zvdb_gg.dbf"), 6, [](std::int64_t i) { return i < 2; });
    mainEntry(MainCommand::PackYearTables)(main);
    mainEntry(MainCommand::ArchiveYearTables)(main);
    const QDate packedOn = today.matching([&](const QDate& day) { return recordCount(yearTable(day)) == 4; });
    EXPECT_EQ(recordCount(yearTable(packedOn)), 4);
    const auto archived = [&](const QDate& day) {
        return demo.file(QString::number(day.dayOfWeek() % 7 + 1) + QLatin1Char('/')
                         + QFileInfo(yearTable(day)).fileName());
    };
    // The archive copies the table of its own day as it stands: the packed
    // one, unless the year turned between the two entries.
    const QDate archivedOn = today.matching([&](const QDate& day) { return QFile::exists(archived(day)); });
    EXPECT_EQ(recordCount(archived(archivedOn)), archivedOn == packedOn ? 4 : 6);

    mainEntry(MainCommand::ArchiveDocuments)(main);
    EXPECT_EQ(recordCount(demo.file("ARCHIVE/PM.dbf")), 15);

    const QStringList texts = sink.texts();
    EXPECT_EQ(texts.size(), 5) << texts.join(" | ").toStdString();
    for (const auto& s : sink.shown)
        EXPECT_EQ(s.kind, MessageKind::Information) << s.text.toStdString();
    safefiles::waitForRemovals();
}
