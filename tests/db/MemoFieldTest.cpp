// A memo field holds the number of a block of the table's memo file, which
// the engine does not write: a statement that would write text into a memo
// field is refused naming the field, and leaves the table and its memo file
// as they were; a statement that leaves the field alone, or empties it,
// goes ahead. A new record of a Visual FoxPro table holds no memo: a zero
// block number, not blanks. Readers outside (python3-dbf) read the tables
// afterwards.
#include "db/DataError.h"
#include "db/SqlConnection.h"
#include "dbf/DbfFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::writeFile;

namespace {

QByteArray noteOf(const QString& path, int record)
{
    const DbfFile f = DbfFile::open(path);
    QByteArray rec(f.recordLength(), '\0');
    f.readRecord(record, rec.data());
    const DbfField& note = f.fields()[std::size_t(f.fieldIndex(QStringLiteral("NOTE")))];
    return rec.mid(note.offset, note.length);
}

}  // namespace

TEST(MemoField, TextForAMemoFieldIsRefusedAndTheFieldOtherwiseKeepsItsBlock)
{
    TempFolder dir;
    const QString table = dir.file(QStringLiteral("Notes.dbf"));
    const QString memo = dir.file(QStringLiteral("Notes.dbt"));
    // Two records: Ann's memo in block 1, Bob without one.
    const QByteArray records = QByteArray(" Ann       ") + "         1" + QByteArray(" Bob       ") + "          ";
    const QByteArray dbf = testsupport::memoTableBytes(0x83, 10, 10, records, 2);
    QByteArray dbt(512, '\0');
    dbt[0] = 2;  // the next free block
    dbt += QByteArray("Old memo") + QByteArray("\x1a\x1a", 2);
    dbt.append(QByteArray(512 - 10 - 8, '\0'));

    struct Case {
        const char* statement;
        bool refused;
        int record;
        const char* note;  // the record's block number afterwards
    };
    const Case cases[] = {
        {"UPDATE \"Notes.dbf\" SET NOTE = 'Новий мемо' WHERE NAME = 'Ann'", true, 0, "         1"},
        {"UPDATE \"Notes.dbf\" SET NOTE = 'x' || NAME", true, 1, "          "},
        {"INSERT INTO \"Notes.dbf\" (NAME, NOTE) VALUES ('Cid', 'текст')", true, 0, "         1"},
        {"UPDATE \"Notes.dbf\" SET NAME = 'Anna' WHERE NAME = 'Ann'", false, 0, "         1"},
        {"INSERT INTO \"Notes.dbf\" (NAME) VALUES ('Cid')", false, 2, "          "},
        {"UPDATE \"Notes.dbf\" SET NOTE = NULL WHERE NAME = 'Ann'", false, 0, "          "},
        {"UPDATE \"Notes.dbf\" SET NOTE = '' WHERE NAME = 'Ann'", false, 0, "          "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        writeFile(table, dbf);
        writeFile(memo, dbt);
        SqlConnection connection(dir.path());
        if (c.refused) {
            try {
                connection.execute(QString::fromUtf8(c.statement));
                ADD_FAILURE() << "the statement went ahead";
            } catch (const DataError& e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("Поле NOTE"))) << e.message().toStdString();
            }
            EXPECT_EQ(readFile(table), dbf);
        } else {
            EXPECT_EQ(connection.execute(QString::fromUtf8(c.statement)), 1);
        }
        EXPECT_EQ(noteOf(table, c.record), QByteArray(c.note));
        EXPECT_EQ(readFile(memo), dbt);
    }

    // A Visual FoxPro table keeps the block number in four binary bytes.
    const QString fox = dir.file(QStringLiteral("Fox.dbf"));
    writeFile(fox, testsupport::memoTableBytes(0x30, 10, 4, QByteArray(" Ann       ") + QByteArray("\x01\0\0\0", 4), 1));
    SqlConnection connection(dir.path());
    EXPECT_EQ(connection.execute(QStringLiteral("INSERT INTO \"Fox.dbf\" (NAME) VALUES ('Bob')")), 1);
    EXPECT_EQ(noteOf(fox, 0), QByteArray("\x01\0\0\0", 4));
    EXPECT_EQ(noteOf(fox, 1), QByteArray(4, '\0'));
}

TEST(MemoField, PythonDbfReadsTheTablesAfterTheEnginesStatements)
{
    if (!testsupport::pythonHas(QStringLiteral("dbf")))
        GTEST_SKIP() << "python3-dbf is not installed";
    TempFolder dir;
    // Tables python3-dbf makes, with a memo each.
    const char* make = R"(
import dbf, sys
for name, kind in (('Db3', 'db3'), ('Fox', 'vfp')):
    t = dbf.Table(sys.argv[1] + '/' + name, 'NAME C(10); NOTE M', dbf_type=kind)
    t.open(dbf.READ_WRITE)
    t.append(('Ann', 'Old memo'))
    t.close()
)";
    auto r = testsupport::runPython(QString::fromUtf8(make), {dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    SqlConnection connection(dir.path());
    EXPECT_THROW(connection.execute(QStringLiteral("UPDATE \"Db3.dbf\" SET NOTE = 'New memo'")), DataError);
    EXPECT_EQ(connection.execute(QStringLiteral("INSERT INTO \"Db3.dbf\" (NAME) VALUES ('Bob')")), 1);
    EXPECT_EQ(connection.execute(QStringLiteral("INSERT INTO \"Fox.dbf\" (NAME) VALUES ('Bob')")), 1);

    const char* read = R"(
import dbf, sys
for name in ('Db3', 'Fox'):
    t = dbf.Table(sys.argv[1] + '/' + name)
    t.open(dbf.READ_ONLY)
    print('|'.join(r[0].strip() + '=' + (r[1] or '').strip() for r in t))
    t.close()
)";
    r = testsupport::runPython(QString::fromUtf8(read), {dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed().split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("Ann=Old memo|Bob="), QStringLiteral("Ann=Old memo|Bob=")}));
}
