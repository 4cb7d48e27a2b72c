// The pack of a 200,000-row payment orders table with half its rows deleted
// (the new file written, read back and checked, made durable, and put in
// the table's place), beside a durable write of the same output: the packed
// file's bytes written to a new file and synced, as the pack syncs its copy.
// Every pair starts from the same table with nothing waiting for the disk.
// Goal: the pack takes at most 1.3 times the durable write.
// Usage: bench_pack [rows] [--reps N] [--goal pack=RATIO]
#include "Bench.h"
#include "PaymentOrdersTable.h"

#include "app/service/DatabaseService.h"
#include "app/service/TableRebuild.h"
#include "core/SafeFiles.h"
#include "dbf/DbfError.h"
#include "layouts/TableLayouts.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The orders, half of them deleted, scattered.
void writeTable(const QString& path, std::int64_t rows)
{
    writePaymentOrders(path, rows, [](std::int64_t row, FilledRecord& record) {
        fillOrder(row, record);
        if ((row * 7919) % 200 < 100)
            record.markDeleted();
    });
}

// The whole file copied in the kernel, then on the disk.
void copyDurably(const QString& from, const QString& to)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY);
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    while (::copy_file_range(in, nullptr, out, nullptr, std::size_t(1) << 30, 0) > 0) {
    }
    ::fsync(out);
    ::close(in);
    ::close(out);
}

// What the peer does: the bytes written to a new file, synced, closed.
void writeDurably(const QByteArray& bytes, const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (qint64 done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, std::size_t(bytes.size() - done), done);
        if (n <= 0)
            break;
        done += n;
    }
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    bench::Session session(argc, argv, QStringLiteral("pack: a table without its deleted rows"));
    const std::int64_t rows = session.count(200000);
    QTemporaryDir tmp;
    const QString folder = tmp.path();
    const QString pristine = tmp.filePath(QStringLiteral("pristine.dbf"));
    const QString table = tmp.filePath(QStringLiteral("PM.dbf"));
    const QString peerFile = tmp.filePath(QStringLiteral("peer.dbf"));
    layouts::createEmptyTable(*layouts::findLayout(u"Zplat1.Dbf"), folder);
    writeTable(pristine, rows);

    try {
        // The output the peer writes: what one pack makes of the table.
        copyDurably(pristine, table);
        const service::RebuildStep step = service::DocumentPackStep(folder, QStringLiteral("PM.dbf"));
        const service::RebuildResult once = service::rebuildTable(step);
        QFile packed(table);
        packed.open(QIODevice::ReadOnly);
        const QByteArray output = packed.readAll();
        packed.close();
        std::printf("%lld rows (%lld live), %.1f MB; the packed file %.1f MB\n", static_cast<long long>(once.rowsBefore),
                    static_cast<long long>(once.rowsKept), double(QFileInfo(pristine).size()) / 1e6,
                    double(output.size()) / 1e6);

        service::RebuildResult result;
        std::vector<double> removal;
        session.measure(
            QStringLiteral("pack"), QStringLiteral("pack, %1 orders, half deleted").arg(bench::thousands(rows)), 1.3,
            [&] {
                const double seconds = bench::seconds([&] { result = service::rebuildTable(step); });
                // The backup of the pack before is deleted in the background
                // once the pack returned: it is not the pack's time, and the
                // peer is not to share the disk with it (nor with the freed
                // blocks the file system hands back to the disk).
                removal.push_back(bench::seconds([] { safefiles::waitForRemovals(); }));
                ::sync();
                return seconds;
            },
            [&] { return bench::seconds([&] { writeDurably(output, peerFile); }); },
            {[&] {
                 // The same table each time, nothing left for the disk to do.
                 safefiles::waitForRemovals();
                 QFile::remove(peerFile);
                 copyDurably(pristine, table);
                 ::sync();
             },
             [&] { bench::evictFromCache({table}); }});
        std::printf("the old backup deleted in the background: %.1f ms after the pack returned\n",
                    bench::median(removal) * 1e3);
        if (result.rowsKept != once.rowsKept || QFileInfo(table).size() != output.size())
            session.fail(QStringLiteral("the packs differ"));
    } catch (const DbfError& e) {
        session.fail(e.message());
    }
    safefiles::waitForRemovals();
    return session.finish();
}
