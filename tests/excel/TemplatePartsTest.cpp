// What the kit takes from a template and where its workbook goes: only the
// parts it needs are expanded, each within a limit, and the others travel
// into the workbook as they were compressed; entries whose names lead out
// of the package never reach a workbook; without a documents folder the
// workbook is saved where only its user can read it.
#include "KitTestSupport.h"

#include "excel/TExcelReport.h"
#include "excel/xlsx/XlsxError.h"
#include "excel/xlsx/XlsxWorkbook.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using kittest::cellOf;
using kittest::RecordingKitUi;

namespace {

// Rewrites a template with python's zipfile: "extras" adds a part of
// 256 MiB of zeros that no sheet needs (about 250 KB compressed), entries
// named out of the package and one small part of its own; "sheetbomb" puts
// 129 MiB of zeros in the place of the first sheet.
const char* const kRepack = R"(
import sys, zipfile
src, dst, mode = sys.argv[1], sys.argv[2], sys.argv[3]
zin = zipfile.ZipFile(src)
zout = zipfile.ZipFile(dst, 'w', zipfile.ZIP_DEFLATED)
def zeros(name, mib):
    info = zipfile.ZipInfo(name)
    info.compress_type = zipfile.ZIP_DEFLATED
    chunk = bytes(1 << 20)
    with zout.open(info, 'w') as f:
        for _ in range(mib):
            f.write(chunk)
for item in zin.infolist():
    if mode == 'sheetbomb' and item.filename == 'xl/worksheets/sheet1.xml':
        zeros(item.filename, 129)
    else:
        zout.writestr(item, zin.read(item.filename))
if mode == 'extras':
    zeros('xl/media/big.bin', 256)
    for name in ['../../outside.txt', '/abs/outside.txt', 'xl/..\\..\\outside.txt', 'xl/../../outside2.txt',
                 'xl/./dot.txt', 'xl//twice.txt']:
        zout.writestr(zipfile.ZipInfo(name), b'planted')
    zout.writestr('customXml/item1.xml', b'<a/>')
zout.close()
)";

// The entries of a zip file: name, size, compressed size.
const char* const kEntries = R"(
import sys, zipfile
for i in zipfile.ZipFile(sys.argv[1]).infolist():
    print('%s|%d|%d' % (i.filename, i.file_size, i.compress_size))
)";

std::map<QString, std::pair<qint64, qint64>> entriesOf(const QString& path)
{
    const testsupport::ProcessResult r = testsupport::runPython(QString::fromUtf8(kEntries), {path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    std::map<QString, std::pair<qint64, qint64>> entries;
    for (const QString& line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char('|'));
        entries[parts.value(0)] = {parts.value(1).toLongLong(), parts.value(2).toLongLong()};
    }
    return entries;
}

QJsonObject simpleTemplate()
{
    const QJsonArray cells{QJsonArray{"A1", "Код", "bold"}, QJsonArray{"A2", QJsonValue::Null, "code"},
                           QJsonArray{"B2", QJsonValue::Null, "text"}};
    return QJsonObject{{"sheets", QJsonArray{QJsonObject{{"title", "Аркуш1"}, {"cells", cells}}}},
                       {"names", QJsonArray{QJsonArray{"Data", 0, "'Аркуш1'!$A$2:$B$2"}}}};
}

class TemplateParts : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::pythonHas(QStringLiteral("openpyxl")))
            GTEST_SKIP() << "python3-openpyxl is not installed";
        rows.setFields({QStringLiteral("KOD"), QStringLiteral("NAME")});
        rows.appendRow({7, QStringLiteral("Сім")});
    }

    // The template changed by kRepack's `mode`.
    QString repacked(const QString& mode)
    {
        const QString plain = folder.file(QStringLiteral("plain.xltx"));
        kittest::writeTemplate(plain, simpleTemplate());
        const QString path = folder.file(mode + QStringLiteral(".xltx"));
        const testsupport::ProcessResult r = testsupport::runPython(QString::fromUtf8(kRepack), {plain, path, mode});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return path;
    }

    QString fill(const QString& templatePath, const QString& outputFolder)
    {
        TExcelReport report(std::make_shared<TWarnManagerNotif>());
        report.setOutputFolder(outputFolder);
        report.SetTemplateFile(templatePath);
        report.SetSheetIndex(1);
        report.SetDataSet(&rows);
        report.Execute();
        return report.savedWorkbooks().value(0);
    }

    testsupport::TempFolder folder;
    testsupport::RecordingSink sink;
    RecordingKitUi ui;
    ExcelRowTable rows;
};

}  // namespace

// A part no sheet needs is never expanded, whatever it expands to: it goes
// into the workbook as it was compressed. What the kit took into memory
// stays below a megabyte for a template that would expand to 256 MiB.
TEST_F(TemplateParts, APartTheKitDoesNotNeedIsNeverExpanded)
{
    const QString path = repacked(QStringLiteral("extras"));
    const auto book = XlsxWorkbook::open(path);
    book->sheet(0);
    EXPECT_LT(book->expandedBytes(), std::uint64_t(1) << 20);

    const QString saved = fill(path, folder.path());
    ASSERT_FALSE(saved.isEmpty()) << (ui.questions.empty() ? std::string() : ui.questions[0].text.toStdString());
    EXPECT_TRUE(ui.questions.empty());
    const auto before = entriesOf(path);
    const auto after = entriesOf(saved);
    ASSERT_EQ(after.count(QStringLiteral("xl/media/big.bin")), 1u);
    EXPECT_EQ(after.at(QStringLiteral("xl/media/big.bin")), before.at(QStringLiteral("xl/media/big.bin")));
    EXPECT_EQ(after.at(QStringLiteral("xl/media/big.bin")).first, qint64(256) << 20);
    EXPECT_EQ(after.count(QStringLiteral("customXml/item1.xml")), 1u);
    EXPECT_EQ(cellOf(kittest::readWorkbook(saved), 0, "B2")["v"].toString(), QStringLiteral("Сім"));
}

// Entries named out of the package (up from it, from the root, through a
// backslash, ".", an empty segment) never reach a workbook made from it.
TEST_F(TemplateParts, EntriesNamedOutOfThePackageAreDropped)
{
    const QString path = repacked(QStringLiteral("extras"));
    const QString saved = fill(path, folder.path());
    ASSERT_FALSE(saved.isEmpty());
    const auto entries = entriesOf(saved);
    for (const auto& [name, sizes] : entries) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(name.contains(QStringLiteral("..")));
        EXPECT_FALSE(name.startsWith(QLatin1Char('/')));
        EXPECT_FALSE(name.contains(QLatin1Char('\\')));
        EXPECT_FALSE(name.contains(QStringLiteral("//")) || name.contains(QStringLiteral("/./")));
    }
    EXPECT_GT(entriesOf(path).size(), entries.size());
    EXPECT_EQ(cellOf(kittest::readWorkbook(saved), 0, "B2")["v"].toString(), QStringLiteral("Сім"));
}

// A part the kit needs that expands past its limit is refused with a
// message naming the template and the part, read no further than the limit.
TEST_F(TemplateParts, ANeededPartExpandingPastItsLimitIsRefused)
{
    const QString path = repacked(QStringLiteral("sheetbomb"));
    const QString message =
        QStringLiteral("Книгу %1 не прочитано: частина xl/worksheets/sheet1.xml після розпакування займає понад 128 МБ")
            .arg(path);
    const auto book = XlsxWorkbook::open(path);
    try {
        book->sheet(0);
        ADD_FAILURE() << "expanded";
    } catch (const XlsxError& e) {
        EXPECT_EQ(e.message(), message);
    }
    EXPECT_LT(book->expandedBytes(), std::uint64_t(1) << 20);

    fill(path, folder.path());
    ASSERT_FALSE(ui.questions.empty());
    EXPECT_TRUE(ui.questions[0].text.contains(message)) << ui.questions[0].text.toStdString();
}

// A home without a documents folder and a temporary folder of the test's
// own, as long as it lives: the workbooks go into a folder made there.
class NoDocumentsFolder {
public:
    explicit NoDocumentsFolder(const QString& root)
        : m_home(root + QStringLiteral("/home")),
          m_temp(root + QStringLiteral("/tmp")),
          m_oldHome(qgetenv("HOME")),
          m_oldTemp(qgetenv("TMPDIR")),
          m_oldConfig(qgetenv("XDG_CONFIG_HOME"))
    {
        QDir().mkpath(m_home);
        QDir().mkpath(m_temp);
        qputenv("HOME", QFile::encodeName(m_home));
        qputenv("TMPDIR", QFile::encodeName(m_temp));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home + QStringLiteral("/.config")));
    }
    ~NoDocumentsFolder()
    {
        qputenv("HOME", m_oldHome);
        qputenv("TMPDIR", m_oldTemp);
        if (m_oldConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }
    const QString& temp() const { return m_temp; }

private:
    QString m_home;
    QString m_temp;
    QByteArray m_oldHome;
    QByteArray m_oldTemp;
    QByteArray m_oldConfig;
};

// Without a documents folder the workbook goes into a folder of the
// temporary ones that only its user may enter, readable by that user alone;
// never into the shared temporary folder, readable by every user.
TEST_F(TemplateParts, WithoutADocumentsFolderTheWorkbookIsForItsUserAlone)
{
    const QString templatePath = folder.file(QStringLiteral("Shablon.xltx"));
    kittest::writeTemplate(templatePath, simpleTemplate());
    QString saved;
    QString temp;
    {
        const NoDocumentsFolder noDocuments(folder.path());
        temp = noDocuments.temp();
        saved = fill(templatePath, QString());
    }

    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(ui.opened, QStringList{saved});
    const QString savedIn = QFileInfo(saved).absolutePath();
    EXPECT_NE(QDir(savedIn).canonicalPath(), QDir(temp).canonicalPath());
    struct stat folderStat {
    }, fileStat{};
    ASSERT_EQ(::stat(QFile::encodeName(savedIn).constData(), &folderStat), 0);
    ASSERT_EQ(::stat(QFile::encodeName(saved).constData(), &fileStat), 0);
    EXPECT_EQ(folderStat.st_mode & 0777, 0700u) << savedIn.toStdString();
    EXPECT_EQ(folderStat.st_uid, ::getuid());
    EXPECT_EQ(fileStat.st_mode & 0777, 0600u);
    EXPECT_EQ(cellOf(kittest::readWorkbook(saved), 0, "B2")["v"].toString(), QStringLiteral("Сім"));
}

// The user's own folder among the temporary ones may be cleared away while
// the program runs, and its name taken by another: a link to a folder of
// theirs, or a folder anyone may enter. The next workbook goes into a
// folder made anew, and nothing is written into theirs.
TEST_F(TemplateParts, AWorkbookFolderTakenMeanwhileIsMadeAnew)
{
    const QString templatePath = folder.file(QStringLiteral("Shablon.xltx"));
    kittest::writeTemplate(templatePath, simpleTemplate());
    const NoDocumentsFolder noDocuments(folder.path());
    const QString theirs = folder.file(QStringLiteral("theirs"));
    const struct Case {
        const char* what;
        std::function<void(const QString& taken)> take;
    } cases[] = {
        {"a link to another's folder", [&](const QString& taken) { ASSERT_TRUE(QFile::link(theirs, taken)); }},
        {"a folder anyone may enter",
         [&](const QString& taken) {
             ASSERT_TRUE(QDir().mkdir(taken));
             ASSERT_EQ(::chmod(QFile::encodeName(taken).constData(), 0777), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir().mkpath(theirs));
        const QString first = fill(templatePath, QString());
        ASSERT_FALSE(first.isEmpty());
        const QString taken = QFileInfo(first).absolutePath();
        ASSERT_TRUE(QDir(taken).removeRecursively());
        c.take(taken);

        const QString next = fill(templatePath, QString());
        ASSERT_FALSE(next.isEmpty());
        EXPECT_TRUE(QDir(theirs).isEmpty()) << "nothing went through the link";
        EXPECT_TRUE(QDir(taken).isEmpty()) << "nothing went into the folder that took the name";
        const QString savedIn = QFileInfo(next).absolutePath();
        struct stat folderStat {};
        ASSERT_EQ(::lstat(QFile::encodeName(savedIn).constData(), &folderStat), 0);
        EXPECT_TRUE(S_ISDIR(folderStat.st_mode));
        EXPECT_EQ(folderStat.st_mode & 0777, 0700u) << savedIn.toStdString();
        EXPECT_EQ(cellOf(kittest::readWorkbook(next), 0, "B2")["v"].toString(), QStringLiteral("Сім"));
        QFile::remove(taken);
        QDir(taken).removeRecursively();
        QDir(theirs).removeRecursively();
    }
}
