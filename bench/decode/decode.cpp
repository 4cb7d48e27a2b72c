// Every field of every record of a fully filled payment orders table, read
// into the values the program uses (the memory tables' QString, qlonglong,
// double and QDate), beside shapelib's dBase reader reading every field of
// the same file as it hands fields out (text as its own trimmed copy, numbers
// and dates as integers and doubles). A second row, without a goal, shows
// the same decode when it makes no values, only views of a scratch buffer.
// Goal: the program at least three times as fast. Its ratio moves with what
// else runs on the host: 11 pairs are timed by default.
// Usage: bench_decode [rows] [--reps N] [--goal decode=RATIO]
#include "Bench.h"
#include "PaymentOrdersTable.h"
#include "Workloads.h"

#include "dbf/DbfRecord.h"


#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#ifdef TORVENIX_HAVE_SHAPELIB
#include <shapefil.h>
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

bench::ValueSums decodeWithShapelib(const QString& path)
{
    bench::ValueSums sums;
    DBFHandle dbf = DBFOpen(QFile::encodeName(path).constData(), "rb");
    if (!dbf)
        return sums;
    const int fields = DBFGetFieldCount(dbf);
    std::vector<DBFFieldType> types;
    for (int f = 0; f < fields; ++f)
        types.push_back(DBFGetFieldInfo(dbf, f, nullptr, nullptr, nullptr));
    const int records = DBFGetRecordCount(dbf);
    for (int r = 0; r < records; ++r) {
        for (int f = 0; f < fields; ++f) {
            switch (types[std::size_t(f)]) {
            case FTString:  // the reader's own trimmed copy, valid until its next call
                sums.text += std::int64_t(std::strlen(DBFReadStringAttribute(dbf, r, f)));
                break;
            case FTInteger:
                sums.integers += DBFReadIntegerAttribute(dbf, r, f);
                break;
            case FTDouble:
                sums.reals += DBFReadDoubleAttribute(dbf, r, f);
                break;
            case FTDate:
                sums.dates += DBFReadIntegerAttribute(dbf, r, f) > 0 ? 1 : 0;
                break;
            case FTLogical: {
                const char* logical = DBFReadLogicalAttribute(dbf, r, f);
                sums.integers += logical && *logical == 'T';
                break;
            }
            default:
                break;
            }
        }
    }
    DBFClose(dbf);
    return sums;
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
    bench::ValueSums program, peer;
    session.measure(
        QStringLiteral("decode"), QStringLiteral("decode: every field, %1 orders").arg(bench::thousands(rows)), 1.0 / 3,
        [&] { return bench::seconds([&] { program = bench::decodeEveryField(path); }); },
        [&] { return bench::seconds([&] { peer = decodeWithShapelib(path); }); },
        {{}, [&] { bench::evictFromCache({path}); }});
    if (program.integers != peer.integers || std::fabs(program.reals - peer.reals) > 1e-6 * std::fabs(peer.reals)
        || program.dates != peer.dates)
        session.fail(QStringLiteral("the two readers read different numbers"));
    // Where the time goes: the same fields decoded into views of a scratch
    // buffer, numbers in units and dates as day numbers, no value made.
    session.measure(
        QStringLiteral("decode.views"), QStringLiteral("  the same into views, no values made"),
        std::numeric_limits<double>::infinity(), [&] { return bench::seconds([&] { decodeIntoViews(path); }); },
        [&] { return bench::seconds([&] { peer = decodeWithShapelib(path); }); });
#else
    session.fail(QStringLiteral("the peer, shapelib, is not installed (libshp-dev: scripts/install-deps.sh bench)"));
#endif
    return session.finish();
}
