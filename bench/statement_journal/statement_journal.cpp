// What all-or-nothing statements cost: UPDATEs of 1, 5 and 20 rows of a
// payment orders table, each run three ways in the same process:
//   - as the program runs them, journaled (the old rows saved and synced
//     beside the table, the table synced, the journal removed);
//   - the same statement on the same file with durable writes off: no
//     journal and no waiting for the disk, as statements were written before;
//   - the fair peer: SQLite's own all-or-nothing UPDATE of the same rows in a
//     database file beside it (rollback journal, synchronous FULL).
// Prints the medians; the goal: a journaled UPDATE takes at most 1.5 times
// SQLite's.
// Usage: bench_statement_journal [rows] [runs] [folder]
#include "Median.h"
#include "PaymentOrdersTable.h"
#include "TableBenchArguments.h"

#include "db/SqlConnection.h"
#include "db/SqlStatement.h"
#include "dbf/DbfTable.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Typical orders; NDOC names groups of five rows and KPOL groups of twenty,
// spread over the whole table.
void writeTable(const QString& path, std::int64_t rows)
{
    writePaymentOrders(path, rows, [rows](std::int64_t row, FilledRecord& record) {
        fillTypicalOrder(row, record);
        record.set("NDOC", QStringLiteral("G%1").arg(row % (rows / 5)));
        record.set("KPOL", qlonglong(row % (rows / 20)));
    });
}

struct Update {
    const char* name;
    const char* sql;  // the table is "pm"; :v varies from run to run
    std::function<QVariant(int run, std::int64_t rows)> key;
};

const Update kUpdates[] = {
    {"1 row (one order saved)", "UPDATE pm SET S = S + 1, NAZ = 'Змінено ' || :run WHERE POLUT = :v",
     [](int run, std::int64_t rows) { return QStringLiteral("ТОВ Постачальник %1").arg((run * 7919) % rows); }},
    {"5 rows (an order redated)", "UPDATE pm SET DA = '2024-12-31', NAZ = 'Змінено ' || :run WHERE NDOC = :v",
     [](int run, std::int64_t rows) { return QStringLiteral("G%1").arg((run * 7919) % (rows / 5)); }},
    {"20 rows (renumbering)", "UPDATE pm SET ND = CAST(:run AS TEXT) || '-' || KEKV, S1 = S WHERE KPOL = :v",
     [](int run, std::int64_t rows) { return qlonglong((run * 7919) % (rows / 20)); }},
};

// The statement text for a connection that knows the table by another name.
QString textFor(const Update& u, const QString& table)
{
    return QString::fromUtf8(u.sql).replace(QStringLiteral("UPDATE pm"), QStringLiteral("UPDATE ") + table);
}

double timeOnce(SqlConnection& connection, const QString& sql, const Update& u, int run, std::int64_t rows)
{
    QElapsedTimer t;
    t.start();
    const int changed = connection.execute(sql, {{QStringLiteral("run"), run}, {QStringLiteral("v"), u.key(run, rows)}});
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (changed < 1) {
        std::fprintf(stderr, "%s changed no row\n", u.name);
        std::exit(2);
    }
    return ms;
}

void sqliteExec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", error ? error : "?");
        std::exit(2);
    }
}

// The same rows in a SQLite database file, columns as the engine declares them.
sqlite3* copyToSqlite(const QString& folder, const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqliteExec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
    SqlConnection source(folder);
    SqlStatement rows(source, QStringLiteral("SELECT * FROM \"PM.dbf\""));
    QStringList columns;
    QStringList marks;
    bool first = true;
    sqlite3_stmt* insert = nullptr;
    sqliteExec(db, "BEGIN");
    while (rows.step()) {
        if (first) {
            for (int c = 0; c < rows.columnCount(); ++c) {
                columns << rows.columnName(c) + QLatin1Char(' ') + rows.columnDeclaredType(c);
                marks << QStringLiteral("?");
            }
            sqliteExec(db, (QStringLiteral("CREATE TABLE pm(") + columns.join(u", ") + QLatin1Char(')')).toUtf8().constData());
            const QByteArray sql = (QStringLiteral("INSERT INTO pm VALUES(") + marks.join(u", ") + QLatin1Char(')')).toUtf8();
            sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr);
            first = false;
        }
        for (int c = 0; c < rows.columnCount(); ++c)
            sqlite3_bind_value(insert, c + 1, sqlite3_column_value(rows.handle(), c));
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqliteExec(db, "COMMIT");
    return db;
}

double timeSqliteOnce(sqlite3* db, const Update& u, int run, std::int64_t rows)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, u.sql, -1, &s, nullptr);
    sqlite3_bind_int(s, sqlite3_bind_parameter_index(s, ":run"), run);
    const QVariant key = u.key(run, rows);
    const int at = sqlite3_bind_parameter_index(s, ":v");
    if (key.typeId() == QMetaType::QString) {
        const QByteArray text = key.toString().toUtf8();
        sqlite3_bind_text(s, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_int64(s, at, key.toLongLong());
    }
    QElapsedTimer t;
    t.start();
    const int rc = sqlite3_step(s);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE || sqlite3_changes(db) < 1) {
        std::fprintf(stderr, "sqlite: %s changed no row\n", u.name);
        std::exit(2);
    }
    return ms;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const TableBenchArguments a(argc, argv, 20000, 40);
    const QString table = QDir(a.folder).filePath(QStringLiteral("PM.dbf"));
    writeTable(table, a.rows);
    const QString plainTable = QDir(a.folder).filePath(QStringLiteral("PMPLAIN.dbf"));
    QFile::remove(plainTable);
    QFile::copy(table, plainTable);
    const QString sqlitePath = QDir(a.folder).filePath(QStringLiteral("pm.sqlite"));
    QFile::remove(sqlitePath);
    sqlite3* db = copyToSqlite(a.folder, sqlitePath);

    SqlConnection journaled(a.folder);
    DbfTable plain;
    plain.open(plainTable);
    plain.file().setDurable(false);
    SqlConnection unjournaled;
    unjournaled.setAlias(QStringLiteral("pmplain"), plain);

    std::printf("table: %lld payment orders; medians of %d runs, ms\n", (long long)a.rows, a.runs);
    std::printf("%-28s %10s %12s %10s %9s\n", "UPDATE of", "journaled", "unjournaled", "SQLite", "/SQLite");
    bool met = true;
    for (const Update& u : kUpdates) {
        std::vector<double> withJournal, without, peer;
        const QString journaledSql = textFor(u, QStringLiteral("\"PM.dbf\""));
        const QString plainSql = textFor(u, QStringLiteral("pmplain"));
        for (int run = 1; run <= a.runs; ++run) {
            withJournal.push_back(timeOnce(journaled, journaledSql, u, run, a.rows));
            without.push_back(timeOnce(unjournaled, plainSql, u, run, a.rows));
            peer.push_back(timeSqliteOnce(db, u, run, a.rows));
        }
        const double ratio = median(withJournal) / median(peer);
        met = met && ratio <= 1.5;
        std::printf("%-28s %10.2f %12.2f %10.2f %9.2f\n", u.name, median(withJournal), median(without), median(peer),
                    ratio);
    }
    sqlite3_close(db);
    std::printf("goal: journaled at most 1.5 times SQLite's: %s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
