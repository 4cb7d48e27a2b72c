// Packs a 200,000-row payment orders table with half its rows deleted, beside
// plain copies of the same file in the same run (the goal: a pack takes no
// more than three times a copy). The pack includes everything it does before
// it returns: the new file written, read back and checked, made durable, and
// the swap; the backup of the pack before is deleted in the background, timed
// apart.
// Usage: bench_pack [rows] [runs] [folder]
#include "Median.h"
#include "PaymentOrdersTable.h"
#include "TableBenchArguments.h"

#include "app/service/DatabaseService.h"
#include "app/service/TableRebuild.h"
#include "core/SafeFiles.h"
#include "dbf/DbfFile.h"
#include "layouts/TableLayouts.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The typical orders, half of them deleted, scattered.
void writeTable(const QString& path, std::int64_t rows)
{
    writePaymentOrders(path, rows, [](std::int64_t row, FilledRecord& record) {
        record.set("OP", 1);
        fillTypicalOrder(row, record);
        if ((row * 7919) % 200 < 100)
            record.markDeleted();
    });
}

// What `cp` does: the whole file copied in the kernel, no wait for the disk.
void kernelCopy(const QString& from, const QString& to)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY);
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    while (::copy_file_range(in, nullptr, out, nullptr, std::size_t(1) << 30, 0) > 0) {
    }
    ::close(in);
    ::close(out);
}

double timed(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const TableBenchArguments arguments(argc, argv, 200000, 7);
    const std::int64_t rows = arguments.rows;
    const int runs = arguments.runs;
    const QString& folder = arguments.folder;
    const QString pristine = folder + QStringLiteral("/pristine.dbf");
    const QString table = folder + QStringLiteral("/PM.dbf");
    const QString copy = folder + QStringLiteral("/copy.dbf");
    layouts::createEmptyTable(*layouts::findLayout(u"Zplat1.Dbf"), folder);
    writeTable(pristine, rows);

    const service::RebuildStep step = service::DocumentPackStep(folder, QStringLiteral("PM.dbf"));

    std::vector<double> qtCopy, cpCopy, pack, removal;
    service::RebuildResult result;
    for (int run = 0; run < runs; ++run) {
        kernelCopy(pristine, table);
        ::sync();  // every run starts from the same state of the disk
        QFile::remove(copy);
        qtCopy.push_back(timed([&] { QFile::copy(table, copy); }));
        QFile::remove(copy);
        cpCopy.push_back(timed([&] { kernelCopy(table, copy); }));
        QFile::remove(copy);
        ::sync();
        pack.push_back(timed([&] { result = service::rebuildTable(step); }));
        // From the second run on, the backup of the run before is replaced and
        // deleted on a thread of its own while the program goes on.
        removal.push_back(timed([] { safefiles::waitForRemovals(); }));
    }
    const double mb = double(QFile(pristine).size()) / 1e6;
    const double copyMs = std::min(median(qtCopy), median(cpCopy));
    std::printf("table: %lld rows (%lld live), %.1f MB; medians of %d runs\n", (long long)result.rowsBefore,
                (long long)result.rowsKept, mb, runs);
    std::printf("plain copy, QFile::copy:        %8.1f ms\n", median(qtCopy));
    std::printf("plain copy, copy_file_range:    %8.1f ms\n", median(cpCopy));
    std::printf("pack (build, sync, check, swap): %7.1f ms  (%s)\n", median(pack),
                result.copiedAsStored ? "records copied as stored" : "column by column");
    std::printf("pack / faster copy:              %7.2f  (goal: 3 or less)\n", median(pack) / copyMs);
    std::printf("old backup deleted in the background: %.1f ms after the pack returned\n", median(removal));
    return 0;
}
