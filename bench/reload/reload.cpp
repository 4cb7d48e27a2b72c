// The payment register's load as a user meets it, over a 200,000-row
// PM.dbf, each beside a native table with the index a native store keeps on
// the register's key (account, fund, date):
//   reload.first   the first load of a connection, which reads and checks
//                  every record and makes the look-up by the account (shown
//                  with no goal: the peer reads its index alone)
//   reload.second  its second, from the look-up
//   reload.third   its third
//   reload.saved   a load after the connection saved one of the orders, as
//                  the register saves a changed one (by its record and key)
// Not among bench/run's own; run it as "bench/run reload".
// Usage: bench_reload [rows] [--reps N] [--goal ID=RATIO]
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
#include <functional>
#include <limits>
#include <memory>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    bench::Session session(argc, argv, QStringLiteral("reload: the register's loads beside an indexed native table"));
    const std::int64_t rows = session.count(200000);
    QTemporaryDir tmp;
    const QString path = writeOrdersTable(tmp.path(), rows);
    QElapsedTimer written;
    written.start();
    try {
        // The native table, indexed on the register's key, in a connection
        // of its own.
        SqlConnection nativeConnection(tmp.path());
        QStringList columns, names;
        const DbfFile table = DbfFile::open(path);
        for (const DbfField& f : table.fields()) {
            const QString type = dbfmodule::columnType(f);
            columns.push_back(f.name + QLatin1Char(' ') + type.left(type.indexOf(QLatin1String(" COLLATE"))));
            names.push_back(f.name);
        }
        nativeConnection.execute(QStringLiteral("CREATE TABLE pm (%1)").arg(columns.join(QStringLiteral(", "))));
        nativeConnection.execute(QStringLiteral("INSERT INTO pm (rowid, %1) SELECT rowid, * FROM \"PM.dbf\"")
                                     .arg(names.join(QStringLiteral(", "))));
        nativeConnection.execute(QStringLiteral("CREATE INDEX pm_key ON pm (NLSA, SK, DA)"));
        nativeConnection.reconnect();
        // The folder as the program finds it: written before it starts.
        QThread::msleep(std::uint64_t(std::max<qint64>(0, 2100 - written.elapsed())));

        const QString sql = bench::registerLoadStatement();
        SqlQuery native(nativeConnection, sql.arg(QStringLiteral("pm")));
        std::unique_ptr<SqlConnection> connection;
        std::unique_ptr<SqlQuery> load;
        std::int64_t fileSum = 0, nativeSum = 0;
        // A fresh connection with `loads` loads done.
        const auto loaded = [&](int loads) {
            load.reset();
            connection = std::make_unique<SqlConnection>(tmp.path());
            load = std::make_unique<SqlQuery>(*connection, sql.arg(QStringLiteral("\"PM.dbf\"")));
            for (int k = 0; k < loads; ++k)
                bench::loadAndReadRows(*load);
        };
        // The register saves the first order it loaded, as it saves a
        // changed one: by its record and its number.
        const auto save = [&] {
            load->open();
            const QVariant record = load->rows().value(0, load->rows().fieldIndex(u"RECNO"));
            const QVariant number = load->rows().value(0, load->rows().fieldIndex(u"ND"));
            load->close();
            connection->execute(QStringLiteral("UPDATE \"PM.dbf\" SET S = S WHERE rowid = :r AND ND = :nd"),
                                {{QStringLiteral("r"), record}, {QStringLiteral("nd"), number}});
        };
        const auto measure = [&](const char* id, const char* title, double goal,
                                 const std::function<void()>& before) {
            session.measure(
                QString::fromLatin1(id), QString::fromLatin1(title), goal,
                [&] { return bench::seconds([&] { fileSum = bench::loadAndReadRows(*load); }); },
                [&] { return bench::seconds([&] { nativeSum = bench::loadAndReadRows(native); }); },
                {before, {}});
            if (fileSum != nativeSum)
                session.fail(QStringLiteral("%1: the file and the native table give different rows").arg(id));
        };
        measure("reload.first", "reload: first load (indexed peer)", std::numeric_limits<double>::infinity(),
                [&] { loaded(0); });
        measure("reload.second", "reload: second load (indexed peer)", 1.5, [&] { loaded(1); });
        measure("reload.third", "reload: third load (indexed peer)", 1.5, [&] { loaded(2); });
        // Last: the saves leave the file written in the last moments. One
        // connection, as one register window saves and loads again.
        loaded(2);
        measure("reload.saved", "reload: load after a save (indexed peer)", 1.5, save);
    } catch (const DbfError& e) {
        session.fail(e.message());
    }
    return session.finish();
}
