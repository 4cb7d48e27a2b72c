#include "support/TestSupport.h"

#include "core/settings/IniFile.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "core/settings/Settings.h"
#include "dbf/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

using testsupport::TempFolder;

namespace {

QByteArray cp1251(const QString& text)
{
    return codepage::encode(TextCodec::Cp1251, text);
}

// A database folder made current, with the program-wide values reset.
class SettingsFolder {
public:
    SettingsFolder()
    {
        WritableProgram() = ProgramValues();
        WritableProgram().DbDir = m_dir.path() + QLatin1Char('/');
    }
    QString file(const QString& name) const { return m_dir.file(name); }
    QString ini() const { return m_dir.file(QStringLiteral("DA2Zur.INI")); }

private:
    TempFolder m_dir;
};

}  // namespace

TEST(Settings, MissingFileGivesTheDefaults)
{
    SettingsFolder folder;
    WritableProgram().NameR = QStringLiteral("від попередньої папки");
    WritableProgram().MFOI = 1;
    WritableProgram().VddR0 = true;
    LoadSettings();

    const ProgramValues& p = Program();
    EXPECT_EQ(p.IniFileName, folder.ini());
    EXPECT_EQ(p.NameR, QStringLiteral("<невизначено>"));
    EXPECT_EQ(p.BUDG, QStringLiteral("<невизначено>"));
    EXPECT_EQ(p.SumK, QStringLiteral("грн."));
    EXPECT_EQ(p.Vrosp, QStringLiteral("звед."));
    EXPECT_EQ(p.MFOI, 0);
    EXPECT_EQ(p.PKer, QStringLiteral("Керівник"));
    EXPECT_EQ(p.PBuh, QStringLiteral("Головний бухгалтер"));
    EXPECT_EQ(p.PKeru, QStringLiteral("Керівник установи"));
    EXPECT_EQ(p.NameTer, QStringLiteral("<невизначено>"));
    EXPECT_FALSE(p.VddR0);
    EXPECT_EQ(p.BudgetKind, QStringLiteral("МБ"));
    EXPECT_EQ(p.VidB, QString());
    EXPECT_FALSE(QFile::exists(folder.ini()));
}

TEST(Settings, LoadReadsEveryKeyWithoutRegardToCase)
{
    SettingsFolder folder;
    testsupport::writeFile(
        folder.file(QStringLiteral("da2zur.ini")),
        cp1251(QStringLiteral(
            "[TfrmMainForm]\r\nLeft=5\r\n"
            "[DBCONNECTION]\r\n"
            "NAMER=\"\"Школа №5\"\"\r\n"
            "edrpou=02143345\r\nMFOCA=820172\r\nNameCA=ГУ Орвенти\r\nNameK=УОРСУ у районі\r\n"
            "MFOA=820019\r\nNameA=Банк видатків\r\nEdrpouK=37567646\r\nEdrpouCA=37567866\r\n"
            "BUDG=9900000000-1-ДБ-Державний бюджет\r\nSumK=коп.\r\nVrosp=інд.\r\nNReg=м. Київ\r\nMFOI=1\r\n"
            "Ker=Іваненко І.І.\r\nPKer=Директор\r\nBuh=Петренко П.П.\r\nVik=Сидоренко\r\nDVik=Відділ\r\n"
            "PBuh=Бухгалтер\r\ncxRiv=2\r\ncxSrk=3\r\ncxObl=26\r\nNameTer=Київ\r\nKeru=Коваль\r\n"
            "PKeru=Завідувач\r\nVddR0=1\r\nVkosh=пост.\r\n")));
    LoadSettings();

    const ProgramValues& p = Program();
    EXPECT_EQ(p.IniFileName, folder.file(QStringLiteral("da2zur.ini")));
    const std::pair<const QString*, const char*> texts[] = {
        {&p.NameR, "\"Школа №5\""},
        {&p.EDRPOU, "02143345"},
        {&p.MFOCA, "820172"},
        {&p.NameCA, "ГУ Орвенти"},
        {&p.NameK, "УОРСУ у районі"},
        {&p.MFOA, "820019"},
        {&p.NameA, "Банк видатків"},
        {&p.EdrpouK, "37567646"},
        {&p.EdrpouCA, "37567866"},
        {&p.BUDG, "9900000000-1-ДБ-Державний бюджет"},
        {&p.SumK, "коп."},
        {&p.Vrosp, "інд."},
        {&p.NReg, "м. Київ"},
        {&p.Ker, "Іваненко І.І."},
        {&p.PKer, "Директор"},
        {&p.Buh, "Петренко П.П."},
        {&p.Vik, "Сидоренко"},
        {&p.DVik, "Відділ"},
        {&p.PBuh, "Бухгалтер"},
        {&p.cxRiv, "2"},
        {&p.cxSrk, "3"},
        {&p.cxObl, "26"},
        {&p.NameTer, "Київ"},
        {&p.Keru, "Коваль"},
        {&p.PKeru, "Завідувач"},
        {&p.BudgetKind, "ДБ"},
        {&p.VidB, "ДБ"},
    };
    for (const auto& [value, expected] : texts)
        EXPECT_EQ(*value, QString::fromUtf8(expected));
    EXPECT_EQ(p.MFOI, 1);
    EXPECT_TRUE(p.VddR0);
    EXPECT_EQ(p.Vkosh, QString());  // written by the estimates settings, never read
}

TEST(Settings, BudgetKindAndKindOfClassification)
{
    struct Case {
        const char* budg;
        const char* kind;
        const char* vidb;
    };
    const Case cases[] = {
        {"9900000000-1-ДБ-Державний бюджет", "ДБ", "ДБ"},
        {"0510000000-45-ПКВМБ-Обласний бюджет-2", "МБ", "ПКВМБ"},
        {"2650000000-3-ТКВМБ", "МБ", "ТКВМБ"},
        {"9900000000-1-Державний бюджет", "ДБ", "Державний бюджет"},  // a three-part text
        {"9900000000-1", "ДБ", ""},
        {"<невизначено>", "МБ", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BudgetKindOfBudgetText(QString::fromUtf8(c.budg)), QString::fromUtf8(c.kind)) << c.budg;
        EXPECT_EQ(VidbOfBudgetText(QString::fromUtf8(c.budg)), QString::fromUtf8(c.vidb)) << c.budg;
    }
}

TEST(Settings, UnreadableFileLeavesTheValues)
{
    SettingsFolder folder;
    QDir().mkpath(folder.ini());  // a folder in place of the file
    WritableProgram().NameR = QStringLiteral("Попередня");
    LoadSettings();
    EXPECT_EQ(Program().NameR, QStringLiteral("Попередня"));
    EXPECT_EQ(Program().IniFileName, folder.ini());
}

TEST(Settings, DialogValuesAreWrittenInOrderAndReadBack)
{
    SettingsFolder folder;
    testsupport::writeFile(
        folder.ini(), cp1251(QStringLiteral(
                          "[DBConnection]\r\nBUDG=0510000000-45-ПКВМБ-Обласний\r\nVkosh=пост.\r\nNameR=Стара назва\r\n"
                          "\r\n[TfrmMainForm]\r\nLeft=5\r\n")));
    LoadSettings();
    ProgramValues& p = WritableProgram();
    p.NameR = QStringLiteral("\"Школа №5\"");
    p.EDRPOU = QStringLiteral("02143345");
    p.MFOI = 1;
    p.cxRiv = QStringLiteral("2");
    p.VddR0 = false;
    ASSERT_TRUE(SaveSettingsDialogValues());

    EXPECT_EQ(testsupport::readFile(folder.ini()),
              cp1251(QStringLiteral(
                  "[DBConnection]\r\nBUDG=0510000000-45-ПКВМБ-Обласний\r\nVkosh=пост.\r\nNameR=\"\"Школа №5\"\"\r\n"
                  "EDRPOU=02143345\r\nMFOI=1\r\nMFOCA=<невизначено>\r\nNameCA=<невизначено>\r\n"
                  "EdrpouCA=<невизначено>\r\nMFOA=<невизначено>\r\nNameA=<невизначено>\r\nEdrpouK=<невизначено>\r\n"
                  "NameK=<невизначено>\r\nKer=<невизначено>\r\nPKer=Керівник\r\nBuh=<невизначено>\r\n"
                  "Vik=<невизначено>\r\nPBuh=Головний бухгалтер\r\ncxSrk=<невизначено>\r\ncxRiv=2\r\n"
                  "cxObl=<невизначено>\r\nKeru=<невизначено>\r\nPKeru=Керівник установи\r\nVddR0=0\r\n"
                  "\r\n[TfrmMainForm]\r\nLeft=5\r\n")));

    WritableProgram() = ProgramValues();
    WritableProgram().DbDir = QFileInfo(folder.ini()).path() + QLatin1Char('/');
    LoadSettings();
    EXPECT_EQ(Program().NameR, QStringLiteral("\"Школа №5\""));
    EXPECT_EQ(Program().MFOI, 1);
    EXPECT_EQ(Program().cxRiv, QStringLiteral("2"));
    EXPECT_EQ(Program().VidB, QStringLiteral("ПКВМБ"));
}

TEST(Settings, ClosingEstimateAndTerritoryWriters)
{
    SettingsFolder folder;
    LoadSettings();
    WritableProgram().SumK = QStringLiteral("коп.");
    ASSERT_TRUE(SaveClosingSettings(std::nullopt));  // no budget rows: SumK only
    EXPECT_EQ(testsupport::readFile(folder.ini()), cp1251(QStringLiteral("[DBConnection]\r\nSumK=коп.\r\n")));

    ASSERT_TRUE(SaveClosingSettings(QStringLiteral("9900000000-1-ДБ-Державний бюджет")));
    WritableProgram().NReg = QStringLiteral("м. Київ");
    WritableProgram().Vrosp = QStringLiteral("інд.");
    WritableProgram().Vkosh = QStringLiteral("пост.");
    ASSERT_TRUE(SaveEstimateSettings());
    WritableProgram().NameTer = QStringLiteral("Київ");
    ASSERT_TRUE(SaveTerritoryName());
    EXPECT_EQ(
        testsupport::readFile(folder.ini()),
        cp1251(QStringLiteral("[DBConnection]\r\nSumK=коп.\r\nBUDG=9900000000-1-ДБ-Державний бюджет\r\nNReg=м. Київ\r\n"
                              "DVik=<невизначено>\r\nVrosp=інд.\r\nVkosh=пост.\r\nNameTer=Київ\r\n")));
}

TEST(Settings, FailedWriteIsReportedAndKeepsTheFile)
{
    SettingsFolder folder;
    testsupport::writeFile(folder.ini(), "[DBConnection]\r\nSumK=x\r\n");
    QFile::setPermissions(folder.ini(), QFileDevice::ReadOwner);
    LoadSettings();
    testsupport::RecordingSink sink;
    WritableProgram().SumK = QStringLiteral("коп.");
    EXPECT_FALSE(SaveClosingSettings(std::nullopt));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("Помилка запису параметрів налаштування в файл DA2zur.ini!"));
    EXPECT_EQ(testsupport::readFile(folder.ini()), QByteArray("[DBConnection]\r\nSumK=x\r\n"));
    EXPECT_EQ(Program().SumK, QStringLiteral("коп."));  // memory keeps what was chosen
}

// The settings file as an editor of today saves it (UTF-8 with a byte-order
// mark, LF): read as typed, and written in its own encoding, one section
// still, the lines the program did not change kept as they were.
TEST(Settings, AFileSavedInUtf8ReadsAndWritesAsTyped)
{
    SettingsFolder folder;
    const QByteArray mark = QByteArrayLiteral("\xEF\xBB\xBF");
    testsupport::writeFile(
        folder.ini(), mark + QStringLiteral("[DBConnection]\nNameR=Школа\nNameK=Ірина ГРИЩЕНКО\nSumK=грн.\n").toUtf8());
    LoadSettings();
    EXPECT_EQ(Program().NameR, QStringLiteral("Школа"));
    EXPECT_EQ(Program().NameK, QStringLiteral("Ірина ГРИЩЕНКО"));

    testsupport::RecordingSink sink;
    WritableProgram().SumK = QStringLiteral("коп.");
    ASSERT_TRUE(SaveClosingSettings(std::nullopt));
    EXPECT_EQ(testsupport::readFile(folder.ini()),
              mark + QStringLiteral("[DBConnection]\nNameR=Школа\nNameK=Ірина ГРИЩЕНКО\nSumK=коп.\n").toUtf8());

    WritableProgram().EDRPOU = QStringLiteral("02143345");
    ASSERT_TRUE(SaveSettingsDialogValues());
    EXPECT_TRUE(sink.shown.empty());
    const QByteArray after = testsupport::readFile(folder.ini());
    EXPECT_TRUE(after.startsWith(
        mark
        + QStringLiteral("[DBConnection]\nNameR=Школа\nNameK=Ірина ГРИЩЕНКО\nSumK=коп.\nEDRPOU=02143345\n").toUtf8()));
    EXPECT_TRUE(after.contains(QStringLiteral("\nPKer=Керівник\n").toUtf8()));
    EXPECT_EQ(after.count("[DBConnection]"), 1);

    WritableProgram() = ProgramValues();
    WritableProgram().DbDir = QFileInfo(folder.ini()).path() + QLatin1Char('/');
    LoadSettings();
    EXPECT_EQ(Program().NameK, QStringLiteral("Ірина ГРИЩЕНКО"));
    EXPECT_EQ(Program().EDRPOU, QStringLiteral("02143345"));
}

// A name with a character the file's code page cannot hold is not written
// as "?": the file stays as it was and the message says which character.
TEST(Settings, ACharacterTheFileCannotHoldIsToldAndKeepsTheFile)
{
    SettingsFolder folder;
    testsupport::writeFile(folder.ini(), "[DBConnection]\r\nNameR=x\r\n");
    LoadSettings();
    testsupport::RecordingSink sink;
    WritableProgram().NameR = QStringLiteral("Сонечко ☀");
    EXPECT_FALSE(SaveSettingsDialogValues());
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text,
              QStringLiteral("Помилка запису параметрів налаштування в файл DA2zur.ini!\n"
                             "Символ «☀» не можна зберегти у файлі налаштувань. Замініть його іншим."));
    EXPECT_EQ(testsupport::readFile(folder.ini()), QByteArray("[DBConnection]\r\nNameR=x\r\n"));
    EXPECT_EQ(Program().NameR, QStringLiteral("Сонечко ☀"));
}

// The settings file is a link to another file, or a second name of one:
// closing the program neither reads nor writes through it; the message says
// what stands there, and the other file keeps its text.
TEST(Settings, ALinkAtTheSettingsFileIsRefusedAndWhatItLeadsToKept)
{
    for (const bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic ? "a link" : "a second name");
        SettingsFolder folder;
        const QString other = folder.file(QStringLiteral("other.ini"));
        testsupport::writeFile(other, "[Other]\nKept=1\n");
        const QByteArray from = QFile::encodeName(other);
        const QByteArray to = QFile::encodeName(folder.ini());
        ASSERT_EQ(symbolic ? ::symlink(from.constData(), to.constData()) : ::link(from.constData(), to.constData()), 0);
        LoadSettings();
        testsupport::RecordingSink sink;
        WritableProgram().SumK = QStringLiteral("коп.");
        EXPECT_FALSE(SaveClosingSettings(std::nullopt));
        ASSERT_EQ(sink.shown.size(), 1u);
        const QString& text = sink.shown[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Помилка запису параметрів налаштування в файл DA2zur.ini!\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(folder.ini()) && text.contains(QStringLiteral("залишено як є")))
            << text.toStdString();
        EXPECT_EQ(testsupport::readFile(other), QByteArray("[Other]\nKept=1\n"));
        EXPECT_EQ(QFileInfo(folder.ini()).isSymLink(), symbolic);
    }
}

TEST(Settings, WindowPlacementHasASectionOfItsOwn)
{
    SettingsFolder folder;
    LoadSettings();
    EXPECT_FALSE(ReadWindowPlacement(QStringLiteral("TfrmMainForm")));
    WritableProgram().SumK = QStringLiteral("коп.");
    ASSERT_TRUE(SaveClosingSettings(std::nullopt));
    ASSERT_TRUE(SaveWindowPlacement(QStringLiteral("TfrmMainForm"), {QRect(40, 30, 355, 400), false}));
    const auto placement = ReadWindowPlacement(QStringLiteral("tfrmmainform"));
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->geometry, QRect(40, 30, 355, 400));
    EXPECT_FALSE(placement->maximized);

    IniFile ini(folder.ini());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.readString(QStringLiteral("DBConnection"), QStringLiteral("SumK"), QString()),
              QStringLiteral("коп."));
    EXPECT_FALSE(ini.hasKey(QStringLiteral("DBConnection"), QStringLiteral("Left")));
}
