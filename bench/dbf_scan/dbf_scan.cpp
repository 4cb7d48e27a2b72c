// Reads and decodes every field of every record of a 200,000-row table with
// the payment orders' layout, beside a plain sequential read of the same file.
// Usage: dbf_scan [rows] [folder]  (a PM.dbf already in the folder is reused)
#include "PaymentOrdersTable.h"

#include "dbf/DbfFile.h"
#include "dbf/DbfRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const std::int64_t rows = argc > 1 ? std::atoll(argv[1]) : 200000;
    QTemporaryDir tmp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    const QString path = folder + QStringLiteral("/PM.dbf");

    if (!QFile::exists(path))
        writePaymentOrders(path, rows, fillTypicalOrder);
    const double megabytes = double(QFile(path).size()) / 1e6;

    auto rawRead = [&]() {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        std::vector<char> buf(1 << 20);
        std::int64_t sum = 0;
        while (true) {
            const qint64 n = file.read(buf.data(), qint64(buf.size()));
            if (n <= 0)
                break;
            sum += buf[std::size_t(n - 1)];
        }
        return sum;
    };
    auto decodeAll = [&]() {
        DbfFile f = DbfFile::open(path);
        const int chunk = 128;  // a buffer that stays in the cache
        std::vector<char> buf(std::size_t(chunk * f.recordLength()));
        QString text;
        std::int64_t units = 0;
        std::int64_t checksum = 0;
        for (std::int64_t first = 0; first < f.recordCount(); first += chunk) {
            const std::int64_t count = std::min<std::int64_t>(chunk, f.recordCount() - first);
            f.readRecords(first, count, buf.data());
            for (std::int64_t k = 0; k < count; ++k) {
                const char* rec = buf.data() + k * f.recordLength();
                for (const DbfField& field : f.fields()) {
                    switch (field.type) {
                    case DbfType::Character:
                        checksum += dbfvalue::readTextView(field, rec, f.codec(), text).size();
                        break;
                    case DbfType::Numeric:
                    case DbfType::Float:
                        if (dbfvalue::readNumber(field, rec, units))
                            checksum += units;
                        break;
                    case DbfType::Date:
                        checksum += dbfvalue::readDate(field, rec).toJulianDay();
                        break;
                    default:
                        break;
                    }
                }
            }
        }
        return checksum;
    };

    // Warm the page cache, then time each pass several times, interleaved,
    // and keep the fastest of each: other work on the machine only slows.
    rawRead();
    const int runs = 7;
    double rawSeconds = 1e9;
    double decodeSeconds = 1e9;
    std::int64_t rawCheck = 0;
    std::int64_t checksum = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        rawCheck = rawRead();
        rawSeconds = std::min(rawSeconds, double(t.nsecsElapsed()) / 1e9);
        t.restart();
        checksum = decodeAll();
        decodeSeconds = std::min(decodeSeconds, double(t.nsecsElapsed()) / 1e9);
    }
    std::printf("rows %lld, file %.1f MB (checks %lld %lld)\n", (long long)rows, megabytes, (long long)rawCheck,
                (long long)checksum);
    std::printf("fastest of %d runs each\n", runs);
    std::printf("raw read:    %8.3f s  %10.0f MB/s\n", rawSeconds, megabytes / rawSeconds);
    std::printf("decode all:  %8.3f s  %10.0f MB/s  %12.0f rows/s\n", decodeSeconds, megabytes / decodeSeconds,
                double(rows) / decodeSeconds);
    std::printf("decode rate is %.2f of the raw read rate (goal: at least 0.25)\n", rawSeconds / decodeSeconds);
    return 0;
}
