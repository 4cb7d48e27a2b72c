#include "support/TestSupport.h"

#include "core/settings/IniFile.h"
#include "dbf/CodePage.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <gtest/gtest.h>

using testsupport::TempFolder;

namespace {

QByteArray cp1251(const QString& text)
{
    return codepage::encode(TextCodec::Cp1251, text);
}

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

QByteArray utf16le(const QString& text)
{
    return QStringEncoder(QStringConverter::Utf16LE)(text);
}

QByteArray utf16be(const QString& text)
{
    return QStringEncoder(QStringConverter::Utf16BE)(text);
}

const QByteArray kUtf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

const QString kSection = QStringLiteral("DBConnection");

}  // namespace

TEST(IniFile, WritesChangeOnlyTheirLineAndKeepEverythingElse)
{
    const QString before = QStringLiteral("; налаштування\r\n"
                                          "[frmMainForm]\r\n"
                                          "Left=10\r\n"
                                          "\r\n"
                                          "[dbconnection]\r\n"
                                          "namer=ТОВ Ромашка\r\n"
                                          "Unknown = залишається \r\n"
                                          "\r\n"
                                          "[Other]\r\n"
                                          "x=1\r\n");
    IniFile ini;
    ini.parse(cp1251(before));
    EXPECT_EQ(ini.toBytes(), cp1251(before));  // nothing written, nothing changed

    EXPECT_EQ(ini.readString(kSection, QStringLiteral("NAMER"), QString()), QStringLiteral("ТОВ Ромашка"));
    EXPECT_EQ(ini.readString(QStringLiteral("DBCONNECTION"), QStringLiteral("unknown"), QString()),
              QStringLiteral("залишається"));
    EXPECT_EQ(ini.readString(kSection, QStringLiteral("x"), QStringLiteral("нема")), QStringLiteral("нема"));

    ini.writeString(kSection, QStringLiteral("NameR"), QStringLiteral("Школа №5"));
    ini.writeString(kSection, QStringLiteral("SumK"), QStringLiteral("коп."));
    ini.writeInteger(QStringLiteral("frmMainForm"), QStringLiteral("Top"), 20);
    ini.writeString(QStringLiteral("New"), QStringLiteral("Key"), QStringLiteral("v"));
    EXPECT_EQ(ini.toBytes(), cp1251(QStringLiteral("; налаштування\r\n"
                                                   "[frmMainForm]\r\n"
                                                   "Left=10\r\n"
                                                   "Top=20\r\n"
                                                   "\r\n"
                                                   "[dbconnection]\r\n"
                                                   "namer=Школа №5\r\n"
                                                   "Unknown = залишається \r\n"
                                                   "SumK=коп.\r\n"
                                                   "\r\n"
                                                   "[Other]\r\n"
                                                   "x=1\r\n"
                                                   "\r\n"
                                                   "[New]\r\n"
                                                   "Key=v\r\n")));
}

TEST(IniFile, ValuesSurviveARoundTrip)
{
    const QString values[] = {
        QStringLiteral("\"Ромашка\""),  // enclosed: one more pair on writing
        QStringLiteral("'Ромашка'"),
        QStringLiteral("ТОВ \"Ромашка\""),  // quotes inside only: written as they stand
        QStringLiteral("\"a\" і \"b\""),
        QStringLiteral("a=b=c"),
        QStringLiteral("  з пробілами  "),
        QStringLiteral("\"\""),
        QStringLiteral("\""),
        QStringLiteral(""),
        QStringLiteral("Ґанок і ї є"),
    };
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("DA2Zur.INI"));
    {
        IniFile ini(path);
        ASSERT_TRUE(ini.load());
        int i = 0;
        for (const QString& v : values)
            ini.writeString(kSection, QStringLiteral("K%1").arg(i++), v);
        ASSERT_TRUE(ini.save());
    }
    const QByteArray bytes = testsupport::readFile(path);
    EXPECT_TRUE(bytes.contains(cp1251(QStringLiteral("K0=\"\"Ромашка\"\"\r\n"))));
    EXPECT_TRUE(bytes.contains(cp1251(QStringLiteral("K1=''Ромашка''\r\n"))));
    EXPECT_TRUE(bytes.contains(cp1251(QStringLiteral("K2=ТОВ \"Ромашка\"\r\n"))));
    EXPECT_FALSE(bytes.contains("\xD0\xA0"));  // cp1251, not UTF-8

    IniFile back(path);
    ASSERT_TRUE(back.load());
    int i = 0;
    for (const QString& v : values) {
        EXPECT_EQ(back.readString(QStringLiteral("dbconnection"), QStringLiteral("k%1").arg(i), QStringLiteral("?")), v)
            << v.toStdString();
        ++i;
    }

    // A value is one line: a line break cannot split the key.
    back.writeString(kSection, QStringLiteral("Two"), QStringLiteral("a\r\nb\nc"));
    EXPECT_EQ(back.readString(kSection, QStringLiteral("Two"), QString()), QStringLiteral("a b c"));
}

// The file is in code page 1251: a sign it lacks is written as its nearest
// form, a letter given as its base and a combining mark as the letter, and
// a character with no form in it stops the save instead of becoming "?".
TEST(IniFile, TextTheCodePageCannotHoldIsNeverWrittenAsAQuestionMark)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("DA2Zur.INI"));
    testsupport::writeFile(path, "[DBConnection]\r\nNameR=old\r\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.load());
    ini.writeString(kSection, QStringLiteral("NameR"),
                    QStringLiteral("ТОВ «Дарʼя», Київ").normalized(QString::NormalizationForm_D));
    EXPECT_EQ(ini.unstorableText(), QString());
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(testsupport::readFile(path), cp1251(QStringLiteral("[DBConnection]\r\nNameR=ТОВ «Дар'я», Київ\r\n")));

    const QByteArray before = testsupport::readFile(path);
    ini.writeString(kSection, QStringLiteral("NameR"), QStringLiteral("Сонечко ☀"));
    const QString refusal = QStringLiteral("Символ «☀» не можна зберегти у файлі налаштувань. Замініть його іншим.");
    EXPECT_EQ(ini.unstorableText(), refusal);
    QString why;
    EXPECT_FALSE(ini.save(&why));
    EXPECT_EQ(why, refusal);
    EXPECT_EQ(testsupport::readFile(path), before);
}

// Signs code page 1251 holds and the DOS page of the tables lacks are the
// settings file's own: kept as typed, never refused.
TEST(IniFile, SignsOfCodePage1251AreKeptAsTyped)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("DA2Zur.INI"));
    testsupport::writeFile(path, "[DBConnection]\r\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.load());
    const QString price = QStringLiteral("Ціна 5 € © § «№1» – Ґ");
    ini.writeString(kSection, QStringLiteral("NameR"), price);
    EXPECT_EQ(ini.unstorableText(), QString());
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(testsupport::readFile(path),
              cp1251(QStringLiteral("[DBConnection]\r\nNameR=") + price + QStringLiteral("\r\n")));
    IniFile back(path);
    ASSERT_TRUE(back.load());
    EXPECT_EQ(back.readString(kSection, QStringLiteral("NameR"), QString()), price);
}

TEST(IniFile, ReadingConventions)
{
    IniFile ini;
    ini.parse("K=before any section\n[S]\nN= 42 \nHex=0x1F\nBad=4x\nNeg=-1\nZero=0\nDup=first\nDup=second\n"
              ";Skip=1\n[ s ]\nDup=later section\n");
    EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QStringLiteral("N"), 7), 42);
    EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QStringLiteral("Hex"), 7), 31);
    EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QStringLiteral("Bad"), 7), 7);
    EXPECT_TRUE(ini.readBool(QStringLiteral("S"), QStringLiteral("Neg"), false));
    EXPECT_FALSE(ini.readBool(QStringLiteral("S"), QStringLiteral("Zero"), true));
    EXPECT_TRUE(ini.readBool(QStringLiteral("S"), QStringLiteral("Bad"), true));
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("Dup"), QString()), QStringLiteral("first"));
    EXPECT_FALSE(ini.hasKey(QStringLiteral("S"), QStringLiteral("Skip")));
    EXPECT_FALSE(ini.hasKey(QStringLiteral("S"), QStringLiteral("K")));
    EXPECT_TRUE(ini.hasSection(QStringLiteral("s")));
    // Nothing written: the LF line ends stay.
    EXPECT_TRUE(ini.toBytes().startsWith("K=before any section\n[S]\nN= 42 \n"));
}

TEST(IniFile, MissingFileIsEmptyAndFailedWritesKeepTheOldFile)
{
    TempFolder dir;
    IniFile missing(dir.file(QStringLiteral("none.ini")));
    EXPECT_TRUE(missing.load());
    EXPECT_EQ(missing.readString(kSection, QStringLiteral("NameR"), QStringLiteral("<невизначено>")),
              QStringLiteral("<невизначено>"));
    EXPECT_FALSE(QFile::exists(missing.path()));  // reading never creates the file

    IniFile nowhere(dir.file(QStringLiteral("no/such/folder/DA2Zur.INI")));
    nowhere.writeString(kSection, QStringLiteral("A"), QStringLiteral("1"));
    QString why;
    EXPECT_FALSE(nowhere.save(&why));
    EXPECT_FALSE(why.isEmpty());

    const QString path = dir.file(QStringLiteral("DA2Zur.INI"));
    testsupport::writeFile(path, "[DBConnection]\r\nA=old\r\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    IniFile readOnly(path);
    ASSERT_TRUE(readOnly.load());
    readOnly.writeString(kSection, QStringLiteral("A"), QStringLiteral("new"));
    EXPECT_FALSE(readOnly.save());
    EXPECT_EQ(testsupport::readFile(path), QByteArray("[DBConnection]\r\nA=old\r\n"));

    // A successful write keeps the file's permissions and leaves no temporary file.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    ASSERT_TRUE(readOnly.save());
    EXPECT_EQ(QFile::permissions(path) & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    IniFile folder(dir.path());  // a folder where the file should be cannot be read
    EXPECT_FALSE(folder.load(&why));
}

// The settings file as other programs and editors leave it: one key written,
// every other line comes back byte for byte (its line end, a byte no code
// page assigns, a line of another encoding), the written line in the file's
// own encoding and line end, and every value reads as typed.
TEST(IniFile, AWriteKeepsTheFileAsItWasFoundButTheLineItChanges)
{
    const QString comment = QStringLiteral("; налаштування");
    const QString header = QStringLiteral("[DBConnection]");
    const QString oldName = QStringLiteral("NameR=ТОВ Ромашка");
    const QString newName = QStringLiteral("NameR=Школа №5");
    const QString chief = QStringLiteral("NameK=Ірина ГРИЩЕНКО");  // И is D0 98 in UTF-8
    const QString written = QStringLiteral("Школа №5");
    const auto lines = [](const QStringList& texts, QByteArray (*encode)(const QString&), const char* end) {
        QByteArray out;
        for (const QString& text : texts)
            out += encode(text + QLatin1String(end));
        return out;
    };
    struct Case {
        const char* what;
        QByteArray before;
        QByteArray after;  // NameR written
        QString chief = QStringLiteral("Ірина ГРИЩЕНКО");
    };
    const Case cases[] = {
        {"code page 1251, CR LF", lines({comment, header, oldName, chief}, cp1251, "\r\n"),
         lines({comment, header, newName, chief}, cp1251, "\r\n")},
        {"code page 1251 with the byte it assigns no letter",
         cp1251(comment) + "\x98\r\n" + lines({header, oldName, chief}, cp1251, "\r\n"),
         cp1251(comment) + "\x98\r\n" + lines({header, newName, chief}, cp1251, "\r\n")},
        {"UTF-8, LF", lines({comment, header, oldName, chief}, utf8, "\n"),
         lines({comment, header, newName, chief}, utf8, "\n")},
        {"UTF-8 with a byte-order mark before the section", kUtf8Mark + lines({header, oldName, chief}, utf8, "\r\n"),
         kUtf8Mark + lines({header, newName, chief}, utf8, "\r\n")},
        {"UTF-8, CR", lines({header, chief, oldName}, utf8, "\r"), lines({header, chief, newName}, utf8, "\r")},
        {"UTF-16 as Notepad saves it", "\xFF\xFE" + lines({comment, header, oldName, chief}, utf16le, "\r\n"),
         "\xFF\xFE" + lines({comment, header, newName, chief}, utf16le, "\r\n")},
        {"UTF-16, big-endian, LF, a key added", "\xFE\xFF" + lines({header, chief}, utf16be, "\n"),
         "\xFE\xFF" + lines({header, chief, newName}, utf16be, "\n")},
        {"code page 1251 with a line typed in UTF-8",
         lines({comment, header, oldName}, cp1251, "\r\n") + lines({chief}, utf8, "\r\n"),
         lines({comment, header, newName}, cp1251, "\r\n") + lines({chief}, utf8, "\r\n")},
        {"code page 1251, LF, the last line without its end", lines({header, oldName}, cp1251, "\n") + cp1251(chief),
         lines({header, newName}, cp1251, "\n") + cp1251(chief)},
        {"a key added after a last line without its end", cp1251(header) + "\n" + cp1251(chief),
         lines({header, chief, newName}, cp1251, "\n")},
        {"plain ASCII, LF: the program's code page", "[DBConnection]\nNameK=Ira\n",
         "[DBConnection]\nNameK=Ira\n" + cp1251(newName) + "\n", QStringLiteral("Ira")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const QString path = dir.file(QStringLiteral("DA2Zur.INI"));
        testsupport::writeFile(path, c.before);
        IniFile ini(path);
        ASSERT_TRUE(ini.load());
        EXPECT_EQ(ini.readString(kSection, QStringLiteral("NameK"), QString()), c.chief);
        ini.writeString(kSection, QStringLiteral("NameR"), written);
        QString why;
        EXPECT_TRUE(ini.save(&why)) << why.toStdString();
        EXPECT_EQ(testsupport::readFile(path), c.after);

        IniFile back(path);
        ASSERT_TRUE(back.load());
        EXPECT_EQ(back.readString(kSection, QStringLiteral("NameR"), QString()), written);
        EXPECT_EQ(back.readString(kSection, QStringLiteral("NameK"), QString()), c.chief);
    }
}

// Only the text the program writes is judged, in the encoding the file is
// in: a UTF-8 file takes any character, code page 1251 refuses what it
// cannot hold whatever bytes the rest of the file has.
TEST(IniFile, TheWrittenTextIsJudgedInTheEncodingOfTheFile)
{
    struct Case {
        const char* what;
        QByteArray before;
        QString value;
        QString refusal;   // empty: saved
        QByteArray after;  // as saved
    };
    const QByteArray utf8File = utf8(QStringLiteral("[DBConnection]\nNameK=Ірина\nNameR=old\n"));
    const QString broken = QStringLiteral(
        "Пошкоджений (розрізаний навпіл) символ не можна зберегти у файлі налаштувань. Замініть його іншим.");
    const Case cases[] = {
        {"UTF-8 holds what code page 1251 lacks", utf8File, QStringLiteral("Сонечко ☀"), QString(),
         utf8(QStringLiteral("[DBConnection]\nNameK=Ірина\nNameR=Сонечко ☀\n"))},
        {"UTF-8 has no form for half a surrogate pair", utf8File, QStringLiteral("a") + QChar(0xD800), broken,
         utf8File},
        {"nor has code page 1251", "[DBConnection]\r\nNameR=old\r\n", QChar(0xDC00) + QStringLiteral("a"), broken,
         "[DBConnection]\r\nNameR=old\r\n"},
        {"code page 1251 names the character written, not a byte it found",
         cp1251(QStringLiteral("[DBConnection]\r\n; Дар")) + "\x98\r\nNameR=old\r\n", QStringLiteral("Сонечко ☀"),
         QStringLiteral("Символ «☀» не можна зберегти у файлі налаштувань. Замініть його іншим."),
         cp1251(QStringLiteral("[DBConnection]\r\n; Дар")) + "\x98\r\nNameR=old\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const QString path = dir.file(QStringLiteral("DA2Zur.INI"));
        testsupport::writeFile(path, c.before);
        IniFile ini(path);
        ASSERT_TRUE(ini.load());
        ini.writeString(kSection, QStringLiteral("NameR"), c.value);
        EXPECT_EQ(ini.unstorableText(), c.refusal);
        QString why;
        EXPECT_EQ(ini.save(&why), c.refusal.isEmpty());
        EXPECT_EQ(why, c.refusal);
        EXPECT_EQ(testsupport::readFile(path), c.after);
    }
}

// Writing the values a file already holds changes nothing in it: the lines
// keep their spacing and quotes, and the file is not written at all, so a
// read-only one is no failure and a missing one is not made.
TEST(IniFile, AWriteOfWhatTheFileHoldsLeavesItUntouched)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("DA2Zur.INI"));
    const QByteArray before = cp1251(QStringLiteral("[DBConnection]\r\nNameR = \"ТОВ Ромашка\" \r\nMFOI=  7\r\n"));
    testsupport::writeFile(path, before);
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    IniFile ini(path);
    ASSERT_TRUE(ini.load());
    ini.writeString(kSection, QStringLiteral("namer"), QStringLiteral("ТОВ Ромашка"));
    ini.writeInteger(kSection, QStringLiteral("MFOI"), 7);
    EXPECT_EQ(ini.toBytes(), before);
    QString why;
    EXPECT_TRUE(ini.save(&why)) << why.toStdString();
    EXPECT_EQ(testsupport::readFile(path), before);

    IniFile missing(dir.file(QStringLiteral("none.ini")));
    ASSERT_TRUE(missing.load());
    EXPECT_TRUE(missing.save());
    EXPECT_FALSE(QFile::exists(missing.path()));
}
