// The SQL layer over a 200,000-row PM.dbf, beside a plain native SQLite table
// of the same rows (in memory, in the same connection, the default text
// comparison). Each statement runs as the program runs a query: opened into
// its memory table, every value then read; the native side runs through the
// same query class, so the two differ only in where the rows live.
//   sql.load        the payment register's load (a month, an account, a fund),
//                   beside a native table with the index a native store
//                   keeps on the register's key (account, fund, date)
//   sql.load.scan   the same load beside the native table without it
//   sql.groupcode   SUM ... GROUP BY the economic code
//   sql.grouptext   SUM ... GROUP BY the payer account (text)
//   sql.ordertext   a month of one fund ordered by the payee's name
// Usage: bench_sql [rows] [--reps N] [--goal ID=RATIO]
#include "Bench.h"
#include "PaymentOrdersTable.h"
#include "Workloads.h"

#include "db/DbfModule.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "dbf/DbfError.h"
#include "dbf/DbfFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

struct Statement {
    const char* id;
    const char* title;
    double goal;
    const char* sql;  // %1 is the table
    const char* peer;  // the native table it is timed beside
};

const Statement kStatements[] = {
    // bench::registerLoadStatement()
    {"sql.load", "sql: register load (indexed peer)", 1.5, nullptr, "pm_indexed"},
    {"sql.load.scan", "sql: register load (unindexed peer)", 1.0, nullptr, "pm_native"},
    {"sql.groupcode", "sql: SUM GROUP BY economic code", 1.2,
     "SELECT KEKV, SUM(S) AS S, COUNT(*) AS N FROM %1 GROUP BY KEKV", "pm_native"},
    {"sql.grouptext", "sql: SUM GROUP BY account (text)", 1.5,
     "SELECT NLSA, SUM(S) AS S, COUNT(*) AS N FROM %1 GROUP BY NLSA", "pm_native"},
    {"sql.ordertext", "sql: month ORDER BY payee (text)", 1.2,
     "SELECT ND, DA, POLUT, NLSK, S FROM %1\n"
     "WHERE DA BETWEEN :stDA AND :finDA AND SK = :cbSK ORDER BY POLUT, ND", "pm_native"},
};

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    bench::Session session(argc, argv, QStringLiteral("sql: statements over PM.dbf and over a native table"));
    const std::int64_t rows = session.count(200000);
    QTemporaryDir tmp;
    const QString path = writeOrdersTable(tmp.path(), rows);
    QElapsedTimer written;
    written.start();

    try {
        SqlConnection connection(tmp.path());
        // The native table: the file's columns with SQLite's plain types and
        // comparison, rows numbered as the file numbers its records.
        QStringList columns, names;
        const DbfFile table = DbfFile::open(path);
        for (const DbfField& f : table.fields()) {
            const QString type = dbfmodule::columnType(f);
            columns.push_back(f.name + QLatin1Char(' ') + type.left(type.indexOf(QLatin1String(" COLLATE"))));
            names.push_back(f.name);
        }
        for (const QString& native : {QStringLiteral("pm_native"), QStringLiteral("pm_indexed")}) {
            connection.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(native, columns.join(QStringLiteral(", "))));
            connection.execute(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, * FROM \"PM.dbf\"")
                                   .arg(native, names.join(QStringLiteral(", "))));
        }
        connection.execute(QStringLiteral("CREATE INDEX pm_indexed_key ON pm_indexed (NLSA, SK, DA)"));
        // The folder as the program finds it: written before it starts, not
        // in the last moments, whose file times a later write could repeat.
        QThread::msleep(std::uint64_t(std::max<qint64>(0, 2100 - written.elapsed())));

        for (const Statement& s : kStatements) {
            const QString sql = s.sql ? QString::fromLatin1(s.sql) : bench::registerLoadStatement();
            SqlQuery onFile(connection, sql.arg(QStringLiteral("\"PM.dbf\"")));
            SqlQuery native(connection, sql.arg(QString::fromLatin1(s.peer)));
            std::int64_t fileSum = 0, nativeSum = 0;
            session.measure(
                QString::fromLatin1(s.id), QString::fromLatin1(s.title), s.goal,
                [&] { return bench::seconds([&] { fileSum = bench::loadAndReadRows(onFile); }); },
                [&] { return bench::seconds([&] { nativeSum = bench::loadAndReadRows(native); }); },
                {{}, [&] { bench::evictFromCache({path}); }});
            if (fileSum != nativeSum)
                session.fail(QStringLiteral("%1: the file and the native table give different rows").arg(s.id));
        }
    } catch (const DataError& e) {
        session.fail(e.message());
    } catch (const DbfError& e) {
        session.fail(e.message());
    }
    return session.finish();
}
