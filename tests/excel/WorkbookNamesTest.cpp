// A finished workbook takes the name of its template and its moment only
// where nothing stands: what the user has at that name (a file, a link, one
// that leads nowhere, a folder), and the workbook another copy of the
// program saves there in the same second, stays as it is, and the workbook
// takes the next name. A workbook whose writing is cut short leaves nothing
// under any name.
#include "KitTestSupport.h"

#include "excel/TExcelReport.h"
#include "excel/xlsx/XlsxWorkbook.h"

#include "core/files/SafeFiles.h"
#include "support/FolderContents.h"
#include "support/ForkedChild.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <stdexcept>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::writeFile;

namespace {

const QDateTime kMoment(QDate(2026, 3, 2), QTime(10, 15, 0));
const QString kFirst = QStringLiteral("Книга_20260302_101500.xlsx");
const QString kSecond = QStringLiteral("Книга_20260302_101500_2.xlsx");

// A report of one blank sheet saved into `folder` at kMoment; the
// workbooks it saved.
QStringList saveReport(const QString& folder)
{
    const ExcelRowTable rows({QStringLiteral("KOD")});
    TExcelReport report(std::make_shared<TWarnManagerNotif>());
    report.setOutputFolder(folder);
    report.setStamp(kMoment);
    report.SetDataSet(&rows);
    report.Execute();
    return report.savedWorkbooks();
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Whether the file at `path` reads as a workbook of one sheet.
bool isBlankWorkbook(const QString& path)
{
    try {
        return XlsxWorkbook::open(path)->sheetCount() == 1;
    } catch (const std::exception&) {
        return false;
    }
}

void symlinkTo(const QString& target, const QString& at)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
}

// The workbook another copy of the program saves at the first name it is
// about to take, just before it takes it.
QString g_otherCopyAt;

void otherCopyTakesTheName(const QString& name)
{
    if (g_otherCopyAt.isEmpty()) {
        g_otherCopyAt = name;
        writeFile(name, "the other copy's workbook");
    }
}

class NamingNotice {
public:
    explicit NamingNotice(safefiles::NamingNotice notice) { safefiles::setNamingNotice(notice); }
    ~NamingNotice() { safefiles::setNamingNotice(nullptr); }
    NamingNotice(const NamingNotice&) = delete;
    NamingNotice& operator=(const NamingNotice&) = delete;
};

}  // namespace

TEST(WorkbookNames, WhatStandsAtTheWorkbooksNameStaysAndTheWorkbookTakesTheNext)
{
    struct Case {
        const char* what;
        std::function<void(const TempFolder&)> plant;
    };
    const Case cases[] = {
        {"a link that leads nowhere",
         [](const TempFolder& dir) { symlinkTo(dir.file(QStringLiteral("none.xlsx")), dir.file(kFirst)); }},
        {"a link to a file of the user's",
         [](const TempFolder& dir) {
             writeFile(dir.file(QStringLiteral("user.xlsx")), "user's");
             symlinkTo(dir.file(QStringLiteral("user.xlsx")), dir.file(kFirst));
         }},
        {"a file of the user's", [](const TempFolder& dir) { writeFile(dir.file(kFirst), "user's"); }},
        {"a folder", [](const TempFolder& dir) { ASSERT_TRUE(QDir(dir.path()).mkdir(kFirst)); }},
    };
    testsupport::RecordingSink sink;
    kittest::RecordingKitUi ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        c.plant(dir);
        const QStringList before = entriesOf(dir.path());
        const std::optional<testsupport::NameEntry> planted = testsupport::EntryAt(dir.file(kFirst));

        EXPECT_EQ(saveReport(dir.path()), QStringList{dir.file(kSecond)});
        EXPECT_TRUE(ui.questions.empty()) << ui.questions.front().text.toStdString();
        EXPECT_EQ(testsupport::EntryAt(dir.file(kFirst)), planted) << "what stood at the name was replaced";
        EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("none.xlsx")))) << "a workbook was made where it leads";
        if (QFileInfo::exists(dir.file(QStringLiteral("user.xlsx")))) {
            EXPECT_EQ(readFile(dir.file(QStringLiteral("user.xlsx"))), QByteArray("user's"));
        }
        if (QFileInfo(dir.file(kFirst)).isFile()) {
            EXPECT_EQ(readFile(dir.file(kFirst)), QByteArray("user's"));
        }
        EXPECT_TRUE(isBlankWorkbook(dir.file(kSecond)));
        QStringList expected = before;
        expected << kSecond;
        expected.sort();
        EXPECT_EQ(entriesOf(dir.path()), expected);
    }
}

// Another copy of the program, printing the same report in the same
// second, saves its workbook at the name this one picked before this one
// takes it: the other's workbook stays, and this one takes the next name.
TEST(WorkbookNames, ANameAnotherCopyTakesMeanwhileStaysItsOwn)
{
    testsupport::RecordingSink sink;
    kittest::RecordingKitUi ui;
    TempFolder dir;
    g_otherCopyAt.clear();
    QStringList saved;
    {
        const NamingNotice notice(&otherCopyTakesTheName);
        saved = saveReport(dir.path());
    }
    EXPECT_EQ(g_otherCopyAt, dir.file(kFirst));
    EXPECT_EQ(saved, QStringList{dir.file(kSecond)});
    EXPECT_EQ(readFile(dir.file(kFirst)), QByteArray("the other copy's workbook"));
    EXPECT_TRUE(isBlankWorkbook(dir.file(kSecond)));
    EXPECT_EQ(entriesOf(dir.path()), (QStringList{kFirst, kSecond}));
}

// A run killed while it writes a workbook (here by the limit of a file's
// size, at the first byte past it) leaves nothing under a workbook's name;
// where the file system makes no file without a name, it leaves the
// workbook's name with a random number and ".new" added, which tells it
// from any file of the user's.
TEST(WorkbookNames, AWorkbookCutShortLeavesNothingUnderAWorkbooksName)
{
    struct Case {
        const char* what;
        int unnamedFileAnswer;
        QStringList left;  // patterns of what is left
    };
    const Case cases[] = {
        {"a file system that makes files without a name", 0, {}},
        {"one that makes none", EOPNOTSUPP, {QStringLiteral("^Книга_20260302_101500\\.xlsx\\.[0-9a-f]{16}\\.new$")}},
    };
    testsupport::RecordingSink sink;
    kittest::RecordingKitUi ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const testsupport::ForkedEnd end = testsupport::RunForked([&] {
            safefiles::setUnnamedFileAnswer(c.unnamedFileAnswer);
            struct rlimit limit {};
            limit.rlim_cur = limit.rlim_max = 512;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, [](int) { ::raise(SIGKILL); });
            const QStringList saved = saveReport(dir.path());
            return QStringLiteral("the workbook was written whole: %1").arg(saved.join(QLatin1Char(' ')));
        });
        EXPECT_TRUE(end.killed) << end.said.toStdString();
        const QStringList left = entriesOf(dir.path());
        ASSERT_EQ(left.size(), c.left.size()) << left.join(QLatin1Char(' ')).toStdString();
        for (qsizetype i = 0; i < left.size(); ++i)
            EXPECT_TRUE(QRegularExpression(c.left.at(i)).match(left.at(i)).hasMatch()) << left.at(i).toStdString();
    }
}
