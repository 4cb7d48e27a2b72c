// The SQL layer over a 200,000-row PM.dbf, beside a plain native SQLite table
// of the same rows (in the same connection, the default text comparison).
// Each statement runs as the program runs a query: opened into its memory
// table, every value then read; the native side runs through the same query
// class, so the two differ only in where the rows live.
//   sql.load.first  the payment register's load (a month, an account, a
//                   fund) as a user first meets it: the first load of the
//                   file in a fresh process, beside the first load from a
//                   native store on disk with the index it keeps on the
//                   register's key (account, fund, date), also in a fresh
//                   process
//   sql.load.second the second load in a fresh process, the same beside it
//   sql.load        the load again and again, the file unchanged, beside
//                   the indexed native table
//   sql.load.scan   the same load beside the native table without the index
//   sql.load.saved  the load after a save: the program's own connection
//                   wrote an order of the month just before (untimed), as
//                   the native table had the same order written
//   sql.groupcode   SUM ... GROUP BY the economic code
//   sql.grouptext   SUM ... GROUP BY the payer account (text)
//   sql.ordertext   a month of one fund ordered by the payee's name
// The two sides of every measure must read the same rows; when they do not,
// the benchmark fails.
// Usage: bench_sql [rows] [--reps N] [--goal ID=RATIO]
#include "Bench.h"
#include "PaymentOrdersTable.h"
#include "Workloads.h"

#include "db/DbfModule.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "db/SqlText.h"
#include "dbf/DbfError.h"
#include "dbf/DbfFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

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
    {"sql.load", "sql: register load again (indexed peer)", 1.5, nullptr, "pm_indexed"},
    {"sql.load.scan", "sql: register load (unindexed peer)", 1.0, nullptr, "pm_native"},
    {"sql.groupcode", "sql: SUM GROUP BY economic code", 1.2,
     "SELECT KEKV, SUM(S) AS S, COUNT(*) AS N FROM %1 GROUP BY KEKV", "pm_native"},
    {"sql.grouptext", "sql: SUM GROUP BY account (text)", 1.5,
     "SELECT NLSA, SUM(S) AS S, COUNT(*) AS N FROM %1 GROUP BY NLSA", "pm_native"},
    {"sql.ordertext", "sql: month ORDER BY payee (text)", 1.2,
     "SELECT ND, DA, POLUT, NLSK, S FROM %1\n"
     "WHERE DA BETWEEN :stDA AND :finDA AND SK = :cbSK ORDER BY POLUT, ND", "pm_native"},
};

// The native store on disk beside the folder, as a fresh process opens it.
const QString kStoreName = QStringLiteral("store");
const QString kStoreTable = QStringLiteral("pm_indexed");

// A fresh process's loads: `loads` of the register, the last one timed.
// Its answer on standard output: the seconds and the sum of what it read.
const char* const kChild = "--fresh-process-loads";

int freshProcessLoads(const QString& side, const QString& place, int loads)
{
    try {
        const bool program = side == QLatin1String("program");
        const auto connection = program ? std::make_unique<SqlConnection>(place) : std::make_unique<SqlConnection>();
        if (!program)
            connection->execute(QStringLiteral("ATTACH DATABASE '%1' AS %2").arg(place, kStoreName));
        const QString table = program ? QStringLiteral("\"PM.dbf\"") : kStoreName + QLatin1Char('.') + kStoreTable;
        SqlQuery query(*connection, bench::registerLoadStatement().arg(table));
        double seconds = 0;
        std::int64_t sum = 0;
        for (int i = 0; i < loads; ++i)
            seconds = bench::seconds([&] { sum = bench::loadAndReadRows(query); });
        std::printf("%.9f %lld\n", seconds, static_cast<long long>(sum));
        return 0;
    } catch (const DbfError& e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 2;
    }
}

struct ChildLoad {
    double seconds = 0;
    std::int64_t sum = -1;  // -1: the process failed
};

ChildLoad loadInFreshProcess(const QString& side, const QString& place, int loads)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kChild), side, place, QString::number(loads)});
    ChildLoad load;
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return load;
    const QStringList answer = QString::fromLatin1(child.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    if (answer.size() == 2) {
        load.seconds = answer[0].toDouble();
        load.sum = answer[1].toLongLong();
    }
    return load;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 5 && qstrcmp(argv[1], kChild) == 0) {
        QCoreApplication app(argc, argv);
        return freshProcessLoads(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
    }
    QCoreApplication app(argc, argv);
    bench::Session session(argc, argv, QStringLiteral("sql: statements over PM.dbf and over a native table"));
    const std::int64_t rows = session.count(200000);
    QTemporaryDir tmp;
    const QString path = writeOrdersTable(tmp.path(), rows);
    QElapsedTimer written;
    written.start();
    const QString store = tmp.filePath(QStringLiteral("native.sqlite"));

    try {
        SqlConnection connection(tmp.path());
        // The native tables: the file's columns with SQLite's plain types and
        // comparison, rows numbered as the file numbers its records.
        QStringList columns, names;
        const DbfFile table = DbfFile::open(path);
        for (const DbfField& f : table.fields()) {
            const QString type = dbfmodule::columnType(f);
            columns.push_back(f.name + QLatin1Char(' ') + type.left(type.indexOf(QLatin1String(" COLLATE"))));
            names.push_back(f.name);
        }
        connection.execute(QStringLiteral("ATTACH DATABASE '%1' AS %2").arg(store, kStoreName));
        for (const QString& native : {QStringLiteral("pm_native"), kStoreTable, kStoreName + QLatin1Char('.') + kStoreTable}) {
            connection.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(native, columns.join(QStringLiteral(", "))));
            connection.execute(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, * FROM \"PM.dbf\"")
                                   .arg(native, names.join(QStringLiteral(", "))));
        }
        // The index a native store keeps on the register's key.
        connection.execute(QStringLiteral("CREATE INDEX pm_indexed_key ON pm_indexed (NLSA, SK, DA)"));
        connection.execute(QStringLiteral("CREATE INDEX %1.pm_indexed_key ON %2 (NLSA, SK, DA)").arg(kStoreName, kStoreTable));
        connection.execute(QStringLiteral("DETACH DATABASE %1").arg(kStoreName));
        // The folder as the program finds it: written before it starts, not
        // in the last moments, whose file times a later write could repeat.
        QThread::msleep(std::uint64_t(std::max<qint64>(0, 2100 - written.elapsed())));

        // The loads a user meets in a fresh process, each side in its own.
        const std::pair<const char*, int> fresh[] = {{"first", 1}, {"second", 2}};
        for (const auto& [which, loads] : fresh) {
            const QString id = QStringLiteral("sql.load.%1").arg(QLatin1String(which));
            std::vector<std::int64_t> mine, theirs;
            session.measure(
                id, QStringLiteral("sql: load, %1 in process (indexed)").arg(QLatin1String(which)), 1.5,
                [&] {
                    const ChildLoad load = loadInFreshProcess(QStringLiteral("program"), tmp.path(), loads);
                    mine.push_back(load.sum);
                    return load.seconds;
                },
                [&] {
                    const ChildLoad load = loadInFreshProcess(QStringLiteral("peer"), store, loads);
                    theirs.push_back(load.sum);
                    return load.seconds;
                },
                {{}, [&] { bench::evictFromCache({path, store}); }});
            if (mine != theirs || std::count(mine.begin(), mine.end(), -1) > 0)
                session.fail(QStringLiteral("%1: the program and the native store read different rows (or a process failed)").arg(id));
        }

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

        // A save, then the load: an order of the month the register shows
        // written by the program's connection, and the same order written in
        // the native table; each side's load timed after its own write.
        SqlQuery onFile(connection, bench::registerLoadStatement().arg(QStringLiteral("\"PM.dbf\"")));
        SqlQuery native(connection, bench::registerLoadStatement().arg(kStoreTable));
        SqlQuery shown(connection, QStringLiteral("SELECT MIN(rowid) AS R FROM pm_native WHERE NLSA = :a AND SK = 1 "
                                                  "AND DA BETWEEN '2024-03-01' AND '2024-03-31'"));
        shown.setParameter(QStringLiteral("a"), payerAccount(8));
        shown.open();
        const qlonglong order = shown.value(u"R").toLongLong();
        // The n-th save of each side writes the same purpose, ending in n.
        const auto save = [&](const QString& table, std::size_t n) {
            connection.execute(QStringLiteral("UPDATE %1 SET NAZ = :naz WHERE rowid = :r").arg(table),
                               {{QStringLiteral("naz"), QStringLiteral("Оплата за послуги, виправлено %1").arg(n)},
                                {QStringLiteral("r"), order}});
        };
        std::vector<std::int64_t> mine, theirs;
        session.measure(
            QStringLiteral("sql.load.saved"), QStringLiteral("sql: load after a save (indexed)"), 1.5,
            [&] {
                save(QStringLiteral("\"PM.dbf\""), mine.size());
                return bench::seconds([&] { mine.push_back(bench::loadAndReadRows(onFile)); });
            },
            [&] {
                save(kStoreTable, theirs.size());
                return bench::seconds([&] { theirs.push_back(bench::loadAndReadRows(native)); });
            });
        if (mine != theirs)
            session.fail(QStringLiteral("sql.load.saved: the file and the native table give different rows"));
    } catch (const DataError& e) {
        session.fail(e.message());
    } catch (const DbfError& e) {
        session.fail(e.message());
    }
    return session.finish();
}
