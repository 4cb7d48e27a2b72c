#include "support/TestSupport.h"

#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "core/tables/XBaseRoutines.h"
#include "dbf/DbfError.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfRecord.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using testsupport::TempFolder;

TEST(XBaseRoutines, CreateFromFieldListOpenCopyAndReportMissing)
{
    TempFolder dir;
    QDir(dir.path()).mkdir(QStringLiteral("NDI"));
    WritableProgram().DbDir = dir.path() + QLatin1Char('/');
    testsupport::RecordingSink sink;

    QString why;
    ASSERT_TRUE(CreateDbfTable(QStringLiteral("src.dbf"),
                               QStringLiteral("KEKV;N;4;0;\r\nNAME;C;20;0\r\nSUMA;N;15;2;\r\nD;D;8;0;"), 1, true, &why))
        << why.toStdString();
    ASSERT_TRUE(CreateDbTable(QStringLiteral("dst.dbf"), QStringLiteral("NAME;C;20;0;\r\nKEKV;N;4;0;\r\n"), 2));
    QString error;
    EXPECT_FALSE(CreateDbTable(QStringLiteral("bad.dbf"), QStringLiteral("NAME;Q;20;0;"), 1, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(DbfFile::open(dir.file(QStringLiteral("NDI/src.dbf"))).header().codePageMark, 0x65);

    DbfTable src;
    ASSERT_TRUE(OpenXBaseTableIn(src, QStringLiteral("SRC.DBF"), true));
    src.append();
    src.setValue(QStringLiteral("KEKV"), 2240);
    src.setValue(QStringLiteral("NAME"), QStringLiteral("Оплата послуг"));
    src.post();
    DbfTable dst;
    ASSERT_TRUE(OpenDbXBaseTable(dst, QStringLiteral("dst.dbf")));
    CopyFieldValues(src, dst, QStringLiteral("NAME;KEKV;"), true);
    ASSERT_TRUE(dst.first());
    EXPECT_EQ(dst.value(QStringLiteral("NAME")).toString(), QStringLiteral("Оплата послуг"));
    EXPECT_EQ(dst.value(QStringLiteral("KEKV")).toLongLong(), 2240);
    EXPECT_THROW(CopyFieldValues(src, dst, QStringLiteral("SUMA"), true), DbfError);  // no such target field

    DbfTable missing;
    EXPECT_FALSE(OpenXBaseTableIn(missing, QStringLiteral("Accounts.dbf"), true));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text,
              QStringLiteral("Файл ACCOUNTS.DBF не знайдено!\nПеревірте його існування в папці ...\\NDI"));
    DbfTable closed;
    EXPECT_THROW(CopyFieldValues(closed, dst, QStringLiteral("NAME"), true), DbfError);
}

// A reference table marked read-only (copied from a write-protected medium)
// opens and reads; a write through it is refused, whatever the privileges
// of the user, and the file keeps its bytes.
TEST(XBaseRoutines, ATableMarkedReadOnlyOpensForReadingAndTakesNoWrite)
{
    TempFolder dir;
    QDir(dir.path()).mkdir(QStringLiteral("NDI"));
    WritableProgram().DbDir = dir.path() + QLatin1Char('/');
    testsupport::RecordingSink sink;
    ASSERT_TRUE(CreateDbfTable(QStringLiteral("Accounts.dbf"), QStringLiteral("NAME;C;20;0;"), 1, true));
    const QString path = dir.file(QStringLiteral("NDI/Accounts.dbf"));
    {
        DbfTable table;
        ASSERT_TRUE(OpenXBaseTableIn(table, QStringLiteral("Accounts.dbf"), true));
        table.append();
        table.setValue(QStringLiteral("NAME"), QStringLiteral("Рахунок"));
        table.post();
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QByteArray before = testsupport::readFile(path);

    DbfTable table;
    ASSERT_TRUE(OpenXBaseTableIn(table, QStringLiteral("Accounts.dbf"), true));
    EXPECT_TRUE(sink.shown.empty());
    ASSERT_TRUE(table.first());
    EXPECT_EQ(table.value(QStringLiteral("NAME")).toString(), QStringLiteral("Рахунок"));
    table.edit();
    table.setValue(QStringLiteral("NAME"), QStringLiteral("Інший"));
    EXPECT_THROW(table.post(), DbfError);
    EXPECT_EQ(testsupport::readFile(path), before);
}

// A table that is there but cannot be read is told as such, naming the
// file, not as missing.
TEST(XBaseRoutines, ATableThatIsThereButUnreadableIsNotReportedMissing)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"shorter than a header", QByteArray("\x03\x7c\x01", 3)},
        {"a header that counts more bytes than the file holds",
         [] {
             QByteArray header(32, '\0');
             header[0] = 0x03;
             header[8] = char(0xFF);  // header length 4095
             header[10] = 10;         // record length
             return header;
         }()},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        QDir(dir.path()).mkdir(QStringLiteral("NDI"));
        WritableProgram().DbDir = dir.path() + QLatin1Char('/');
        testsupport::RecordingSink sink;
        const QString path = dir.file(QStringLiteral("NDI/Accounts.dbf"));
        testsupport::writeFile(path, c.bytes);

        DbfTable table;
        EXPECT_FALSE(OpenXBaseTableIn(table, QStringLiteral("Accounts.dbf"), true)) << c.what;
        EXPECT_FALSE(table.isOpen()) << c.what;
        ASSERT_EQ(sink.shown.size(), 1u) << c.what;
        EXPECT_EQ(sink.shown[0].kind, MessageKind::Error) << c.what;
        EXPECT_TRUE(sink.shown[0].text.contains(path)) << c.what << ": " << sink.shown[0].text.toStdString();
        EXPECT_FALSE(sink.shown[0].text.contains(QStringLiteral("не знайдено"))) << c.what;
        EXPECT_EQ(testsupport::readFile(path), c.bytes) << c.what;
    }
}

TEST(XBaseRoutines, ACopyOverTheCurrentRecordRefusesOneAnotherProgramChangedSinceTheRead)
{
    // Another program writes the target's first record between its read and
    // the copy: changes it, or packs the table so that its place holds the
    // next record. The copy is refused and that program's record stays; a
    // record nobody touched takes the copy.
    struct Case {
        const char* name;
        std::function<void(DbfFile& other)> write;  // nothing: nobody writes
    };
    const auto named = [](DbfFile& file, std::int64_t index, const char* name) {
        QByteArray record(file.recordLength(), ' ');
        file.readRecord(index, record.data());
        const DbfField& field = file.fields()[std::size_t(file.fieldIndex(u"NAME"))];
        dbfvalue::writeValue(field, record.data(), QString::fromUtf8(name), file.codec());
        file.writeRecord(index, record.constData());
    };
    const Case cases[] = {
        {"untouched", {}},
        {"changed", [&](DbfFile& other) { named(other, 0, "Чужий запис"); }},
        {"packed",
         [](DbfFile& other) {
             QByteArray second(other.recordLength(), ' ');
             other.readRecord(1, second.data());
             other.writeRecord(0, second.constData());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        QDir(dir.path()).mkdir(QStringLiteral("NDI"));
        WritableProgram().DbDir = dir.path() + QLatin1Char('/');
        ASSERT_TRUE(CreateDbTable(QStringLiteral("src.dbf"), QStringLiteral("NAME;C;20;0;"), 1));
        ASSERT_TRUE(CreateDbTable(QStringLiteral("dst.dbf"), QStringLiteral("NAME;C;20;0;"), 1));
        DbfTable src;
        ASSERT_TRUE(OpenDbXBaseTable(src, QStringLiteral("src.dbf")));
        src.append();
        src.setValue(QStringLiteral("NAME"), QStringLiteral("Новий"));
        src.post();
        DbfTable dst;
        ASSERT_TRUE(OpenDbXBaseTable(dst, QStringLiteral("dst.dbf")));
        for (const char* name : {"Перший", "Другий"}) {
            dst.append();
            dst.setValue(QStringLiteral("NAME"), QString::fromUtf8(name));
            dst.post();
        }
        ASSERT_TRUE(dst.first());
        QString kept = QStringLiteral("Новий");
        if (c.write) {
            DbfFile other = DbfFile::open(dir.file(QStringLiteral("dst.dbf")), DbfFile::Access::ReadWrite);
            c.write(other);
            QByteArray first(other.recordLength(), ' ');
            other.readRecord(0, first.data());
            kept = dbfvalue::readValue(other.fields()[0], first.constData(), other.codec()).toString().trimmed();
            EXPECT_THROW(CopyFieldValues(src, dst, QStringLiteral("NAME"), false), DbfError);
        } else {
            CopyFieldValues(src, dst, QStringLiteral("NAME"), false);
        }
        ASSERT_TRUE(dst.first());
        EXPECT_EQ(dst.value(QStringLiteral("NAME")).toString().trimmed(), kept);
    }
}
