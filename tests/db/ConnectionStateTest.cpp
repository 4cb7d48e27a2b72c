// What a connection keeps between statements never answers otherwise than
// the file: a rollback leaves every table usable.
#include "DbTestTables.h"

#include "db/DataError.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace dbtest;

namespace {

// Every row of an open query, its values joined by '|'.
QStringList rowsOf(const SqlQuery& q)
{
    QStringList out;
    for (int r = 0; r < q.rows().rowCount(); ++r) {
        QStringList row;
        for (int f = 0; f < q.rows().fieldCount(); ++f)
            row << q.rows().value(r, f).toString();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

QStringList select(SqlConnection& conn, const QString& sql, const QVariantMap& parameters = {})
{
    SqlQuery q(conn, sql);
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        q.setParameter(it.key(), it.value());
    q.open();
    return rowsOf(q);
}

// The statement as the engine runs it: an offset makes no plain statement.
QString throughTheEngine(const QString& sql)
{
    return sql + QStringLiteral(" LIMIT -1 OFFSET 0");
}

// Twenty accounts over 2000 rows, a number that is the row's own.
void makeAccounts(const QString& folder, const QString& name)
{
    Rows rows;
    for (int i = 0; i < 2000; ++i)
        rows.push_back({QStringLiteral("A%1").arg(i % 20), i, QString::number(i)});
    makeTable(folder, name, {c("ACC", 6), n("K", 6), c("ID", 6)}, rows);
}

// A rollback takes back the tables the transaction made known to the
// engine, and the connection forgets them with it: every later statement
// runs as it would have without the transaction, those of queries prepared
// inside it included, whether the table was read before by a plain load
// (which makes nothing known), by the engine, or not at all.
TEST(ConnectionState, ARollbackLeavesEveryTableUsable)
{
    const QString plainLoad = QStringLiteral("SELECT ID, K FROM \"T.dbf\" WHERE ACC = 'A1'");
    const QString engineLoad = QStringLiteral("SELECT count(*) || '|' || sum(K) FROM \"T.dbf\" WHERE K >= 0");
    struct Case {
        const char* what;
        QStringList before;  // run before BEGIN
        QStringList inside;  // run in the transaction, and again after it
    };
    const Case cases[] = {
        {"read plainly, an update that finds no row",
         {plainLoad},
         {"UPDATE \"T.dbf\" SET K = 0 WHERE ID = 'none'"}},
        {"read plainly, an update of a row", {plainLoad}, {"UPDATE \"T.dbf\" SET K = 0 WHERE ID = '3'"}},
        {"read plainly, an insert and a deletion",
         {plainLoad},
         {"INSERT INTO \"T.dbf\" (ACC, K, ID) VALUES ('A1', 9, 'new')", "DELETE FROM \"T.dbf\" WHERE ID = '41'"}},
        {"read by the engine, another table made known inside",
         {engineLoad},
         {"UPDATE \"T.dbf\" SET K = 0 WHERE ID = '3'", "UPDATE \"U.dbf\" SET K = K + 1 WHERE ACC = 'A2'"}},
        {"never read", {}, {"UPDATE \"U.dbf\" SET K = 0 WHERE ID = 'none'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder dir, alone;
        for (const QString& folder : {dir.path(), alone.path()}) {
            makeAccounts(folder, QStringLiteral("T.dbf"));
            makeAccounts(folder, QStringLiteral("U.dbf"));
        }
        const QByteArray t = testsupport::readFile(dir.file(QStringLiteral("T.dbf")));
        const QByteArray u = testsupport::readFile(dir.file(QStringLiteral("U.dbf")));

        SqlConnection conn(dir.path());
        for (const QString& sql : c.before)
            select(conn, sql);
        std::vector<std::unique_ptr<SqlQuery>> inside;
        conn.execute(QStringLiteral("BEGIN"));
        for (const QString& sql : c.inside) {
            inside.push_back(std::make_unique<SqlQuery>(conn, sql));
            inside.back()->execute();
        }
        conn.execute(QStringLiteral("ROLLBACK"));
        EXPECT_EQ(testsupport::readFile(dir.file(QStringLiteral("T.dbf"))), t);
        EXPECT_EQ(testsupport::readFile(dir.file(QStringLiteral("U.dbf"))), u);

        try {
            EXPECT_EQ(select(conn, plainLoad).size(), 100);
            EXPECT_EQ(select(conn, throughTheEngine(plainLoad)).size(), 100);
            EXPECT_EQ(select(conn, engineLoad), QStringList{"2000|1999000"});
            for (const auto& query : inside)
                query->execute();
        } catch (const DataError& e) {
            ADD_FAILURE() << "after the rollback: " << e.message().toStdString();
        }
        SqlConnection other(alone.path());
        for (const QString& sql : c.inside)
            other.execute(sql);
        for (const QString name : {"T.dbf", "U.dbf"}) {
            EXPECT_EQ(testsupport::readFile(dir.file(name)), testsupport::readFile(alone.file(name)))
                << name.toStdString() << ": the statements after the rollback wrote otherwise than alone";
        }
    }
}

}  // namespace
