// Each benchmark sets the program's result beside its peer's; a difference
// in any value must fail it. Here each benchmark's own comparison runs on a
// small result of its own kind, once as it comes and once with one change
// to the program's side: a text of the same length, a text without the
// blanks it begins with, a date, a code, a sum, a row missing, a row too
// many, a column missing. The timed loops never run.
#include "CodeGroups.h"
#include "JournalPeer.h"
#include "LeanDecoder.h"
#include "NativeReplay.h"
#include "Outcome.h"
#include "PackedByPeer.h"
#include "PaymentOrdersTable.h"
#include "PrintByHand.h"
#include "ResultRows.h"
#include "Workloads.h"
#ifdef TORVENIX_HAVE_SHAPELIB
#include "ShapelibPeer.h"
#endif
#ifdef TORVENIX_HAVE_XLSXWRITER
#include "WorkbookCells.h"
#include "WorkbookPair.h"
#endif

#include "support/TestSupport.h"
#include "support/WidgetSupport.h"

#include "app/service/DatabaseService.h"
#include "app/service/TableRebuild.h"
#include "core/tables/WorkTables.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfRecord.h"
#include "dbf/FileDescriptor.h"
#include "layouts/TableLayouts.h"
#include "print/payments/PaymentRegisterPrint.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>

namespace {

using bench::ResultRows;
using Order = ResultRows::Order;

enum class Change { None, Text, LeadingBlanks, Date, Code, Sum, MissingRow, ExtraRow, MissingColumn };

struct ChangeCase {
    Change change;
    const char* name;
};

const ChangeCase kChanges[] = {
    {Change::Text, "a text of the same length"},
    {Change::LeadingBlanks, "a text without the blanks it begins with"},
    {Change::Date, "a date"},
    {Change::Code, "a code"},
    {Change::Sum, "a sum"},
    {Change::MissingRow, "a row missing"},
    {Change::ExtraRow, "a row too many"},
    {Change::MissingColumn, "a column missing"},
};

// The first column (of `among` when given) whose value in the first row
// holds one of `types`, or -1.
int columnHolding(const MemTable& table, std::initializer_list<QMetaType::Type> types, const QStringList& among)
{
    for (int c = 0; table.rowCount() > 0 && c < table.fieldCount(); ++c) {
        if (!among.isEmpty() && !among.contains(table.fieldName(c), Qt::CaseInsensitive))
            continue;
        const QVariant v = table.value(0, c);
        if (std::find(types.begin(), types.end(), v.typeId()) != types.end()
            && (v.typeId() != QMetaType::QString || !v.toString().isEmpty()))
            return c;
    }
    return -1;
}

// Makes the change in the table's first row (or in its rows or columns), a
// value changed in one of the columns `among` when given (those the result
// shows); false when the table has no value of that kind.
bool changeTable(MemTable& table, Change change, const QStringList& among = {})
{
    const auto changeValue = [&table, &among](std::initializer_list<QMetaType::Type> types,
                                              const std::function<QVariant(const QVariant&)>& changed) {
        const int c = columnHolding(table, types, among);
        if (c < 0)
            return false;
        table.setValue(0, c, changed(table.value(0, c)));
        return true;
    };
    switch (change) {
    case Change::None:
        return true;
    case Change::Text:
        return changeValue({QMetaType::QString}, [](const QVariant& v) {
            QString text = v.toString();
            text.back() = text.back() == u'0' ? u'1' : u'0';
            return QVariant(text);
        });
    case Change::LeadingBlanks: {
        // The first text that begins with a blank, as a reader that drops
        // them would give it.
        for (int c = 0; table.rowCount() > 0 && c < table.fieldCount(); ++c) {
            const QVariant v = table.value(0, c);
            if (v.typeId() != QMetaType::QString || !v.toString().startsWith(QLatin1Char(' '))
                || v.toString().trimmed().isEmpty()
                || (!among.isEmpty() && !among.contains(table.fieldName(c), Qt::CaseInsensitive)))
                continue;
            table.setValue(0, c, v.toString().trimmed());
            return true;
        }
        return false;
    }
    case Change::Date:
        return changeValue({QMetaType::QDate}, [](const QVariant& v) { return QVariant(v.toDate().addDays(1)); });
    case Change::Code:
        return changeValue({QMetaType::LongLong, QMetaType::Int},
                           [](const QVariant& v) { return QVariant(v.toLongLong() + 1); });
    case Change::Sum:
        return changeValue({QMetaType::Double}, [](const QVariant& v) { return QVariant(v.toDouble() + 0.01); });
    case Change::MissingRow:
        table.removeRow(0);
        return true;
    case Change::ExtraRow: {
        MemRow copy;
        for (int c = 0; c < table.fieldCount(); ++c)
            copy << table.value(0, c);
        table.appendRow(copy);
        return true;
    }
    case Change::MissingColumn: {
        MemFields fields = table.fields();
        fields.removeLast();
        std::vector<MemRow> rows;
        for (int r = 0; r < table.rowCount(); ++r) {
            MemRow row;
            for (int c = 0; c < fields.size(); ++c)
                row << table.value(r, c);
            rows.push_back(row);
        }
        table.assign(fields, std::move(rows));
        return true;
    }
    }
    return false;
}

// The rows of a data set handed to a print or a workbook (its fieldNames(),
// rowCount() and value(row, field)), those of `columns` alone when given,
// into a memory table to change.
template <class Rows>
void fillTable(MemTable& table, const Rows& rows, QStringList columns = {})
{
    if (columns.isEmpty())
        columns = rows.fieldNames();
    MemFields fields;
    for (const QString& name : columns)
        fields.push_back(MemField{name});
    std::vector<MemRow> values;
    for (int r = 0; r < rows.rowCount(); ++r) {
        MemRow row;
        for (const QString& name : columns)
            row << rows.value(r, int(rows.fieldNames().indexOf(name)));
        values.push_back(row);
    }
    table.assign(fields, std::move(values));
}

// The table at `path` read as the program reads it.
void readTable(const QString& path, MemTable& rows)
{
    SqlConnection connection(QFileInfo(path).absolutePath());
    SqlQuery query(connection, QStringLiteral("SELECT * FROM \"%1\"").arg(QFileInfo(path).fileName()));
    query.open();
    rows.copyFrom(query.rows());
}

// Makes the change in a dBase table: its rows read, changed and written
// back, a column missing left out of the file. Without a change the rows
// are written back as they were read.
bool changeFile(const QString& path, Change change)
{
    MemTable rows;
    readTable(path, rows);
    if (!changeTable(rows, change))
        return false;
    DbfFieldDefs defs;
    std::uint8_t mark = 0;
    {
        const DbfFile file = DbfFile::open(path);
        mark = file.header().codePageMark;
        for (const DbfField& f : file.fields()) {
            if (rows.fieldIndex(f.name) >= 0)
                defs.push_back({f.name, f.type, f.length, f.decimals});
        }
    }
    QFile::remove(path);
    DbfFile file = DbfFile::create(path, defs, mark);
    for (int r = 0; r < rows.rowCount(); ++r) {
        QByteArray record = dbfvalue::blankRecord(file.fields(), file.recordLength());
        for (const DbfField& f : file.fields())
            dbfvalue::writeValue(f, record.data(), rows.value(r, rows.fieldIndex(f.name)), file.codec());
        file.appendRecord(record.constData());
    }
    return true;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A benchmark's comparison run on a fresh small result, with the change
// made to the program's side: each difference it reports (one for each
// result it compares); nullopt when the result has no value of that kind.
using Comparison = std::function<std::optional<QStringList>(Change change, const QString& folder)>;

// Every value decoded by the program beside the floor's and shapelib's,
// reading from memory and from the file.
std::optional<QStringList> decodeComparison(Change change, const QString& folder)
{
    const QString path = folder + QStringLiteral("/PM.dbf");
    writePaymentOrders(path, 30, fillOrder);
    QDir().mkpath(folder + QStringLiteral("/program"));
    const QString programPath = folder + QStringLiteral("/program/PM.dbf");
    QFile::copy(path, programPath);
    if (!changeFile(programPath, change))
        return std::nullopt;
    const ResultRows mine = bench::decodedRows(programPath);
    bench::LeanDecoder floor(path);
    floor.decode();
    QStringList differences{mine.difference(floor.rows(), Order::Kept)};
#ifdef TORVENIX_HAVE_SHAPELIB
    const QByteArray bytes = bytesOf(path);
    differences << mine.difference(bench::ShapelibTable::openMemory(bytes).rows(), Order::Kept)
                << mine.difference(bench::ShapelibTable::openFile(path).rows(), Order::Kept);
#endif
    return differences;
}

// The program's statements over PM.dbf beside the same over a native table,
// and the digest a fresh process answers with.
std::optional<QStringList> sqlComparison(Change change, const QString& folder)
{
    const QString path = folder + QStringLiteral("/PM.dbf");
    writePaymentOrders(path, 400, fillOrder);
    SqlConnection connection(folder);
    bench::copyToNativeTable(connection, path, QStringLiteral("pm_native"));
    const std::pair<QString, Order> statements[] = {
        {bench::registerLoadStatement(), Order::Any},
        {QStringLiteral("SELECT KEKV, SUM(S) AS S, COUNT(*) AS N FROM %1 GROUP BY KEKV"), Order::Any},
        {QStringLiteral("SELECT ND, DA, POLUT, NLSK, S FROM %1\n"
                        "WHERE DA BETWEEN :stDA AND :finDA AND SK = :cbSK ORDER BY POLUT, ND"),
         Order::Kept},
    };
    QStringList differences;
    for (const auto& [sql, order] : statements) {
        SqlQuery onFile(connection, sql.arg(QStringLiteral("\"PM.dbf\"")));
        SqlQuery native(connection, sql.arg(QStringLiteral("pm_native")));
        MemTable mine, theirs;
        bench::loadAndReadRows(onFile, mine);
        bench::loadAndReadRows(native, theirs);
        EXPECT_GT(mine.rowCount(), 0) << qPrintable(sql);
        if (!changeTable(mine, change))
            continue;
        differences << ResultRows::of(mine).difference(ResultRows::of(theirs), order);
        const bool digestsDiffer = ResultRows::of(mine).digest(order) != ResultRows::of(theirs).digest(order);
        differences << (digestsDiffer ? QStringLiteral("the digests differ") : QString());
    }
    if (differences.isEmpty())
        return std::nullopt;
    return differences;
}

// The code groups' work table beside the native table the same statement
// filled.
std::optional<QStringList> codeGroupsComparison(Change change, const QString& folder)
{
    QDir().mkpath(folder + QStringLiteral("/NDI"));
    layouts::createEmptyTable(*layouts::findLayout(u"ZKpk.Dbf"), folder + QStringLiteral("/NDI"));
    {
        DbfFile source = DbfFile::create(folder + QStringLiteral("/Zv.dbf"),
                                         {{QStringLiteral("KPK"), DbfType::Numeric, 7, 0},
                                          {QStringLiteral("KFK"), DbfType::Numeric, 5, 0},
                                          {QStringLiteral("SK"), DbfType::Numeric, 2, 0}},
                                         0x65);
        appendFilledRecords(source, 40, [](std::int64_t row, FilledRecord& record) {
            record.set("KPK", qlonglong(2301000 + (row % 7) * 1010));
            record.set("KFK", qlonglong(70201 + row % 3));
            record.set("SK", row % 2 ? 11 : 12);
        });
    }
    const QString sql = bench::codegroups::statement(QStringLiteral("Zv.dbf"));
    bench::NativeReplay native(folder, {sql});
    native.runOne(sql);
    SqlConnection db(folder);
    db.setScratchTables(IsWorkTable);
    bench::codegroups::run(db, folder, sql, false);
    MemTable mine;
    bench::codegroups::readWorkTable(db, mine);
    EXPECT_GT(mine.rowCount(), 1);
    if (!changeTable(mine, change))
        return std::nullopt;
    return QStringList{ResultRows::of(mine).difference(native.tableRows(bench::codegroups::workTable()), Order::Kept)};
}

// The packed table beside the one the peer made from the table's bytes.
std::optional<QStringList> packComparison(Change change, const QString& folder)
{
    layouts::createEmptyTable(*layouts::findLayout(u"Zplat1.Dbf"), folder);
    const QString table = folder + QStringLiteral("/PM.dbf");
    writePaymentOrders(table, 40, [](std::int64_t row, FilledRecord& record) {
        fillOrder(row, record);
        if (row % 3 == 1)
            record.markDeleted();
    });
    const QString peer = folder + QStringLiteral("/peer.dbf");
    {
        QFile in(table), out(peer);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        packByPeer(in.handle(), out.handle());
    }
    service::rebuildTable(service::DocumentPackStep(folder, QStringLiteral("PM.dbf")));
    if (!changeFile(table, change))
        return std::nullopt;
    return QStringList{bench::decodedRows(table).difference(bench::decodedRows(peer), Order::Kept)};
}

// The program's table beside SQLite's copy of it.
std::optional<QStringList> journalComparison(Change change, const QString& folder)
{
    writePaymentOrders(folder + QStringLiteral("/PM.dbf"), 30, fillOrder);
    sqlite3* db = bench::copyToSqlite(folder, folder + QStringLiteral("/pm.sqlite"));
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closed(db, sqlite3_close);
    MemTable mine;
    readTable(folder + QStringLiteral("/PM.dbf"), mine);
    if (!changeTable(mine, change))
        return std::nullopt;
    return QStringList{ResultRows::of(mine).difference(bench::sqliteRows(db), Order::Kept)};
}

// An action's outcome beside its peer's: the rows of a statement the
// program's engine ran (traced, its file changed after the native copy was
// made), and the same rows read into a buffer without the engine.
std::optional<QStringList> regionComparison(Change change, const QString& folder)
{
    const QString path = folder + QStringLiteral("/PM.dbf");
    writePaymentOrders(path, 30, fillOrder);
    const QString sql = QStringLiteral("SELECT * FROM \"PM.dbf\" ORDER BY KEKV, rowid");
    QStringList differences;

    // Read without the engine.
    {
        bench::NativeReplay::Options options;
        options.readsFrom = 0;
        bench::NativeReplay native(folder, {sql}, options);
        native.run();
        bench::Outcome mine, theirs;
        theirs.statements = native.results();
        SqlConnection connection(folder);
        SqlQuery query(connection, sql);
        query.open();
        MemTable buffer;
        buffer.copyFrom(query.rows());
        if (!changeTable(buffer, change))
            return std::nullopt;
        mine.loaded.push_back(ResultRows::of(buffer));
        differences << bench::disagreement(mine, theirs, native);
    }
    // Run by the engine.
    bench::NativeReplay native(folder, {sql}, {});
    native.run();
    if (!changeFile(path, change))
        return std::nullopt;
    SqlConnection connection(folder);
    bench::Outcome mine, theirs;
    {
        bench::StatementTrace trace(connection);
        SqlQuery query(connection, sql);
        query.open();
        mine.traced = trace.statements();
        mine.statements = trace.results();
    }
    theirs.statements = native.results();
    differences << bench::disagreement(mine, theirs, native);
    return differences;
}

#ifdef TORVENIX_HAVE_XLSXWRITER
// The kit's workbook beside libxlsxwriter's, the kit handed the rows with
// the change.
std::optional<QStringList> spreadsheetComparison(Change change, const QString& folder)
{
    bench::SilentUi ui;
    setExcelKitUi(&ui);
    const int n = 6;
    const ExcelRowTable rows = bench::registerRows(n);
    bench::runXlsxWriter(rows, folder + QStringLiteral("/xlsxwriter.xlsx"));
    // The columns the sheet shows, changed, handed to the kit.
    MemTable table;
    fillTable(table, rows, bench::registerColumns());
    const bool changed = changeTable(table, change);
    ExcelRowTable mine;
    QStringList names;
    for (int c = 0; c < table.fieldCount(); ++c)
        names << table.fieldName(c);
    mine.setFields(names);
    for (int r = 0; r < table.rowCount(); ++r)
        mine.appendRow(table.row(r));
    const bench::KitExport kit = bench::runKit(mine, folder);
    setExcelKitUi(nullptr);
    if (!changed)
        return std::nullopt;
    EXPECT_FALSE(kit.workbook.isEmpty());
    return QStringList{bench::workbookRows(kit.workbook)
                           .difference(bench::workbookRows(folder + QStringLiteral("/xlsxwriter.xlsx")), Order::Kept)};
}
#endif

// The engine's register beside the one printed by hand, the engine handed
// the orders with the change.
std::optional<QStringList> printComparison(Change change, const QString& folder)
{
    // A page shows no text with the blanks it begins with.
    if (change == Change::LeadingBlanks)
        return std::nullopt;
    testsupport::app();
    const TableDataSet orders = bench::makeOrders(12);
    TfrmR_ZPRPrint sample(orders);
    sample.render();
    std::vector<QStringList> drawn;
    bench::printByHand(bench::registerTexts(orders, sample.totals()), folder + QStringLiteral("/by-hand.pdf"), &drawn);
    MemTable table;
    fillTable(table, orders);
    // A value the register prints: the payer's bank code is not.
    if (!changeTable(table, change,
                     {QStringLiteral("ND"), QStringLiteral("DA"), QStringLiteral("S"), QStringLiteral("KEKV")}))
        return std::nullopt;
    QStringList names;
    for (int c = 0; c < table.fieldCount(); ++c)
        names << table.fieldName(c);
    TableDataSet changed(names);
    for (int r = 0; r < table.rowCount(); ++r) {
        const MemRow& row = table.row(r);
        changed.appendRow(std::vector<QVariant>(row.begin(), row.end()));
    }
    TfrmR_ZPRPrint form(changed);
    return QStringList{bench::pagesDifference(form.render(), drawn)};
}

struct Benchmark {
    const char* name;
    Comparison comparison;
};

const Benchmark kBenchmarks[] = {
    {"decode", decodeComparison},
    {"sql", sqlComparison},
    {"code_groups", codeGroupsComparison},
    {"pack", packComparison},
    {"statement_journal", journalComparison},
    {"region", regionComparison},
#ifdef TORVENIX_HAVE_XLSXWRITER
    {"spreadsheet", spreadsheetComparison},
#endif
    {"print", printComparison},
};

TEST(BenchComparisons, AgreeOnTheSameResult)
{
    for (const Benchmark& b : kBenchmarks) {
        SCOPED_TRACE(b.name);
        testsupport::TempFolder folder;
        const auto differences = b.comparison(Change::None, folder.path());
        ASSERT_TRUE(differences.has_value());
        for (const QString& difference : *differences)
            EXPECT_EQ(difference, QString());
    }
}

TEST(BenchComparisons, FailOnOneChangeOfEachKind)
{
    for (const Benchmark& b : kBenchmarks) {
        // The kinds this benchmark's results hold; every benchmark holds
        // rows and columns.
        int kinds = 0;
        for (const ChangeCase& c : kChanges) {
            SCOPED_TRACE(std::string(b.name) + ", " + c.name);
            testsupport::TempFolder folder;
            const auto differences = b.comparison(c.change, folder.path());
            if (!differences) {
                EXPECT_TRUE(c.change == Change::Text || c.change == Change::LeadingBlanks || c.change == Change::Date
                            || c.change == Change::Sum);
                continue;
            }
            ++kinds;
            for (const QString& difference : *differences)
                EXPECT_NE(difference, QString());
        }
        EXPECT_GE(kinds, 4) << b.name;
    }
}

TEST(BenchComparisons, TellTheKindsOfValuesApart)
{
    struct Case {
        QVariant program;
        QVariant peer;
        bool same;
    };
    const Case cases[] = {
        {QVariant(qlonglong(2240)), QVariant(2240.0), true},  // a whole number however it travels
        {QVariant(0.1 + 0.2), QVariant(0.3), true},           // sums added in another order
        {QVariant(QDate(2026, 1, 15)), QVariant(QStringLiteral("2026-01-15")),
         true},  // a date as the engine hands it over
        {QVariant(QDate(2026, 1, 15)), QVariant(QDate(2026, 1, 16)), false},
        {QVariant(QStringLiteral("ВИП")), QVariant(QStringLiteral("ВИК")), false},
        {QVariant(9900000000.0), QVariant(9900000001.0), false},
        {QVariant(QString()), QVariant(), false},  // an empty text is no null
        {QVariant(qlonglong(0)), QVariant(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.toString().toStdString() + " / " + c.peer.toString().toStdString());
        ResultRows program({QStringLiteral("V")}), peer({QStringLiteral("v")});
        program.add(c.program);
        peer.add(c.peer);
        EXPECT_EQ(program.difference(peer, Order::Kept).isEmpty(), c.same);
    }
}

TEST(BenchComparisons, MatchColumnsByNameThenByPlace)
{
    struct Case {
        QStringList program;
        QStringList peer;
        bool same;
    };
    const Case cases[] = {
        {{"KPK", "S"}, {"s", "kpk"}, true},              // by name, letter case aside
        {{"KPK", "'2026-01-01'"}, {"KPK", "?1"}, true},  // an expression named by its text
        {{"KPK", "S"}, {"KPK"}, false},                  // a column the peer lacks
        {{"KPK"}, {"KPK", "S"}, false},                  // one the program lacks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.join(QLatin1Char(',')).toStdString() + " / "
                     + c.peer.join(QLatin1Char(',')).toStdString());
        ResultRows program(c.program), peer(c.peer);
        for (const QString& name : c.program)
            program.add(name.toUpper() == QLatin1String("S") ? QVariant(12.5) : QVariant(qlonglong(2301010)));
        for (const QString& name : c.peer)
            peer.add(name.toUpper() == QLatin1String("S") ? QVariant(12.5) : QVariant(qlonglong(2301010)));
        EXPECT_EQ(program.difference(peer, Order::Kept).isEmpty(), c.same);
    }
}

// The region's replay knows a staged copy the program fills by the table it
// stands for, as the program names it now, and as it once did.
TEST(BenchComparisons, KnowAStagedCopyByItsTable)
{
    const QString staged = QFileInfo(MarkedStagePathOf(QStringLiteral("/tmp/ZzdbUTmp.Dbf"))).fileName();
    const struct {
        QString name, table;
    } cases[] = {{staged, QStringLiteral("ZzdbUTmp.Dbf")},
                 {QStringLiteral("ZzdbUTmp.Dbf.new"), QStringLiteral("ZzdbUTmp.Dbf")},
                 {QStringLiteral("ZdbrTm.dbf"), QStringLiteral("ZdbrTm.dbf")},
                 {QStringLiteral("Notes.dbf.12345.new"), QStringLiteral("Notes.dbf.12345")}};
    for (const auto& c : cases)
        EXPECT_EQ(bench::stagedTable(c.name), c.table) << c.name.toStdString();
}

}  // namespace
