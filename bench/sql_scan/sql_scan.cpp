// The payment register's load (one payer account, one period, one fund) over
// a 200,000-row PM.dbf, beside the same statement over a native SQLite table
// (in memory, same rows, same column types and collation) in the same engine.
// Prints both times and their ratio; the goal is at most 2.0. The load as
// the program runs it, a query into its rows, is timed beside them.
// Usage: sql_scan [rows] [folder]  (a PM.dbf already in the folder is reused)
#include "PaymentOrdersTable.h"

#include "db/DbfModule.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "db/SqlStatement.h"
#include "dbf/DbfFile.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kAccounts = 20;

QString account(int k)
{
    return QStringLiteral("UA21820172034425000%1").arg(10000000 + k * 7919, 10, 10, QLatin1Char('0'));
}

// Orders of twenty payer accounts, both funds and a year of days, so that
// the register's load picks a few hundred of them.
void writeTable(const QString& path, std::int64_t rows)
{
    writePaymentOrders(path, rows, [](std::int64_t r, FilledRecord& record) {
        record.set("OP", 0);
        record.set("ND", QString::number(r % 5000 + 1).rightJustified(10));
        record.set("DA", QDate(2024, 1, 1).addDays(int(r % 366)));
        record.set("MFOP", 820172);
        record.set("NLSA", account(int(r % kAccounts)));
        record.set("KOKPOR", QStringLiteral("02125237"));
        record.set("RRAX", QStringLiteral("000000123456"));
        record.set("KVK", 220);
        record.set("KPK", 2201160);
        record.set("KPOL", 123456);
        record.set("S", double(r % 100000) + 0.25);
        record.set("KEKV", 2240);
        record.set("S1", double(r % 100000) + 0.25);
        record.set("NAZB", QStringLiteral("Держказначейська служба України"));
        record.set("MFO", 820172);
        record.set("NLSK", QStringLiteral("UA4532000000026007%1").arg(r, 11, 10, QLatin1Char('0')));
        record.set("KOKPO", QString::number(30000000 + r % 9000));
        record.set("POLUT", QStringLiteral("ТОВ Постачальник %1").arg(r % 9000));
        record.set("NAZ", QStringLiteral("Оплата за послуги згідно договору №%1, ПДВ 20%").arg(r));
        record.set("VZK", 6);
        record.set("SK", int(r % 2) + 1);
        record.set("NAMER", QStringLiteral("Управління освіти міської ради"));
        record.set("DATERZ", QDate(2024, 1, 1).addDays(int(r % 366)));
        record.set("NREE", 0);
        record.set("PRM2", QStringLiteral("0"));
    });
}

struct Run {
    double seconds = 0;
    std::int64_t rows = 0;
    std::int64_t checksum = 0;
};

// Runs the statement and reads every column of every row, as a load does.
Run runOnce(SqlStatement& statement)
{
    Run run;
    QElapsedTimer t;
    t.start();
    statement.reset();
    statement.bind(QStringLiteral("stDA"), QDate(2024, 3, 1));
    statement.bind(QStringLiteral("finDA"), QDate(2024, 3, 31));
    statement.bind(QStringLiteral("aAccount"), account(8));
    statement.bind(QStringLiteral("cbSK"), 1);
    sqlite3_stmt* s = statement.handle();
    const int columns = statement.columnCount();
    while (statement.step()) {
        ++run.rows;
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER:
                run.checksum += sqlite3_column_int64(s, c);
                break;
            case SQLITE_FLOAT:
                run.checksum += std::int64_t(sqlite3_column_double(s, c));
                break;
            case SQLITE_TEXT:
                run.checksum += sqlite3_column_bytes(s, c);
                break;
            default:
                break;
            }
        }
    }
    run.seconds = double(t.nsecsElapsed()) / 1e9;
    return run;
}

Run best(SqlStatement& statement, int times)
{
    Run fastest;
    fastest.seconds = 1e9;
    for (int i = 0; i < times; ++i) {
        const Run r = runOnce(statement);
        if (r.seconds < fastest.seconds)
            fastest = r;
    }
    return fastest;
}

// The same load as the program runs it: a query opened into its rows (read
// from the file without the engine), every value of every row read.
Run loadOnce(SqlQuery& query)
{
    Run run;
    QElapsedTimer t;
    t.start();
    query.setParameter(QStringLiteral("stDA"), QDate(2024, 3, 1));
    query.setParameter(QStringLiteral("finDA"), QDate(2024, 3, 31));
    query.setParameter(QStringLiteral("aAccount"), account(8));
    query.setParameter(QStringLiteral("cbSK"), 1);
    query.open();
    const MemTable& rows = query.rows();
    for (int r = 0; r < rows.rowCount(); ++r) {
        ++run.rows;
        for (int c = 0; c < rows.fieldCount(); ++c) {
            const QVariant v = rows.value(r, c);
            switch (v.typeId()) {
            case QMetaType::LongLong:
                run.checksum += v.toLongLong();
                break;
            case QMetaType::Double:
                run.checksum += std::int64_t(v.toDouble());
                break;
            case QMetaType::QString:
                run.checksum += v.toString().toUtf8().size();
                break;
            case QMetaType::QDate:
                run.checksum += 10;  // the engine's 'yyyy-mm-dd'
                break;
            default:
                break;
            }
        }
    }
    run.seconds = double(t.nsecsElapsed()) / 1e9;
    query.close();
    return run;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const std::int64_t rows = argc > 1 ? std::atoll(argv[1]) : 200000;
    QTemporaryDir tmp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    const QString path = folder + QStringLiteral("/PM.dbf");
    if (!QFile::exists(path))
        writeTable(path, rows);

    try {
        SqlConnection connection(folder);
        // The native copy: the same columns, types and collation, filled from the file.
        QStringList columns;
        const DbfFile table = DbfFile::open(path);
        for (const DbfField& f : table.fields())
            columns.push_back(f.name + QLatin1Char(' ') + dbfmodule::columnType(f));
        connection.execute(QStringLiteral("CREATE TABLE pm_native (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')'));
        connection.execute(QStringLiteral("INSERT INTO pm_native SELECT * FROM \"PM.dbf\""));

        const QString load = QStringLiteral("SELECT * FROM %1 WHERE DA >= :stDA AND DA <= :finDA AND NLSA = :aAccount AND SK = :cbSK");
        SqlStatement onFile(connection, load.arg(QStringLiteral("\"PM.dbf\"")));
        SqlStatement native(connection, load.arg(QStringLiteral("pm_native")));
        runOnce(onFile);  // warm the page cache
        runOnce(native);
        const Run file = best(onFile, 7);
        const Run mem = best(native, 7);
        SqlQuery query(connection, load.arg(QStringLiteral("\"PM.dbf\"")));
        Run loaded;
        loaded.seconds = 1e9;
        for (int i = 0; i < 7; ++i) {
            const Run r = loadOnce(query);
            if (r.seconds < loaded.seconds)
                loaded = r;
        }
        if (loaded.rows != file.rows || loaded.checksum != file.checksum) {
            std::fprintf(stderr, "the query's rows differ: %lld rows vs %lld\n", (long long)loaded.rows,
                         (long long)file.rows);
            return 1;
        }
        if (file.rows != mem.rows || file.checksum != mem.checksum) {
            std::fprintf(stderr, "results differ: %lld rows vs %lld\n", (long long)file.rows, (long long)mem.rows);
            return 1;
        }
        std::printf("PM.dbf: %lld rows, %.1f MB; the load yields %lld rows\n", (long long)DbfFile::open(path).recordCount(),
                    double(QFile(path).size()) / 1e6, (long long)file.rows);
        std::printf("over the dBase file:      %8.2f ms\n", file.seconds * 1e3);
        std::printf("over a native table:      %8.2f ms\n", mem.seconds * 1e3);
        std::printf("ratio file / native:      %8.2f (goal: at most 2.0)\n", file.seconds / mem.seconds);
        std::printf("the register's query:     %8.2f ms (read from the file into its rows, every value read)\n",
                    loaded.seconds * 1e3);
        std::printf("ratio query / native:     %8.2f\n", loaded.seconds / mem.seconds);
    } catch (const DbfError& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
