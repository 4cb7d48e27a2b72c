// The change of the database folder on a reference set of a real size
// (tens of thousands of banks, payees and accounts, every other dictionary
// twenty times the demo set), timed beside a plain read of the tables whose
// rows it loads.
// Usage: startup [folder]  (a folder already holding the set is reused)
#include "Median.h"
#include "PaymentOrdersTable.h"

#include "app/DatabaseFolder.h"
#include "core/Messages.h"
#include "core/ProgramValues.h"
#include "datamodule/Tdm.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfRecord.h"
#include "dbf/TableFiles.h"
#include "demodb/DemoDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kScale = 20;
constexpr int kBanks = 20000;
constexpr int kPayees = 50000;
constexpr int kAccounts = 20000;

// Messages of the change go nowhere; a missing table would be a fault of
// the set, so it is counted.
class CountingSink : public MessageSink {
public:
    void show(MessageKind, const QString& text, const QString&) override
    {
        ++count;
        std::fprintf(stderr, "message: %s\n", qUtf8Printable(text));
    }
    Answer ask(const QString&, const QString&, bool) override { return Answer::No; }
    int count = 0;
};

QString ndiFile(const QString& folder, const QString& name)
{
    return tablefiles::path(tablefiles::subfolder(folder, QStringLiteral("NDI")), name);
}

// Appends the table's own records again until it holds `scale` times them.
void repeatRows(const QString& path, int scale)
{
    DbfFile file = DbfFile::open(path, DbfFile::Access::ReadWrite);
    file.setDurable(false);
    const std::int64_t count = file.recordCount();
    if (count == 0)
        return;
    std::vector<char> records(std::size_t(count * file.recordLength()));
    file.readRecords(0, count, records.data());
    for (int i = 1; i < scale; ++i)
        file.appendRecords(records.data(), count);
}

void appendRows(const QString& path, std::int64_t rows, const RecordFill& fill)
{
    DbfFile file = DbfFile::open(path, DbfFile::Access::ReadWrite);
    file.setDurable(false);
    appendFilledRecords(file, rows, fill);
}

void writeReferenceSet(const QString& folder)
{
    writeDemoDatabase(folder);
    const QStringList scaled = {"Uor.dbf",    "Budget.dbf",  "Pklvid.dbf", "Klvid.dbf",    "PklvidMb.dbf",
                                "TPklvkmb.dbf", "Kvk_mb.dbf", "Klfin.dbf",  "Kldoh.dbf",    "Klbud_mf.dbf",
                                "Klstt.dbf",  "Bnp.dbf",     "Rsk.dbf",    "AccDistr.dbf", "AccDisKr.dbf"};
    for (const QString& name : scaled)
        repeatRows(ndiFile(folder, name), kScale);
    appendRows(ndiFile(folder, QStringLiteral("Bnk.dbf")), kBanks, [](std::int64_t row, FilledRecord& record) {
        const int r = int(row);
        record.set("MFO", 300000 + r);
        record.set("NAZ", QStringLiteral("АТ \"Банк %1\" відділення в місті Київ").arg(r));
        record.set("NCKS", QString::number(1000 + r % 9000));
    });
    appendRows(ndiFile(folder, QStringLiteral("Otrim.dbf")), kPayees, [](std::int64_t row, FilledRecord& record) {
        const int r = int(row);
        record.set("MFOP", 300000 + r % kBanks);
        record.set("SCEP", QStringLiteral("UA%1").arg(r, 27, 10, QLatin1Char('0')));
        record.set("KOKPO", QString::number(10000000 + r));
        const QString name = QStringLiteral("ТОВ \"Постачальник медичного обладнання %1\"").arg(r);
        record.set("POLUT", name);
        record.set("NAME", name);
    });
    appendRows(ndiFile(folder, QStringLiteral("Accounts.dbf")), kAccounts, [](std::int64_t row, FilledRecord& record) {
        const int r = int(row);
        record.set("SK", 1 + r % 2);
        record.set("ACCOUNT", QStringLiteral("UA%1").arg(r, 27, 10, QLatin1Char('0')));
        record.set("NAZ", QStringLiteral("Рахунок установи %1").arg(r));
        record.set("KPK", 2301010 + r % 100);
    });
}

// The tables whose rows the change reads (Accounts.dbf is only opened).
const QStringList& loadedTables()
{
    static const QStringList names = {"Uor.dbf",      "Bnk.dbf",      "Budget.dbf", "Pklvid.dbf", "Klvid.dbf",
                                      "PklvidMb.dbf", "TPklvkmb.dbf", "Kvk_mb.dbf", "Klfin.dbf",  "Kldoh.dbf",
                                      "Klbud_mf.dbf", "Klstt.dbf",    "Bnp.dbf",    "Rsk.dbf"};
    return names;
}

// Each of them read once as plain bytes.
qint64 rawRead(const QString& folder, qint64& bytes)
{
    const QStringList& loaded = loadedTables();
    qint64 check = 0;
    bytes = 0;
    std::vector<char> buffer(1 << 20);
    for (const QString& name : loaded) {
        QFile file(ndiFile(folder, name));
        file.open(QIODevice::ReadOnly);
        qint64 n = 0;
        while ((n = file.read(buffer.data(), qint64(buffer.size()))) > 0) {
            bytes += n;
            check += buffer[std::size_t(n - 1)];
        }
    }
    return check;
}

// Each of them decoded field by field with the dBase engine, without SQL
// and without memory tables.
qint64 decodeAll(const QString& folder)
{
    qint64 check = 0;
    QString text;
    std::int64_t units = 0;
    for (const QString& name : loadedTables()) {
        const DbfFile file = DbfFile::open(ndiFile(folder, name));
        std::vector<char> records(std::size_t(file.recordCount() * file.recordLength()));
        file.readRecords(0, file.recordCount(), records.data());
        for (std::int64_t r = 0; r < file.recordCount(); ++r) {
            const char* record = records.data() + r * file.recordLength();
            for (const DbfField& field : file.fields()) {
                if (field.type == DbfType::Character)
                    check += dbfvalue::readTextView(field, record, file.codec(), text).size();
                else if (field.isNumeric() && dbfvalue::readNumber(field, record, units))
                    check += units;
            }
        }
    }
    return check;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString folder = argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath() : tmp.path();
    if (!QFile::exists(ndiFile(folder, QStringLiteral("Otrim.dbf"))))
        writeReferenceSet(folder);
    // The stored budget is the demo's state budget: its programmes load too.

    CountingSink sink;
    setMessageSink(&sink);
    createDataModule();
    DatabaseFolder databaseFolder(folder);
    if (!databaseFolder.change(folder))  // warms the page cache, stamps once
        return 1;

    const int runs = 25;
    std::vector<double> change;
    std::vector<double> raw;
    std::vector<double> decode;
    qint64 bytes = 0;
    qint64 check = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        check += rawRead(folder, bytes);
        raw.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        check += decodeAll(folder);
        decode.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        databaseFolder.change(folder);
        change.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const Tdm& d = dm();
    std::printf("reference set: %d banks, %d payees, %d accounts, %d economic codes, %d budgets (%.1f MB read)\n",
                d.dxMemR_ZPB.rowCount(), kPayees + 5, int(kAccounts + 7), d.dxMemR_ZPK.rowCount(),
                d.dxMemR_ZPBudg.rowCount(), double(bytes) / 1e6);
    // Other work on the machine only slows a run: the fastest runs are the
    // steadiest measure, the medians are shown beside them.
    const auto fastest = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    std::printf("%d runs each                   median    fastest\n", runs);
    std::printf("raw read of the loaded tables: %8.2f ms %8.2f ms (check %lld)\n", median(raw), fastest(raw),
                static_cast<long long>(check));
    std::printf("decode of the same tables:     %8.2f ms %8.2f ms\n", median(decode), fastest(decode));
    std::printf("folder change:                 %8.2f ms %8.2f ms\n", median(change), fastest(change));
    std::printf("folder change / raw read: %.2f of the medians, %.2f of the fastest (goal: at most 5); "
                "/ decode: %.2f; messages shown: %d\n",
                median(change) / median(raw), fastest(change) / fastest(raw), median(change) / median(decode),
                sink.count);
    destroyDataModule();
    setMessageSink(nullptr);
    return 0;
}
