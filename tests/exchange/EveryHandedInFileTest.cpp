// Every way the program reads a file it was handed (a reference file on a
// medium, an exchange file in the viewer, an import or a print) leaves the
// medium as it found it: a journal beside the file, whatever it is, is
// another program's unfinished write and the file is refused with that
// said, nothing it names touched; records past the file's count stay.
#include "commitments/exchange/ExchangeFileViewer.h"
#include "datamodule/Tdm.h"
#include "db/SqlConnection.h"
#include "demodb/DemoDatabase.h"
#include "dbf/DbfError.h"
#include "dbf/DbfJournal.h"
#include "distribution/prints/PrintedDistributionRules.h"
#include "estimates/EstimateImport.h"
#include "print/DbfDataSet.h"
#include "reference/ReferenceUpdate.h"
#include "support/OpenedDemoFolder.h"
#include "support/FolderContents.h"
#include "support/ForgedJournal.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::FolderContents;
using testsupport::FolderTimes;
using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::writeFile;

namespace {

const QString kUnfinished = QStringLiteral("незавершений запис іншої програми");

class FixedChoice : public ReferenceFileChooser {
public:
    explicit FixedChoice(QString file) : m_file(std::move(file)) {}
    QString chooseFile(const QString&) override { return m_file; }

private:
    QString m_file;
};

// A whole journal of the table, as another copy of the program would leave
// it, naming `record` as its commit record.
QByteArray journalNaming(const QByteArray& table, const QByteArray& record)
{
    const int headerLength = int(std::uint8_t(table[8])) | int(std::uint8_t(table[9])) << 8;
    return testsupport::CommitJournalBytes(7, record, {"Bnk.dbf-journal"}, table.size(), table.left(headerLength));
}

class EveryHandedInFile : public ::testing::Test {
protected:
    EveryHandedInFile()
    {
        QDir().mkpath(medium());
        QDir().mkpath(home());
        const QString path = file();
        DbfFile table = DbfFile::create(
            path, {{QStringLiteral("MFO"), DbfType::Numeric, 6, 0}, {QStringLiteral("NAZ"), DbfType::Character, 38, 0}},
            0x65);
        for (const int mfo : {820172, 322313}) {
            QByteArray record(table.recordLength(), ' ');
            record.replace(1, 6, QByteArray::number(mfo));
            table.appendRecord(record.constData());
        }
        writeFile(home() + QStringLiteral("/notes.txt"), "the user's notes");
        // The year table an import goes into.
        writeDemoEstimates(demo.path(), day);
    }

    QString medium() const { return m_dir.file(QStringLiteral("medium")); }
    QString home() const { return m_dir.file(QStringLiteral("home")); }
    QString file() const { return medium() + QStringLiteral("/Bnk.dbf"); }
    QString journal() const { return file() + QStringLiteral("-journal"); }

    // The day of the year table the imports are given: the clock may turn to
    // another year during the test.
    const QDate day = QDate::currentDate();
    testsupport::OpenedDemoFolder demo;
    testsupport::RecordingSink sink;
    TempFolder m_dir;
};

}  // namespace

TEST_F(EveryHandedInFile, IsLeftAsItWasFoundAndRefusedWithAnotherProgramsJournalBesideIt)
{
    struct State {
        const char* name;
        bool journal;  // one stands beside the file
        std::function<void()> leave;
    };
    const QString notes = home() + QStringLiteral("/notes.txt");
    const State states[] = {
        {"a journal naming a file in the user's home", true,
         [&] { writeFile(journal(), journalNaming(readFile(file()), QFile::encodeName(notes))); }},
        {"a journal as a copy of the program leaves it", true,
         [&] {
             const QByteArray table = readFile(file());
             dbfjournal::OldImage image;
             image.fileSize = table.size();
             image.runs.push_back({0, table.left(int(std::uint8_t(table[8])) | int(std::uint8_t(table[9])) << 8)});
             dbfjournal::write(journal(), file(), image);
         }},
        {"a pipe at the journal's name", true,
         [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(journal()).constData(), 0644), 0); }},
        {"records past its count", false,
         [&] {
             QByteArray table = readFile(file());
             table.chop(1);
             table += ' ' + QByteArray("563317") + QByteArray(38, 'x') + char(0x1A);
             writeFile(file(), table);
         }},
    };
    struct Road {
        const char* name;
        // Reads the file the way it names; what it said or threw.
        std::function<QString(const QString& path)> read;
    };
    const QString ndi = QFileInfo(demo.ndi(QStringLiteral("Bnk.dbf"))).path();
    const Road roads[] = {
        {"the reference update's open",
         [&](const QString& path) {
             FixedChoice choice(path);
             ReferenceUpdate update(choice);
             update.open();
             return sink.takeTexts().join(QLatin1Char('|'));
         }},
        {"the reference update's save",
         [&](const QString& path) {
             FixedChoice choice(path);
             ReferenceUpdate update(choice);
             update.open();
             sink.takeTexts();
             sink.answers = {Answer::Yes};
             update.save(ndi);
             return sink.takeTexts().join(QLatin1Char('|'));
         }},
        {"the exchange file viewer",
         [&](const QString& path) {
             ExchangeFileViewer viewer(CommitmentRegisterNames{});
             viewer.open(DocumentPage::Legal, path);
             return sink.takeTexts().join(QLatin1Char('|'));
         }},
        {"a print of an exchange file",
         [&](const QString& path) {
             try {
                 ReadDbfDataSet(QFileInfo(path).path(), QFileInfo(path).fileName());
             } catch (const DbfError& e) {
                 return e.message();
             }
             return QString();
         }},
        {"a printed distribution",
         [&](const QString& path) {
             try {
                 ReadPrintedFile(path, {});
             } catch (const DbfError& e) {
                 return e.message();
             }
             return QString();
         }},
        {"an estimate import",
         [&](const QString& path) {
             ImportEstimateFile({dm().ADOConnection2, ScheduleKind::Allocations, day}, path);
             return sink.takeTexts().join(QLatin1Char('|'));
         }},
    };
    const QByteArray pristine = readFile(file());
    const QByteArray ndiBanks = readFile(demo.ndi(QStringLiteral("Bnk.dbf")));
    for (const State& state : states) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(state.name) + ", " + road.name);
            ::unlink(QFile::encodeName(journal()).constData());
            writeFile(file(), pristine);
            state.leave();
            // Times long past: any write would move them.
            const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file()).constData(), past, AT_SYMLINK_NOFOLLOW), 0);
            const auto found = FolderContents(m_dir.path(), FolderTimes::Compared);
            const QString said = road.read(file());
            EXPECT_EQ(said.contains(kUnfinished), state.journal) << said.toStdString();
            EXPECT_EQ(FolderContents(m_dir.path(), FolderTimes::Compared), found);
            if (state.journal) {
                EXPECT_EQ(readFile(demo.ndi(QStringLiteral("Bnk.dbf"))), ndiBanks);
            }
            sink.takeTexts();
        }
    }
}

// A chosen file whose name finds another file of its folder when read as a
// table (a name without ".dbf" means the ".dbf" file, spaces at its ends
// count as none): the reference update and an import refuse it, naming
// both, rather than show, check or import the other file while the chosen
// one is what a save copies.
TEST_F(EveryHandedInFile, AChosenFileWhoseNameFindsAnotherIsRefusedOnEveryRoad)
{
    const QString ndiBanksPath = demo.ndi(QStringLiteral("Bnk.dbf"));
    const QString ndi = QFileInfo(ndiBanksPath).path();
    struct Road {
        const char* name;
        std::function<QString(const QString& path)> read;  // what it said
    };
    const Road roads[] = {
        {"the reference update",
         [&](const QString& path) {
             FixedChoice choice(path);
             ReferenceUpdate update(choice);
             EXPECT_FALSE(update.open());
             EXPECT_FALSE(update.hasFile());
             sink.answers = {Answer::Yes};
             EXPECT_FALSE(update.save(ndi));
             return sink.takeTexts().join(QLatin1Char('|'));
         }},
        {"an estimate import",
         [&](const QString& path) {
             EXPECT_FALSE(ImportEstimateFile({dm().ADOConnection2, ScheduleKind::Allocations, day}, path));
             return sink.takeTexts().join(QLatin1Char('|'));
         }},
        {"the exchange file viewer",
         [&](const QString& path) {
             ExchangeFileViewer viewer(CommitmentRegisterNames{});
             EXPECT_FALSE(viewer.open(DocumentPage::Legal, path));
             EXPECT_FALSE(viewer.canDelete(DocumentPage::Legal));
             return sink.takeTexts().join(QLatin1Char('|'));
         }},
    };
    const std::map<QString, QByteArray> database = [&] {
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(demo.path()).entryList(QDir::Files))
            files[name] = readFile(QDir(demo.path()).filePath(name));
        return files;
    }();
    const QByteArray ndiBanks = readFile(ndiBanksPath);
    for (const char* name : {"Bnk", "Bnk.dbf ", " Bnk.dbf", "BNK"}) {
        const QString chosen = medium() + QLatin1Char('/') + QString::fromLatin1(name);
        DbfFile own = DbfFile::create(chosen, {{QStringLiteral("MFO"), DbfType::Numeric, 6, 0}}, 0x65);
        own.appendRecord(" 555555");
        own.close();
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(name) + ", " + road.name);
            const QString said = road.read(chosen);
            EXPECT_TRUE(
                said.contains(QStringLiteral("Файл %1 не відкрито: під його іменем програма читає інший файл, %2")
                                  .arg(chosen, file())))
                << said.toStdString();
        }
        QFile::remove(chosen);
    }
    EXPECT_EQ(readFile(ndiBanksPath), ndiBanks);
    for (const auto& [name, bytes] : database)
        EXPECT_EQ(readFile(QDir(demo.path()).filePath(name)), bytes) << name.toStdString();
}
