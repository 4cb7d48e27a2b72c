// A table, or the memo file beside it, present twice in one folder under
// names that differ only in letter case: the statements spell a table's name
// in more than one way, so that the fast scan, the engine and a write could
// each take another of the two. Every road refuses the pair by both names,
// and neither file changes.
#include "DbTestTables.h"

#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "dbf/DbfError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace dbtest;
using testsupport::readFile;
using testsupport::TempFolder;

TEST(LetterCaseTwins, EveryRoadRefusesATableOrMemoFileHeldTwice)
{
    TempFolder dir;
    makeTable(dir.path(), QStringLiteral("PM.dbf"), {c("NAME", 10)}, {{QStringLiteral("upper")}});
    makeTable(dir.path(), QStringLiteral("pm.dbf"), {c("NAME", 10)}, {{QStringLiteral("lower")}});
    // A table of its own name whose memo file stands there twice.
    const QByteArray records = QByteArray(" Ann       ") + "         1";
    testsupport::writeFile(dir.file(QStringLiteral("Notes.dbf")),
                           testsupport::memoTableBytes(0x83, 10, 10, records, 1));
    QByteArray dbt(512, '\0');
    dbt[0] = 2;
    dbt += QByteArray("Memo") + QByteArray("\x1a\x1a", 2);
    dbt.append(QByteArray(512 - 6, '\0'));
    for (const char* memo : {"Notes.dbt", "NOTES.DBT"})
        testsupport::writeFile(dir.file(QString::fromLatin1(memo)), dbt);
    const QStringList files{QStringLiteral("PM.dbf"), QStringLiteral("pm.dbf"), QStringLiteral("Notes.dbf"),
                            QStringLiteral("Notes.dbt"), QStringLiteral("NOTES.DBT")};
    std::map<QString, QByteArray> before;
    for (const QString& f : files)
        before[f] = readFile(dir.file(f));

    struct Case {
        const char* statement;
        const char* twins;  // as the message names them
    };
    const Case cases[] = {
        {"SELECT NAME FROM \"PM.dbf\"", "«PM.dbf» і «pm.dbf»"},
        {"SELECT NAME FROM \"pm.dbf\"", "«PM.dbf» і «pm.dbf»"},
        {"SELECT NAME FROM \"Pm.Dbf\" LIMIT -1 OFFSET 0", "«PM.dbf» і «pm.dbf»"},
        {"SELECT NAME FROM \"pm.dbf\" LIMIT -1 OFFSET 0", "«PM.dbf» і «pm.dbf»"},
        {"UPDATE \"pm.dbf\" SET NAME = 'changed'", "«PM.dbf» і «pm.dbf»"},
        {"DELETE FROM \"PM.DBF\"", "«PM.dbf» і «pm.dbf»"},
        {"INSERT INTO \"Pm.dbf\" (NAME) VALUES ('new')", "«PM.dbf» і «pm.dbf»"},
        {"SELECT NAME, NOTE FROM \"Notes.dbf\"", "«NOTES.DBT» і «Notes.dbt»"},
        {"SELECT NAME, NOTE FROM \"Notes.dbf\" LIMIT -1 OFFSET 0", "«NOTES.DBT» і «Notes.dbt»"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        SqlConnection conn(dir.path());
        try {
            if (QByteArray(c.statement).startsWith("SELECT")) {
                SqlQuery q(conn, QString::fromUtf8(c.statement));
                q.open();
            } else {
                conn.execute(QString::fromUtf8(c.statement));
            }
            ADD_FAILURE() << "ran";
        } catch (const DbfError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.twins))) << e.message().toStdString();
        }
    }
    for (const QString& f : files)
        EXPECT_EQ(readFile(dir.file(f)), before[f]) << f.toStdString();
}
