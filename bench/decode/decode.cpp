// Every field of every record of a fully filled payment orders table, read
// into the values the program uses (the memory tables' QString, qlonglong,
// double and QDate), beside shapelib's dBase reader reading every field of
// the same bytes as it hands fields out (text as its own trimmed copy,
// numbers and dates as integers and doubles):
//   decode        beside shapelib over the table's bytes in memory, through
//                 its file hooks: the reader's own work, whatever a system
//                 call costs on the machine. Goal: at most half its time;
//   decode.file   beside shapelib over the file, which seeks and reads for
//                 every record: its time moves with the machine's price of
//                 a system call. Shown, no goal;
//   decode.views  the program's decode when it makes no values, only views
//                 of a scratch buffer, beside the same. Shown, no goal.
// Every value of every record the program reads is set beside the one
// shapelib reads, from memory and from the file; a difference fails the
// benchmark. Its ratio moves with what else runs on the host: 11 pairs are
// timed by default.
// Usage: bench_decode [rows] [--reps N] [--goal decode=RATIO]
#include "Bench.h"
#include "PaymentOrdersTable.h"
#include "Workloads.h"

#include "dbf/DbfRecord.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <limits>

#ifdef TORVENIX_HAVE_SHAPELIB
#include "ShapelibPeer.h"
#endif

namespace {

#ifdef TORVENIX_HAVE_SHAPELIB
// Every field decoded without making a value of it.
std::int64_t decodeIntoViews(const QString& path)
{
    QString scratch;
    std::int64_t sum = 0;
    bench::forEveryField(path, [&](const DbfField& field, const char* record, TextCodec codec) {
        std::int64_t units = 0;
        if (field.type == DbfType::Character)
            sum += dbfvalue::readTextView(field, record, codec, scratch).size();
        else if (field.isNumeric() && dbfvalue::readNumber(field, record, units))
            sum += units;
        else if (field.type == DbfType::Date)
            sum += dbfvalue::readDay(field, record);
    });
    return sum;
}
#endif

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    bench::Session session(argc, argv, QStringLiteral("decode: every field of a payment orders table"), 11);
    const std::int64_t rows = session.count(200000);
    QTemporaryDir tmp;
    const QString path = writeOrdersTable(tmp.path(), rows);

#ifdef TORVENIX_HAVE_SHAPELIB
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    file.close();
    const QString orders = bench::thousands(rows);
    const auto program = [&] { return bench::timed([&] { bench::decodeEveryField(path); }); };
    const auto inMemory = [&] {
        return bench::timed([&] { bench::ShapelibTable::openMemory(bytes).sumEveryField(); });
    };
    const auto fromFile = [&] { return bench::timed([&] { bench::ShapelibTable::openFile(path).sumEveryField(); }); };
    const bench::Session::Preparation cold{{}, [&] { bench::evictFromCache({path}); }};
    session.measure(QStringLiteral("decode"), QStringLiteral("decode: every field, %1 orders").arg(orders), 0.5,
                    program, inMemory, cold);
    session.measure(QStringLiteral("decode.file"), QStringLiteral("  the same, shapelib reading the file"),
                    std::numeric_limits<double>::infinity(), program, fromFile, cold);
    // Where the time goes: the same fields decoded into views of a scratch
    // buffer, numbers in units and dates as day numbers, no value made.
    session.measure(
        QStringLiteral("decode.views"), QStringLiteral("  the same into views, no values made"),
        std::numeric_limits<double>::infinity(), [&] { return bench::timed([&] { decodeIntoViews(path); }); },
        inMemory);

    const bench::ResultRows mine = bench::decodedRows(path, bench::LeadingBlanks::Dropped);
    const std::pair<const char*, bench::ResultRows> peers[] = {
        {"from memory", bench::ShapelibTable::openMemory(bytes).rows()},
        {"from the file", bench::ShapelibTable::openFile(path).rows()},
    };
    for (const auto& [how, theirs] : peers) {
        const QString difference = mine.difference(theirs, bench::ResultRows::Order::Kept);
        if (!difference.isEmpty())
            session.fail(QStringLiteral("the program and shapelib reading %1 read different values: %2")
                             .arg(QLatin1String(how), difference));
    }
    std::printf("every value of %s compared with shapelib's\n", qUtf8Printable(mine.size()));
#else
    session.fail(QStringLiteral("the peer, shapelib, is not installed (libshp-dev: scripts/install-deps.sh bench)"));
#endif
    return session.finish();
}
