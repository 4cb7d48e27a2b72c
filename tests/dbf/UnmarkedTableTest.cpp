// The code page of a table whose header names none of ours: the mark
// first, then a ".cpg" file beside it as GDAL writes one, then the whole of
// its text; and where none tells it, the DOS page for reading and no text
// written that another page would read otherwise.
#include "support/TestSupport.h"

#include "dbf/DbfError.h"
#include "dbf/DbfRecord.h"
#include "dbf/DbfTable.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

using testsupport::TempFolder;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

const QString kSupplier = QStringLiteral("Постачальник Київ");

DbfFieldDefs fields()
{
    return {{QStringLiteral("NAME"), DbfType::Character, 40, 0}, {QStringLiteral("K"), DbfType::Numeric, 4, 0}};
}

// `latin` rows of Latin text, then the rows of `names`, written in `page`
// whatever the header says.
void makeTable(const QString& path, std::uint8_t mark, TextCodec page, int latin, const QStringList& names)
{
    DbfFile f = DbfFile::create(path, fields(), mark);
    f.setDurable(false);
    int k = 0;
    const auto add = [&](const QString& name) {
        QByteArray record = dbfvalue::blankRecord(f.fields(), f.recordLength());
        dbfvalue::writeText(f.fields()[0], record.data(), name, page);
        dbfvalue::writeNumber(f.fields()[1], record.data(), ++k, 0);
        f.appendRecord(record.constData());
    };
    for (int i = 0; i < latin; ++i)
        add(QStringLiteral("Supplier number %1 of the list").arg(i + 1));
    for (const QString& name : names)
        add(name);
}

// Text as Notepad saves "Unicode": UTF-16 after its byte-order mark.
QByteArray utf16(const QString& text, QStringConverter::Encoding encoding)
{
    return QStringEncoder(encoding, QStringConverter::Flag::WriteBom)(text);
}

}  // namespace

TEST(UnmarkedTable, TheMarkThenTheCpgThenTheWholeTextTellThePage)
{
    struct Case {
        const char* what;
        std::uint8_t mark;
        const char* cpgName;  // nullptr: no ".cpg" beside the table
        QByteArray cpg;
        TextCodec written;
        int latin;  // Latin rows before the Cyrillic ones
        QStringList names;
        TextCodec read;
        bool told;
    };
    const QStringList supplier{kSupplier};
    const Case cases[] = {
        {"marked cp866", 0x65, nullptr, {}, TextCodec::Cp866, 0, supplier, TextCodec::Cp866, true},
        {"marked cp1251", 0xC9, nullptr, {}, TextCodec::Cp1251, 0, supplier, TextCodec::Cp1251, true},
        {"the mark goes before a .cpg", 0x65, "T.cpg", "1251", TextCodec::Cp866, 0, supplier, TextCodec::Cp866, true},
        {".cpg 866", 0, "T.cpg", "866", TextCodec::Cp866, 0, supplier, TextCodec::Cp866, true},
        {".cpg cp866", 0, "T.cpg", "cp866\n", TextCodec::Cp866, 0, supplier, TextCodec::Cp866, true},
        {".cpg CP1251", 0, "T.cpg", "CP1251", TextCodec::Cp1251, 0, supplier, TextCodec::Cp1251, true},
        {".cpg ANSI 1251", 0, "T.cpg", "ANSI 1251\r\n", TextCodec::Cp1251, 0, supplier, TextCodec::Cp1251, true},
        {".cpg 1251 with a byte-order mark", 0, "T.cpg",
         "\xEF\xBB\xBF"
         "1251",
         TextCodec::Cp1251, 0, supplier, TextCodec::Cp1251, true},
        {".cpg LDID/38", 0, "T.cpg", "LDID/38", TextCodec::Cp866, 0, supplier, TextCodec::Cp866, true},
        {".cpg padded with NULs", 0, "T.cpg", QByteArray("1251\0\0\0\0", 8), TextCodec::Cp1251, 0, supplier,
         TextCodec::Cp1251, true},
        {".cpg in UTF-16 with its byte-order mark", 0, "T.cpg",
         utf16(QStringLiteral("1251"), QStringConverter::Utf16LE), TextCodec::Cp1251, 0, supplier, TextCodec::Cp1251,
         true},
        {".cpg in UTF-16, big-endian", 0, "T.cpg", utf16(QStringLiteral("866"), QStringConverter::Utf16BE),
         TextCodec::Cp866, 0, supplier, TextCodec::Cp866, true},
        {".cpg of lines ended by CR alone", 0, "T.cpg", "cp1251\rwritten by the exchange\r", TextCodec::Cp1251, 0,
         supplier, TextCodec::Cp1251, true},
        {"a huge .cpg: its first line", 0, "T.cpg", "ANSI 1251\r\n" + QByteArray(1 << 20, 'x'), TextCodec::Cp1251, 0,
         supplier, TextCodec::Cp1251, true},
        {".CPG in capitals", 0, "T.CPG", "1251", TextCodec::Cp1251, 0, supplier, TextCodec::Cp1251, true},
        {".cpg names the page over the text",
         0,
         "T.cpg",
         "866",
         TextCodec::Cp866,
         0,
         {QStringLiteral("Ж")},
         TextCodec::Cp866,
         true},
        // A page the program does not hold: read as DOS text, nothing written.
        {".cpg UTF-8", 0, "T.cpg", "UTF-8", TextCodec::Cp1251, 0, supplier, TextCodec::Cp866, false},
        {".cpg 1252", 0, "T.cpg", "1252", TextCodec::Cp1251, 0, supplier, TextCodec::Cp866, false},
        {".cpg LDID/87", 0, "T.cpg", "LDID/87", TextCodec::Cp1251, 0, supplier, TextCodec::Cp866, false},
        // An empty .cpg says nothing: the text tells.
        {"empty .cpg", 0, "T.cpg", "  \r\n", TextCodec::Cp1251, 0, supplier, TextCodec::Cp1251, true},
        // More than the first 16 KB of Latin rows before the Cyrillic ones.
        {"Latin rows, then cp866", 0, nullptr, {}, TextCodec::Cp866, 400, supplier, TextCodec::Cp866, true},
        {"Latin rows, then cp1251", 0, nullptr, {}, TextCodec::Cp1251, 400, supplier, TextCodec::Cp1251, true},
        {"a mark of another page", 0x03, nullptr, {}, TextCodec::Cp866, 400, supplier, TextCodec::Cp866, true},
        // Nothing to tell by: read as DOS text, no text of any page written.
        {"Latin rows only", 0, nullptr, {}, TextCodec::Cp866, 400, {}, TextCodec::Cp866, false},
        {"no rows", 0, nullptr, {}, TextCodec::Cp866, 0, {}, TextCodec::Cp866, false},
        {"letters both pages read as letters",
         0,
         nullptr,
         {},
         TextCodec::Cp1251,
         0,
         {QStringLiteral("абвгде")},
         TextCodec::Cp866,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const QString path = dir.file(QStringLiteral("T.dbf"));
        makeTable(path, c.mark, c.written, c.latin, c.names);
        if (c.cpgName)
            writeFile(dir.file(QString::fromLatin1(c.cpgName)), c.cpg);
        const DbfFile f = DbfFile::open(path);
        EXPECT_EQ(f.codec(), c.read);
        EXPECT_EQ(f.codePageTold(), c.told);
        if (c.told && c.read == c.written && !c.names.isEmpty()) {
            QByteArray record(f.recordLength(), ' ');
            f.readRecord(c.latin, record.data());
            EXPECT_EQ(dbfvalue::readText(f.fields()[0], record.constData(), f.codec()), c.names.front());
        }
    }
}

// The one writer below the SQL layer, a table opened directly: text every
// page reads alike goes in, any other is refused with the table and the
// field named and the file left as it was; a record edited keeps a text it
// did not change, whatever its bytes. A page told, by the mark or by the
// caller, takes any text.
TEST(UnmarkedTable, ATableOfAnUntoldPageTakesOnlyTextEveryPageReadsAlike)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("T.dbf"));
    makeTable(path, 0, TextCodec::Cp866, 2, {QStringLiteral("рст")});  // р, с, т: letters in both pages
    ASSERT_FALSE(DbfFile::open(path).codePageTold());

    DbfTable table;
    table.open(path);
    table.append();
    table.setValue(QStringLiteral("NAME"), QStringLiteral("Plain \"text\", 5%"));
    table.setValue(QStringLiteral("K"), 10);
    table.post();

    const QByteArray before = readFile(path);
    table.append();
    table.setValue(QStringLiteral("NAME"), QStringLiteral("Новий постачальник"));
    try {
        table.post();
        ADD_FAILURE() << "written";
    } catch (const DbfError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Файл ") + path)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("«NAME»"))) << e.message().toStdString();
    }
    EXPECT_EQ(readFile(path), before);

    // The row of "рст": its number changes, its text stays as it was.
    table.close();
    table.open(path);
    ASSERT_TRUE(table.first());
    while (table.value(QStringLiteral("K")).toInt() != 3)
        ASSERT_TRUE(table.next());
    table.edit();
    table.setValue(QStringLiteral("K"), 30);
    table.post();
    table.edit();
    table.setValue(QStringLiteral("NAME"), QStringLiteral("рс"));
    EXPECT_THROW(table.post(), DbfError);
    table.close();
    const DbfFile f = DbfFile::open(path);
    QByteArray record(f.recordLength(), ' ');
    f.readRecord(2, record.data());
    EXPECT_EQ(QByteArray(record.constData() + 1, 4), QByteArray("\xE0\xE1\xE2 "));
    EXPECT_EQ(dbfvalue::readValue(f.fields()[1], record.constData(), f.codec()).toInt(), 30);

    // Told by the caller that opens it, it takes the text.
    DbfTable told;
    told.open(path);
    told.setCodec(TextCodec::Cp1251);
    told.append();
    told.setValue(QStringLiteral("NAME"), QStringLiteral("Новий постачальник"));
    told.post();
    EXPECT_TRUE(told.file().codePageTold());
}
