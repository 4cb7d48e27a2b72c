// What the program only reads stays as it was found: every way in that only
// reads the database folder (its opening, the registers, the dictionaries,
// the search, the SQL layer) leaves every file of it with its bytes, size,
// mode and times, and adds none. The same ways work over a folder whose
// tables, or the folder itself, are read-only.
#include "support/FolderContents.h"
#include "support/MountNamespace.h"
#include "support/OpenedDemoFolder.h"
#include "support/Today.h"
#include "support/WidgetSupport.h"

#include "app/DatabaseFolder.h"
#include "app/MainDispatch.h"
#include "commitments/exchange/DocumentSearch.h"
#include "commitments/exchange/ui/ExchangeDataModuleSources.h"
#include "core/tables/WorkTables.h"
#include "datamodule/Tdm.h"
#include "db/SqlQuery.h"
#include "dbf/TableFiles.h"
#include "estimates/EstimatePrintData.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

namespace {

using Contents = std::map<QString, QByteArray>;

// The main window as the entries see it.
class MainWindowStub : public MainWindowAccess {
public:
    explicit MainWindowStub(const QString& folder) : m_folder(folder) {}
    QWidget* parentWindow() override { return nullptr; }
    QString databaseFolder() const override { return m_folder; }
    QString budgetFieldText() const override { return m_field.text; }
    void setBudgetField(const BudgetField& field) override { m_field = field; }

private:
    QString m_folder;
    BudgetField m_field;
};

// What changed between two looks at a folder: each entry added, gone or
// changed, by its path. Work tables are the program's scratch, made anew
// from their templates for every use: they are left out.
QStringList differences(const Contents& before, const Contents& after)
{
    QStringList out;
    for (const auto& [path, bytes] : before) {
        if (IsWorkTable(path.section(QLatin1Char('/'), -1)))
            continue;
        const auto now = after.find(path);
        if (now == after.end())
            out << QStringLiteral("gone: ") + path;
        else if (now->second != bytes)
            out << QStringLiteral("changed: ") + path;
    }
    for (const auto& entry : after)
        if (!before.count(entry.first) && !IsWorkTable(entry.first.section(QLatin1Char('/'), -1)))
            out << QStringLiteral("added: ") + entry.first;
    return out;
}

enum class Access {
    Writable,
    ReadOnlyFiles,   // every file's write permissions taken away
    ReadOnlyFolder,  // and the folders' too
    ReadOnlyMount,   // the folder seen through a read-only mount: not even root writes there
};

const char* accessName(Access access)
{
    switch (access) {
    case Access::Writable:
        return "Writable";
    case Access::ReadOnlyFiles:
        return "ReadOnlyFiles";
    case Access::ReadOnlyFolder:
        return "ReadOnlyFolder";
    case Access::ReadOnlyMount:
        return "ReadOnlyMount";
    }
    return "";
}

// Takes the write permissions of every file (and, for ReadOnlyFolder, of
// every folder) under `root` away, as a copy from a read-only medium or a
// share mounted for reading has them, or mounts `root` read-only over
// itself in a mount namespace of the test's thread; puts things back when
// it goes. `why` says what refused the mount.
class ReadOnlyTree {
public:
    ReadOnlyTree(const QString& root, Access access) : m_root(QFile::encodeName(root))
    {
        if (access == Access::ReadOnlyMount) {
            why = testsupport::EnterOwnMountNamespace(testsupport::UserNamespace::Never);
            if (why.isEmpty() && ::mount(m_root.constData(), m_root.constData(), nullptr, MS_BIND, nullptr) != 0)
                why = QStringLiteral("mount --bind: ") + QString::fromLocal8Bit(std::strerror(errno));
            if (why.isEmpty()) {
                m_mounted = true;
                if (::mount(nullptr, m_root.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                    why = QStringLiteral("mount -o remount,ro: ") + QString::fromLocal8Bit(std::strerror(errno));
            }
            return;
        }
        if (access == Access::Writable)
            return;
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        QStringList entries;
        while (it.hasNext())
            entries << it.next();
        entries << root;
        for (const QString& path : entries) {
            struct stat st {};
            const QByteArray name = QFile::encodeName(path);
            if (::lstat(name.constData(), &st) != 0 || S_ISLNK(st.st_mode))
                continue;
            if (S_ISDIR(st.st_mode) && access != Access::ReadOnlyFolder)
                continue;
            m_modes.emplace_back(name, st.st_mode & 07777);
            ::chmod(name.constData(), st.st_mode & 07555);
        }
    }
    ~ReadOnlyTree()
    {
        if (m_mounted)
            ::umount2(m_root.constData(), MNT_DETACH);
        for (const auto& [name, mode] : m_modes)
            ::chmod(name.constData(), mode);
    }
    ReadOnlyTree(const ReadOnlyTree&) = delete;
    ReadOnlyTree& operator=(const ReadOnlyTree&) = delete;

    QString why;

private:
    QByteArray m_root;
    bool m_mounted = false;
    std::vector<std::pair<QByteArray, mode_t>> m_modes;
};

// A window an entry opens modally, closed as soon as it shows; whether it
// showed. Only the window's coming matters here, not its taking the focus.
bool opensAndCloses(const std::function<void()>& open)
{
    QWidget* const before = QApplication::activeModalWidget();
    bool opened = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || window == before || !window->isVisible())
            return;
        poll.stop();
        opened = true;
        window->close();
    });
    poll.start(5);
    open();
    return opened;
}

void menuEntry(MainCommand command, const QString& folder)
{
    MainWindowStub main(folder + QLatin1Char('/'));
    MainEntry entry = mainEntry(command);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(opensAndCloses([&] { entry(main); }));
}

// Every table of a folder read whole through the SQL layer.
void selectEveryTable(SqlConnection& connection, const QString& folder)
{
    const QStringList tables =
        QDir(folder).entryList({QStringLiteral("*.dbf")}, QDir::Files | QDir::CaseSensitive)
        + QDir(folder).entryList({QStringLiteral("*.Dbf"), QStringLiteral("*.DBF")}, QDir::Files | QDir::CaseSensitive);
    ASSERT_FALSE(tables.isEmpty()) << folder.toStdString();
    for (const QString& table : tables) {
        SqlQuery query(connection, QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        EXPECT_NO_THROW(query.open()) << table.toStdString();
    }
}

// A way in; `writable` says whether the folder takes writes at all (the
// program's work tables, which some ways make, need them).
struct Road {
    const char* name;
    std::function<void(const QString& folder, bool writable)> run;
};

Road entryRoad(const char* name, MainCommand command)
{
    return {name, [command](const QString& folder, bool) { menuEntry(command, folder); }};
}

const Road kRoads[] = {
    {"OpenTheFolder",
     [](const QString& folder, bool) {
         DatabaseFolder opened(dm(), folder);
         EXPECT_TRUE(opened.change(folder));
     }},
    {"SqlOverEveryTable",
     [](const QString& folder, bool) {
         selectEveryTable(dm().ADOConnection2, folder);
         selectEveryTable(dm().ADOConnection1, tablefiles::subfolder(folder, QStringLiteral("NDI")));
     }},
    // The register opened first, as the prints are made from it: it makes
    // this year's estimate table when the folder lacks it.
    {"EstimatePrintData",
     [](const QString& folder, bool writable) {
         menuEntry(MainCommand::EstimateRegister, folder);
         EstimatePrintData print(EstimateYearScope{dm().ADOConnection2, ScheduleKind::Allocations,
                                                   QDate::currentDate()});
         EXPECT_EQ(print.acFormKoshtV2(QStringLiteral("ДБ")), writable);
         EXPECT_EQ(print.acFormPlan(PlanFund::General, QStringLiteral("ДБ")), writable);
     }},
    {"SearchEveryKind",
     [](const QString&, bool) {
         DocumentSearch search{ExchangeDataModuleSources()};
         const QDate today = QDate::currentDate();
         SearchFilters filters;
         filters.fund = search.openingFund();
         for (DocumentPage kind : {DocumentPage::Legal, DocumentPage::Financial, DocumentPage::Payment}) {
             QString status;
             EXPECT_TRUE(search.search(kind, PeriodKind::Custom, {QDate(today.year(), 1, 1), today}, filters, status));
         }
     }},
    entryRoad("PaymentDocuments", MainCommand::PaymentDocuments),
    entryRoad("DistributionRegister", MainCommand::DistributionRegister),
    entryRoad("DocumentSearch", MainCommand::DocumentSearch),
    entryRoad("ExchangeFileViewer", MainCommand::ExchangeFileViewer),
    entryRoad("EstimateRegister", MainCommand::EstimateRegister),
    entryRoad("RefinedEstimate", MainCommand::RefinedEstimate),
    entryRoad("ChangeRegister", MainCommand::ChangeRegister),
    entryRoad("ChangeRegisterGl", MainCommand::ChangeRegisterGl),
    entryRoad("PlanOfUse", MainCommand::PlanOfUse),
    entryRoad("PlanOfUseChanges", MainCommand::PlanOfUseChanges),
    entryRoad("Budgets", MainCommand::Budgets),
    entryRoad("StateProgrammes", MainCommand::StateProgrammes),
    entryRoad("Functions", MainCommand::Functions),
    entryRoad("SourceAccounts", MainCommand::SourceAccounts),
    entryRoad("RecipientAccounts", MainCommand::RecipientAccounts),
    entryRoad("ExpenditureAccounts", MainCommand::ExpenditureAccounts),
    entryRoad("Network", MainCommand::Network),
    entryRoad("EconomicCodes", MainCommand::EconomicCodes),
    entryRoad("Banks", MainCommand::Banks),
    entryRoad("PaymentPurposes", MainCommand::PaymentPurposes),
    entryRoad("Payees", MainCommand::Payees),
    entryRoad("Funds", MainCommand::Funds),
    entryRoad("LocalDepartments", MainCommand::LocalDepartments),
    entryRoad("LocalProgrammes", MainCommand::LocalProgrammes),
};

class ReadRoads : public testing::TestWithParam<std::tuple<Road, Access>> {
protected:
    ReadRoads() { testsupport::app(); }

    testsupport::OpenedDemoFolder demo;
    testsupport::RecordingSink sink;
};

// A road's first walk may make what the folder lacks (this year's tables
// from their templates): that is making, not reading, and it changes no
// file that stood there. The second walk, over the folder as the first left
// it and with its write permissions taken as the case says, changes nothing.
TEST_P(ReadRoads, LeaveTheFolderAsTheyFoundIt)
{
    const Road& road = std::get<0>(GetParam());
    const Access access = std::get<1>(GetParam());
    const QString folder = demo.path();

    const Contents first = testsupport::FolderContents(folder, testsupport::FolderTimes::Compared);
    road.run(folder, true);
    const Contents made = testsupport::FolderContents(folder, testsupport::FolderTimes::Compared);
    for (const QString& difference : differences(first, made)) {
        EXPECT_TRUE(difference.startsWith(QStringLiteral("added: "))) << difference.toStdString();
        std::printf("%s made %s\n", road.name, qPrintable(difference));
    }
    bool makesWorkTables = false;
    for (const auto& [path, bytes] : made)
        if (IsWorkTable(path.section(QLatin1Char('/'), -1)) && (!first.count(path) || first.at(path) != bytes)) {
            makesWorkTables = true;
            std::printf("%s made work table %s\n", road.name, qPrintable(path));
        }
    EXPECT_EQ(sink.takeTexts(), QStringList());

    ReadOnlyTree readOnly(folder, access);
    if (!readOnly.why.isEmpty())
        GTEST_SKIP() << readOnly.why.toStdString();
    const Contents before = testsupport::FolderContents(folder, testsupport::FolderTimes::Compared);
    // Only a mount keeps root (the test's user, often) from writing.
    const bool writable = access != Access::ReadOnlyMount;
    road.run(folder, writable);
    EXPECT_EQ(differences(before, testsupport::FolderContents(folder, testsupport::FolderTimes::Compared)),
              QStringList());
    const QStringList messages = sink.takeTexts();
    if (writable || !makesWorkTables) {
        EXPECT_EQ(messages, QStringList());
    } else {
        // A work table that cannot be made is told so, naming it and why.
        EXPECT_FALSE(messages.isEmpty());
        for (const QString& message : messages)
            EXPECT_TRUE(message.contains(QStringLiteral("не вдалося створити (носій лише для читання)")))
                << message.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Roads, ReadRoads,
    testing::Combine(testing::ValuesIn(kRoads), testing::Values(Access::Writable, Access::ReadOnlyFiles,
                                                                Access::ReadOnlyFolder, Access::ReadOnlyMount)),
    [](const testing::TestParamInfo<std::tuple<Road, Access>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + accessName(std::get<1>(info.param));
    });

// Every table of the folder and of its NDI sub-folder.
QStringList tablesUnder(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, {QStringLiteral("*.dbf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

// A form another program writes a table in, which this program reads but
// would not write so: the table's bytes as that program left them, the name
// it gave the file (`table` changed) and the files it leaves beside it.
struct ForeignForm {
    const char* name;
    std::function<void(QString& table, QByteArray& bytes)> plant;
};

void setCount(QByteArray& bytes, quint32 count)
{
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = char((count >> (8 * i)) & 0xFF);
}

quint32 countOf(const QByteArray& bytes)
{
    quint32 count = 0;
    for (int i = 0; i < 4; ++i)
        count |= quint32(quint8(bytes[4 + i])) << (8 * i);
    return count;
}

QString besides(const QString& table, const char* extension)
{
    return table.left(table.lastIndexOf(QLatin1Char('.')) + 1) + QLatin1String(extension);
}

const ForeignForm kForms[] = {
    // Last written on 1 January 1999 by its header.
    {"OldHeaderDate",
     [](QString&, QByteArray& bytes) {
         bytes[1] = char(99);
         bytes[2] = char(1);
         bytes[3] = char(1);
     }},
    // No end-of-file byte after the last record.
    {"NoEndMark",
     [](QString&, QByteArray& bytes) {
         if (bytes.endsWith(char(0x1A)))
             bytes.chop(1);
     }},
    // One record past the header's count: an append the other program had
    // not counted yet.
    {"CountOneShort",
     [](QString&, QByteArray& bytes) {
         if (countOf(bytes) > 0)
             setCount(bytes, countOf(bytes) - 1);
     }},
    // A memo file beside the table.
    {"MemoBeside",
     [](QString& table, QByteArray&) {
         QByteArray memo(512, '\0');
         memo[0] = 1;
         testsupport::writeFile(besides(table, "dbt"), memo);
     }},
    // A production index beside the table, flagged in its header.
    {"IndexBeside",
     [](QString& table, QByteArray& bytes) {
         bytes[28] = char(1);
         testsupport::writeFile(besides(table, "mdx"), QByteArray(2048, '\x01'));
     }},
    // The code page told only by the mark byte (cp1251 for the templates,
    // cp866 for the rest), no ".cpg" beside it.
    {"MarkOnlyNoCpg", [](QString& table, QByteArray&) { QFile::remove(besides(table, "cpg")); }},
    // Bytes after the end-of-file byte: a block the other program pads to.
    {"PaddedPastTheEnd", [](QString&, QByteArray& bytes) { bytes.append(QByteArray(100, '\0')); }},
    // The first record deleted and left in place.
    {"DeletedRecord",
     [](QString&, QByteArray& bytes) {
         const int headerLength = quint8(bytes[8]) | (quint8(bytes[9]) << 8);
         if (countOf(bytes) > 0)
             bytes[headerLength] = '*';
     }},
    // The file named in lower case, or in upper case, as programs of other
    // systems name them.
    {"LowerCaseName",
     [](QString& table, QByteArray&) {
         const int slash = table.lastIndexOf(QLatin1Char('/'));
         table = table.left(slash) + table.mid(slash).toLower();
     }},
    {"UpperCaseName",
     [](QString& table, QByteArray&) {
         const int slash = table.lastIndexOf(QLatin1Char('/'));
         table = table.left(slash) + table.mid(slash).toUpper();
     }},
};

class ForeignTables : public testing::TestWithParam<ForeignForm> {
protected:
    ForeignTables() { testsupport::app(); }

    testsupport::OpenedDemoFolder demo;
    testsupport::RecordingSink sink;
};

// Tables another program wrote in a form of its own stay as that program
// left them, whatever reads them.
TEST_P(ForeignTables, StayAsTheOtherProgramLeftThem)
{
    const QString folder = demo.path();
    // This year's tables made first: making is not what is looked at here.
    for (const Road& road : kRoads)
        road.run(folder, true);
    sink.takeTexts();
    for (const QString& table : tablesUnder(folder)) {
        QByteArray bytes = testsupport::readFile(table);
        ASSERT_GT(bytes.size(), 32) << table.toStdString();
        QString planted = table;
        GetParam().plant(planted, bytes);
        if (planted != table) {
            ASSERT_TRUE(QFile::remove(table)) << table.toStdString();
        }
        testsupport::writeFile(planted, bytes);
    }
    // The connections and copies see the tables as they now are.
    ASSERT_TRUE(DatabaseFolder(dm(), folder).change(folder));
    sink.takeTexts();

    const Contents before = testsupport::FolderContents(folder, testsupport::FolderTimes::Compared);
    for (const Road& road : kRoads) {
        road.run(folder, true);
        EXPECT_EQ(differences(before, testsupport::FolderContents(folder, testsupport::FolderTimes::Compared)),
                  QStringList())
            << road.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, ForeignTables, testing::ValuesIn(kForms),
                         [](const testing::TestParamInfo<ForeignForm>& info) { return std::string(info.param.name); });

}  // namespace
