// The workbooks the program fills reach the user: with the kit's windows
// installed, a problem is asked about in the three-answer box and the
// finished workbook is handed to the desktop's spreadsheet program; where no
// program can show it, a message says where the file is.
#include "db/MemTable.h"
#include "excel/MemTableRows.h"
#include "excel/RegisterWorkbook.h"
#include "excel/ui/ExcelKitWidgets.h"
#include "excel/ui/WorkbookOpener.h"
#include "support/TestSupport.h"
#include "support/WidgetSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

using testsupport::app;
using testsupport::RecordingSink;
using testsupport::TempFolder;

// Records the files it is given; shows them when `shows`.
class RecordingOpener : public WorkbookOpener {
public:
    bool open(const QString& path) override
    {
        opened << path;
        return shows;
    }
    QStringList opened;
    bool shows = true;
};

// The kit's windows over an opener, installed as the program installs them,
// for the test's lifetime.
class InstalledKitWindows {
public:
    explicit InstalledKitWindows(WorkbookOpener& opener) : m_windows(&opener) { setExcelKitUi(&m_windows); }
    ~InstalledKitWindows() { setExcelKitUi(nullptr); }

private:
    ExcelKitWidgets m_windows;
};

// The next question box: its title and text kept, the button with the
// caption pressed.
struct Answered {
    QString title;
    QString text;
};
void answerNextBox(Answered& seen, const QString& press)
{
    QTimer::singleShot(0, [&seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = {box->windowTitle(), box->text()};
        for (QAbstractButton* b : box->buttons())
            if (b->text() == press)
                b->click();
    });
}

void oneRow(MemTable& rows)
{
    rows.setFields(MemFields{{QStringLiteral("ND"), MemFieldType::Text, 10, 0}});
    rows.appendRow({QStringLiteral("1")});
}

TEST(KitWindows, AProblemIsAskedAndTheWorkbookHandedToTheOpener)
{
    app();
    TempFolder out;
    RecordingOpener opener;
    InstalledKitWindows windows(opener);
    QWidget owner;
    MemTable rows;
    oneRow(rows);
    const MemTableRows sheet(rows);

    // No template: the user is asked and goes on with a blank workbook,
    // which the desktop's program is given.
    Answered seen;
    answerNextBox(seen, QStringLiteral("Продовжити"));
    const RegisterWorkbookResult shown =
        FillRegisterWorkbook(&owner, QStringLiteral("Немає.xltx"), {&sheet}, out.path(), QStringLiteral("Звіт"));
    EXPECT_EQ(seen.title, QStringLiteral("Зауваження"));
    EXPECT_TRUE(seen.text.startsWith(QStringLiteral("Файл шаблону не знайдено\n"))) << seen.text.toStdString();
    ASSERT_EQ(shown.saved.size(), 1);
    EXPECT_EQ(opener.opened, shown.saved);
    EXPECT_TRUE(QFileInfo::exists(shown.saved.first()));

    // Refused: no workbook, nothing opened.
    opener.opened.clear();
    answerNextBox(seen, QStringLiteral("Відмовитись"));
    const RegisterWorkbookResult refused =
        FillRegisterWorkbook(&owner, QStringLiteral("Немає.xltx"), {&sheet}, out.path(), QStringLiteral("Звіт"));
    EXPECT_TRUE(refused.saved.isEmpty());
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST(KitWindows, AWorkbookNoProgramShowsIsToldWithItsPlace)
{
    app();
    RecordingSink sink;
    RecordingOpener opener;
    opener.shows = false;
    ExcelKitWidgets windows(&opener);
    windows.openWorkbook(QStringLiteral("/home/user/Documents/Urzb_20261213_101500.xlsx"));
    EXPECT_EQ(opener.opened, QStringList{QStringLiteral("/home/user/Documents/Urzb_20261213_101500.xlsx")});
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Information);
    EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("/home/user/Documents/Urzb_20261213_101500.xlsx")));

    opener.shows = true;
    windows.openWorkbook(QStringLiteral("/tmp/Zvdb.xlsx"));
    EXPECT_EQ(sink.shown.size(), 1u);
}

TEST(KitWindows, TheDesktopsProgramOpensAWorkbook)
{
    const QString book = QStringLiteral("/tmp/Urzb 1.xlsx");
    const QString xlsx = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    const DesktopApplication calc{QStringLiteral("libreoffice --calc %U"), {QStringLiteral("text/csv"), xlsx}};
    const DesktopApplication gnumeric{QStringLiteral("gnumeric %F"), {xlsx}};
    const DesktopApplication editor{QStringLiteral("vim %F"), {QStringLiteral("text/plain")}};
    struct Case {
        const char* what;
        QStringList installed;  // programs on the path
        bool desktopHandler;    // the desktop names a program for workbooks
        QList<DesktopApplication> applications;
        QStringList command;
    };
    const Case cases[] = {
        {"the desktop's choice", {"xdg-open", "libreoffice"}, true, {calc}, {"/usr/bin/xdg-open", book}},
        // xdg-open without a program for workbooks would open something else.
        {"no choice: an application for workbooks",
         {"xdg-open", "libreoffice"},
         false,
         {editor, calc},
         {"/usr/bin/libreoffice", "--calc", book}},
        {"no xdg-open", {"libreoffice", "gnumeric"}, true, {calc}, {"/usr/bin/libreoffice", "--calc", book}},
        {"the first one installed", {"gnumeric", "vim"}, false, {calc, editor, gnumeric}, {"/usr/bin/gnumeric", book}},
        // A spreadsheet program without a desktop entry (installed without
        // its windows) shows nothing.
        {"no application for workbooks", {"xdg-open", "libreoffice", "vim"}, false, {editor}, {}},
        {"nothing", {}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList command = SpreadsheetCommand(
            book,
            [&c](const QString& name) {
                return c.installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
            },
            [&](const QString& type) {
                EXPECT_EQ(type, xlsx);
                return c.desktopHandler ? QStringLiteral("libreoffice-calc.desktop") : QString();
            },
            c.applications);
        EXPECT_EQ(command, c.command);
    }
}

// A program of the test's own in `bin`: a shell script.
void writeScript(const QString& bin, const QString& name, const QByteArray& body)
{
    const QString path = bin + QLatin1Char('/') + name;
    testsupport::writeFile(path, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}

// The environment variable set for the object's lifetime.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

TEST(KitWindows, ASlowDesktopStillOpensWithItsOwnChoice)
{
    app();
    TempFolder home;
    const QString bin = home.file(QStringLiteral("bin"));
    const QString applications = home.file(QStringLiteral("data/applications"));
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(applications));
    // The desktop's choice comes slowly, as on a loaded desktop; whichever
    // program is started leaves the file it was given under its own name.
    writeScript(bin, QStringLiteral("xdg-mime"), "sleep 6\necho calc.desktop\n");
    for (const char* program : {"xdg-open", "calc"})
        writeScript(bin, QString::fromLatin1(program),
                    QByteArray("printf '%s' \"$1\" > \"$0.part\" && mv \"$0.part\" \"$0.opened\"\n"));
    testsupport::writeFile(applications + QStringLiteral("/calc.desktop"),
                           "[Desktop Entry]\nType=Application\nExec=calc %f\n"
                           "MimeType=application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;\n");
    const ScopedVariable path("PATH", QFile::encodeName(bin) + ":/usr/bin:/bin");
    const ScopedVariable dataHome("XDG_DATA_HOME", QFile::encodeName(home.file(QStringLiteral("data"))));
    const ScopedVariable dataDirs("XDG_DATA_DIRS", QFile::encodeName(home.file(QStringLiteral("none"))));

    const QString book = home.file(QStringLiteral("Urzb.xlsx"));
    DesktopWorkbookOpener opener;
    ASSERT_TRUE(opener.open(book));
    const QString byDesktop = bin + QStringLiteral("/xdg-open.opened");
    const QString byFirstInstalled = bin + QStringLiteral("/calc.opened");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(byDesktop) || QFile::exists(byFirstInstalled); },
                                testsupport::kWindowWait))
        << "no program was started on the workbook";
    EXPECT_EQ(QFile::decodeName(testsupport::readFile(byDesktop)), book);
    EXPECT_FALSE(QFile::exists(byFirstInstalled));
}

}  // namespace
