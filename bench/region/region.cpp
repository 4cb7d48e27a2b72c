// The actions of estimates, changes, the plan of use and distributions over
// the folder of a region's main fund manager (RegionFolder.h), at 1× and
// 10×, each run through the routine its button runs, preview included:
//   - at 1×, beside its peer: the same statements replayed on native SQLite
//     tables holding the same rows, with the text comparison the program's
//     engine uses and the indexes a native store keeps on the keys they look
//     up (NativeReplay.h); where the program reads without the engine (a
//     register's buffers, the distribution's file), the statements that
//     read the same; and each print made by the same print entry from the
//     native rows, laid out and previewed as the program's are. Goal: at
//     most 1.5 times the peer, or at most 1 s whichever is larger: a row
//     passes on its median time alone when that is within 1 s. Each side
//     of a pair starts from a heap whose kept memory was handed back;
//   - after every pair the program's result is set beside the peer's: the
//     rows and sums of each SELECT, of each table written and of the
//     registers' buffers, and the texts of every printed page. A difference
//     fails the benchmark, both results shown;
//   - the growth from 1× to 10× ("program" the 10× time, "peer" the mean
//     time of a 1× run taken just before it and one just after; after the
//     cold pair, each run starts on as much memory at hand as the 10× run's
//     peak, see takeMemoryAtHand). Goal: at most 11 times, linear; for an
//     action whose work is a sort of every record it reads (the refined
//     estimate's roll-up; the distribution print, whose lines are all put in
//     the order of their codes and printed in it), 1.1 times the growth of
//     n log n;
//   - the peak memory at 10× (the resident growth while the action runs,
//     with what the allocator kept from earlier runs handed back first)
//     beside the size of the files the action reads. Goal: at most 3 times;
//   - the copies of rows into a work table, INSERT ... SELECT into a .dbf,
//     beside the same statement into a native table. Goal: at most 2 times.
// The folders are written once into bench-cache/ beside the build's bin/
// folder and reused. TORVENIX_BENCH_SIZES=1 times 1× alone (no growth and
// memory rows); the default is "1,10". TORVENIX_BENCH_PREVIEW=first-page
// paints each print's first page on an image instead of opening the
// program's preview window; TORVENIX_BENCH_PROFILE=1 prints the longest
// statements of each action, each beside its time on the native tables and
// with the native engine's plan; TORVENIX_BENCH_ONLY=id,... runs those
// actions alone. TORVENIX_BENCH_ALTER=id makes that action's peer wrong on
// purpose (every table it copies lacks its first record), to see that a
// disagreement fails.
// Usage: bench_region [--reps N] [--goal ID=RATIO]
#include "Bench.h"
#include "NativeReplay.h"
#include "RegionFolder.h"

#include "app/DatabaseFolder.h"
#include "changes/ChangeRegister.h"
#include "changes/ChangeTables.h"
#include "core/Messages.h"
#include "core/ProgramValues.h"
#include "core/WorkTables.h"
#include "datamodule/Tdm.h"
#include "db/SqlQuery.h"
#include "dbf/DbfTable.h"
#include "dbf/TableFiles.h"
#include "distribution/prints/DistributionPrintForms.h"
#include "distribution/prints/DistributionPrints.h"
#include "distribution/ui/DataModuleDistributionSources.h"
#include "estimates/EstimateChecks.h"
#include "estimates/EstimateRegister.h"
#include "estimates/EstimateRows.h"
#include "estimates/RefinedEstimateBuild.h"
#include "estimates/YearTables.h"
#include "estimates/prints/EstimatePrintActions.h"
#include "estimates/prints/EstimatePrintQueries.h"
#include "estimates/prints/EstimatePrintSources.h"
#include "estimates/prints/EstimatePrints.h"
#include "estimates/ui/TfrmR_Kosht.h"
#include "layouts/TableLayouts.h"
#include "plan_of_use/PlanOfUseSummaryBuilders.h"
#include "plan_of_use/prints/PlanOfUsePrintSources.h"
#include "plan_of_use/prints/PlanOfUseSummaryPrints.h"
#include "plan_of_use/ui/PlanOfUseWindows.h"
#include "print/MemTableDataSet.h"
#include "print/PrintEntry.h"
#include "print/ReportPresenter.h"
#include "print/ui/ReportPreview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Takes as much memory as `megabytes`, writes to all of it and hands it back.
// A virtual machine that reports its free memory to its host gives away what
// a process handed back a couple of seconds before, and the first write to it
// again costs tens of times a write to memory just handed back: beside a
// build, 0.5-2.3 s for 520 MB against 60 ms. A growth pair's 1x runs take the
// memory the run before them has just handed back, while its 10x run needs
// ten times as much and finds most of it given away; with this before each
// run, both start on memory at hand, as on a machine of its own.
void takeMemoryAtHand(double megabytes)
{
    const auto bytes = std::size_t(megabytes * 1.125 * 1e6);
    if (bytes == 0)
        return;
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return;
    ::madvise(block, bytes, MADV_HUGEPAGE);
    std::memset(block, 1, bytes);
    ::munmap(block, bytes);
}

// The messages an action shows: a failure among them means it did not run.
class RecordedMessages : public MessageSink {
public:
    void show(MessageKind kind, const QString& text, const QString&) override
    {
        if (kind == MessageKind::Error || text.contains(QStringLiteral("Неможливо"))
            || text.contains(QStringLiteral("не знайдено")))
            failures << text;
    }
    Answer ask(const QString&, const QString&, bool) override { return Answer::No; }
    QStringList failures;
};

// The program's preview, closed as soon as it has shown its first page
// (the window painted once, as the user first sees it); the pages of every
// print are counted. With `firstPageOnly` no window opens: the first page is
// painted on an image of the screen's size, the least any preview does.
// While pages are kept, the texts of every page of every print shown are
// taken, and the time that takes is counted apart (untimed()).
class ClosedPreview : public ReportPresenter {
public:
    explicit ClosedPreview(bool firstPageOnly) : m_firstPageOnly(firstPageOnly) {}
    void present(const ReportDocument& document) override
    {
        pages += document.pageCount();
        if (m_keep) {
            QElapsedTimer taking;
            taking.start();
            for (int page = 0; page < document.pageCount(); ++page)
                m_kept.push_back(document.pageTexts(page));
            m_untimed += double(taking.nsecsElapsed()) / 1e9;
        }
        if (m_firstPageOnly) {
            QImage screen(1280, 1024, QImage::Format_ARGB32_Premultiplied);
            screen.fill(Qt::white);
            QPainter painter(&screen);
            if (document.pageCount() > 0)
                document.paintPage(painter, 0, 96, 96);
            return;
        }
        QTimer::singleShot(0, [] {
            if (QWidget* preview = QApplication::activeModalWidget()) {
                preview->grab();
                preview->close();
            }
        });
        ShowReportPreview(document);
    }
    // From here on the pages' texts are kept, or not.
    void keepPages(bool keep)
    {
        m_keep = keep;
        m_kept.clear();
    }
    std::vector<QStringList> takePages() { return std::exchange(m_kept, {}); }
    double untimed() const { return m_untimed; }
    int pages = 0;

private:
    bool m_firstPageOnly;
    bool m_keep = false;
    std::vector<QStringList> m_kept;
    double m_untimed = 0;
};

// What a run of an action or of its peer gave, set beside the other's after
// every pair.
struct Outcome {
    // The rows each statement the engine ran gave, in step with `traced`.
    std::vector<bench::ResultSums> statements;
    QStringList traced;
    // What the program read without the engine, in step with its peer's
    // statements that read the same (Action::peer).
    std::vector<bench::ResultSums> loaded;
    std::map<QString, bench::ResultSums> tables;  // the tables written, as they stand after
    std::vector<QStringList> pages;               // the texts of every printed page

    // Ends the run's time before what the run takes of its own result.
    void stopClock()
    {
        if (stoppedAt < 0)
            stoppedAt = clock.nsecsElapsed();
    }
    QElapsedTimer clock;
    qint64 stoppedAt = -1;
};

struct Action {
    QString id;
    QString title;
    std::function<void(const QString& folder, Outcome& outcome)> run;  // the folder is open
    QStringList inputs;                              // the files it reads, "\\NDI\\" for NDI's
    // The statements of its peer that read what the program reads without
    // the engine (a register's buffers, a printed file read whole), after
    // those the engine ran.
    QStringList peer = {};
    // Its prints, which the peer makes from the native tables where the
    // program ran their queries.
    std::vector<bench::NativeReplay::Print> prints = {};
    // Whether its work is a sort of every record it reads, which grows as
    // n log n, not as n.
    bool sorts = false;
};

QDate today()
{
    return QDate::currentDate();
}

EstimateYearScope scope()
{
    return EstimateYearScope{dm().ADOConnection2, ScheduleKind::Allocations, today()};
}

EstimatePrintRequest printRequest()
{
    const ProgramValues& p = Program();
    return EstimatePrintRequest{scope(), p.Vrosp, p.VidB, p.BudgetKind, EstimatePrintInputsOf(dm())};
}

QString yearTable(YearTableFamily family)
{
    return YearTableName(family, ScheduleKind::Allocations, today());
}

QString planOfUseTable()
{
    return layouts::findLayout(u"Pvdb_gg.dbf")->fileNameFor(YearSuffix(today()));
}

// The buffers a register loaded, in the order of its peer's statements.
void takeBuffers(Outcome& outcome, std::initializer_list<const MemTable*> buffers)
{
    outcome.stopClock();
    for (const MemTable* buffer : buffers)
        outcome.loaded.push_back(bench::ResultSums::of(*buffer));
}

// What the estimate prints read besides their rows, over the native tables.
EstimatePrintInputs nativeInputs(SqlConnection& native)
{
    return {native, [] { return DataModulePrintSources(dm()); }};
}

// The distribution's lines in the print's order, ties in the file's.
const QString kDistributionLines = QStringLiteral("SELECT * FROM \"Vdd.dbf\" ORDER BY UOR, VOR, KPOL, KEKV, rowid");

// The distribution print laid out from native rows: the form
// PrintDistribution chooses for a distribution that is not a transfer.
void printDistributionFrom(SqlConnection& native)
{
    MemTable rows;
    ReadPrintRows(native, kDistributionLines, rows);
    const MemTableDataSet lines(rows);
    if (Program().VidB.trimmed() == u"ДБ") {
        TfrmR_DistrPrDbSF form(lines);
        PresentReport(form.render());
    } else {
        TfrmR_DistrPr form(lines, dm().dxMemR_ZPBudg);
        PresentReport(form.render());
    }
}

std::vector<Action> actions()
{
    const QString estimate = yearTable(YearTableFamily::Estimate);
    const QString fpo = QStringLiteral("Fpo.dbf");
    const QString uor = QStringLiteral("\\NDI\\Uor.dbf");
    return {
        {QStringLiteral("estimate.print"), QStringLiteral("summary estimate print"),
         [](const QString&, Outcome&) { PrintAnnualEstimate(printRequest()); }, {estimate, fpo, uor}, {},
         {{estimateprint::SummaryEstimateQuery(), [](SqlConnection& n) { PrintSummaryEstimate(nativeInputs(n)); }},
          {estimateprint::SummarySpecialFundQuery(),
           [](SqlConnection& n) { PrintSummarySpecialFundEstimate(nativeInputs(n)); }}}},
        {QStringLiteral("plan.print"), QStringLiteral("summary monthly plan print"),
         [](const QString&, Outcome&) { PrintMonthlyPlan(printRequest(), QStringLiteral("ZF")); }, {estimate, fpo, uor},
         {}, {{estimateprint::SummaryPlanQuery(), [](SqlConnection& n) { PrintSummaryPlan(nativeInputs(n)); }}}},
        {QStringLiteral("planofuse.print"), QStringLiteral("plan-of-use annual print"),
         [](const QString&, Outcome&) {
             PlanOfUseSummaryBuilder builder(dm().ADOConnection2, planOfUseTable(), Program().BudgetKind, Program().VidB);
             printAnnualSummary(DataModulePlanPrintSources(), builder);
         },
         {planOfUseTable(), fpo, uor, QStringLiteral("\\NDI\\Klstt.dbf")}, {},
         // A print of each economic code of the allocations in turn; the
         // code names only the message of an empty print.
         {{SummaryAnnualPlanOfUseQuery(), [](SqlConnection& n) {
               PrintSummaryAnnualPlanOfUse({n, DataModulePrintSources(dm())}, 0);
           }}}},
        {QStringLiteral("refined.build"), QStringLiteral("refined estimate build"),
         [](const QString&, Outcome&) { BuildRefinedEstimate(scope()); }, {estimate, yearTable(YearTableFamily::Change)},
         // Every row of the estimate and of its changes grouped by its nine
         // codes in their order: the roll-up's time is its sort's.
         {}, {}, true},
        {QStringLiteral("plan.check"), QStringLiteral("plan check with its protocol"),
         [](const QString&, Outcome&) {
             EstimateProtocols protocols;
             protocols.planDeviation = [](const QString& fund) { PrintPlanDeviationProtocol(EstimatePrintInputsOf(dm()), fund); };
             CheckEstimateAgainstPlan(scope(), Program().VidB, PlanFund::General, protocols);
         },
         {estimate}, {},
         {{estimateprint::PlanDeviationQuery(),
           [](SqlConnection& n) { PrintPlanDeviationProtocol(nativeInputs(n), QStringLiteral("Z")); }}}},
        {QStringLiteral("estimates.load"), QStringLiteral("estimates register load"),
         [](const QString& folder, Outcome& outcome) {
             EstimateRegister estimates(EstimateDataModuleSources(), folder);
             estimates.setKindText(ScheduleKindItems().first());
             estimates.load();
             takeBuffers(outcome, {&estimates.dxMemRvdb_gg, &estimates.dxMemZvdb_gg});
         },
         {estimate, yearTable(YearTableFamily::Schedule)},
         {QStringLiteral("SELECT * from\n") + yearTable(YearTableFamily::Schedule), EstimateBufferSelect(estimate)}},
        {QStringLiteral("distribution.print"), QStringLiteral("distribution print"),
         [](const QString& folder, Outcome&) {
             PrintDistribution(DataModuleDistributionPrintSources(), Program().VidB, false,
                               [&folder](const QString&, const QString&) { return folder + QStringLiteral("/Vdd.dbf"); });
         },
         // Every line put in the order of its four codes, then printed in it:
         // the lines are visited in that order, not the file's.
         {QStringLiteral("Vdd.dbf")}, {kDistributionLines}, {{kDistributionLines, printDistributionFrom}}, true},
        {QStringLiteral("changes.load"), QStringLiteral("change register load"),
         [](const QString&, Outcome& outcome) {
             Tdm& d = dm();
             ChangeRegister changes(ChangeFamily::Ministry, {d.ADOConnection2, d.dxMemR_ZPK, EconomicCodeQueriesOf(d)},
                                    today());
             changes.setKindText(ScheduleKindItems().first());
             changes.load(ChangeRegister::allCertificates());
             takeBuffers(outcome, {&changes.dxMemDvdrv_gg, &changes.dxMemDvdmv_gg, &changes.dxMemZminv_gg});
         },
         {yearTable(YearTableFamily::Change), yearTable(YearTableFamily::AnnualCertificate),
          yearTable(YearTableFamily::MonthlyCertificate)},
         {ChangeBufferSelect(yearTable(YearTableFamily::AnnualCertificate), QStringLiteral("(alltrim(Nmin) LIKE '_%')")),
          ChangeBufferSelect(yearTable(YearTableFamily::MonthlyCertificate), QStringLiteral("Nmin LIKE '_%'")),
          ChangeBufferSelect(yearTable(YearTableFamily::Change), QStringLiteral("Nom LIKE '%'"))}},
    };
}

QStringList inputPaths(const Action& action, const QString& folder)
{
    QStringList paths;
    for (const QString& name : action.inputs) {
        if (const auto path = tablefiles::find(folder, name))
            paths << *path;
    }
    return paths;
}

// The 10× runs of a growth row after its cold one: at least as many as the
// 1× pairs, and more, up to kMostGrowthPairs, until they add up to
// kGrowthSeconds.
constexpr double kGrowthSeconds = 5;
constexpr std::size_t kMostGrowthPairs = 31;

// The goal of the growth from 1x to 10x: at most 11 times, linear; for an
// action whose work is a sort, 1.1 times the growth of n log n from the
// records it reads at 1x (n) to ten times as many.
double growthGoal(const Action& action, const QStringList& smallInputs)
{
    if (!action.sorts)
        return 11;
    std::int64_t records = 0;
    for (const QString& path : smallInputs) {
        DbfTable table;
        table.open(path, DbfFile::Access::ReadOnly);
        records += table.file().recordCount();
    }
    const double n = double(std::max<std::int64_t>(records, 2));
    return 1.1 * 10 * std::log(10 * n) / std::log(n);
}

double megabytes(const QStringList& paths)
{
    qint64 bytes = 0;
    for (const QString& path : paths)
        bytes += QFileInfo(path).size();
    return double(bytes) / 1e6;
}

// The program standing on one folder at a time, as after a change of the
// database folder.
class ProgramOnFolder {
public:
    explicit ProgramOnFolder(const QString& home) : m_folder(dm(), home) {}
    void open(const QString& folder)
    {
        if (m_folder.current() == DatabaseFolder::normalized(folder))
            return;
        if (!m_folder.change(folder))
            throw std::runtime_error("the folder cannot be opened: " + folder.toStdString());
    }

private:
    DatabaseFolder m_folder;
};

struct Run {
    double seconds = 0;
    double megabytes = 0;  // the peak resident growth
};

// A table the program's action wrote, as it stands: a staged copy
// ("ZzdbUTmp.Dbf.new") has been put in its place by then.
bench::ResultSums programTable(const QString& name)
{
    const QString stored = name.endsWith(QLatin1String(".new"), Qt::CaseInsensitive) ? name.chopped(4) : name;
    SqlQuery query(dm().ADOConnection2, QStringLiteral("SELECT * FROM \"%1\"").arg(stored));
    query.open();
    return bench::ResultSums::of(query.rows());
}

// Where the program's result and its peer's differ, both shown; empty when
// they agree.
QString disagreement(const Outcome& program, const Outcome& peer, const bench::NativeReplay& native)
{
    const QStringList& peerStatements = native.statements();
    const auto differ = [](const QString& what, const bench::ResultSums& a, const bench::ResultSums& b) {
        const QStringList columns = a.differingColumns(b).mid(0, 8);
        return QStringLiteral("%1:\n    program: %2\n    peer:    %3").arg(what, a.text(columns), b.text(columns));
    };
    // Each SELECT of the peer beside the same statement of the program,
    // the n-th time it ran beside the n-th, or beside what the program read
    // without the engine.
    std::map<QString, int> seen;
    const std::size_t readsFrom = std::size_t(peerStatements.size()) - program.loaded.size();
    for (std::size_t i = 0; i < std::size_t(peerStatements.size()) && i < peer.statements.size(); ++i) {
        const QString& statement = peerStatements[qsizetype(i)];
        if (!bench::isSelect(statement) || native.printed(i))
            continue;
        const QString what = statement.simplified().left(200);
        const bench::ResultSums* mine = nullptr;
        if (i >= readsFrom) {
            mine = &program.loaded[i - readsFrom];
        } else {
            int n = seen[statement]++;
            for (qsizetype k = 0; k < program.traced.size(); ++k) {
                if (program.traced[k] == statement && n-- == 0) {
                    mine = &program.statements[std::size_t(k)];
                    break;
                }
            }
        }
        if (!mine)
            return QStringLiteral("%1:\n    the program did not run it").arg(what);
        if (!mine->agreesWith(peer.statements[i]))
            return differ(what, *mine, peer.statements[i]);
    }
    for (const auto& [table, sums] : peer.tables) {
        const auto mine = program.tables.find(table);
        if (mine == program.tables.end())
            return QStringLiteral("the table %1: the program has none").arg(table);
        if (!mine->second.agreesWith(sums))
            return differ(QStringLiteral("the table %1").arg(table), mine->second, sums);
    }
    if (!peer.pages.empty() || !program.pages.empty()) {
        if (program.pages.size() != peer.pages.size())
            return QStringLiteral("the printed pages:\n    program: %1 pages\n    peer:    %2 pages")
                .arg(program.pages.size())
                .arg(peer.pages.size());
        for (std::size_t page = 0; page < peer.pages.size(); ++page) {
            const QStringList& a = program.pages[page];
            const QStringList& b = peer.pages[page];
            if (a == b)
                continue;
            qsizetype k = 0;
            while (k < a.size() && k < b.size() && a[k] == b[k])
                ++k;
            return QStringLiteral("page %1 of %2, text %3:\n    program: \"%4\"\n    peer:    \"%5\"")
                .arg(page + 1)
                .arg(peer.pages.size())
                .arg(k + 1)
                .arg(k < a.size() ? a[k] : QStringLiteral("(none)"), k < b.size() ? b[k] : QStringLiteral("(none)"));
        }
    }
    return {};
}

// A run of an action and its statements with the engine's time of each,
// longest first, the time of each on the native tables and how the native
// engine runs it when given: where its time goes.
void printStatements(const Action& action, const QString& size, const Run& run, const bench::StatementTrace& trace,
                     bench::NativeReplay* native = nullptr)
{
    std::printf("%s, %s: %.0f ms, %.0f MB\n", qUtf8Printable(action.id), qUtf8Printable(size), run.seconds * 1e3,
                run.megabytes);
    if (native)
        std::printf("  native indexes: %s\n", qUtf8Printable(native->indexes().join(QStringLiteral(", "))));
    std::vector<std::size_t> order(std::size_t(trace.statements().size()));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return trace.seconds()[a] > trace.seconds()[b]; });
    std::printf("  %lld statements\n", static_cast<long long>(order.size()));
    for (std::size_t k = 0; k < std::min<std::size_t>(order.size(), 8); ++k) {
        const std::size_t i = order[k];
        const QString statement = trace.statements()[qsizetype(i)];
        if (!native) {
            std::printf("  %8.1f ms  %s\n", trace.seconds()[i] * 1e3, qUtf8Printable(statement.left(160)));
            continue;
        }
        std::printf("  %8.1f ms (native %.1f ms)  %s\n", trace.seconds()[i] * 1e3,
                    i < native->statementSeconds().size() ? native->statementSeconds()[i] * 1e3 : 0.0,
                    qUtf8Printable(statement.left(160)));
        for (const QString& step : native->plan(statement))
            std::printf("      %s\n", qUtf8Printable(step));
    }
    // What the peer reads where the program reads without the engine.
    for (qsizetype i = trace.statements().size(); native && i < native->statements().size(); ++i) {
        const QString statement = native->statements()[i];
        std::printf("  peer's read: native %.1f ms  %s\n", native->statementSeconds()[std::size_t(i)] * 1e3,
                    qUtf8Printable(statement.simplified().left(160)));
        for (const QString& step : native->plan(statement))
            std::printf("      %s\n", qUtf8Printable(step));
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    bench::Session session(argc, argv, QStringLiteral("region: estimates, changes, plan of use, distributions"));
    const QString sizesText = QString::fromLocal8Bit(qgetenv("TORVENIX_BENCH_SIZES"));
    const bool large = sizesText.isEmpty() || sizesText.split(QLatin1Char(',')).contains(QStringLiteral("10"));
    const bool profile = !qgetenv("TORVENIX_BENCH_PROFILE").isEmpty();
    const QString altered = QString::fromLocal8Bit(qgetenv("TORVENIX_BENCH_ALTER"));
    const QString cache = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bench-cache"));
    QDir().mkpath(cache);

    RecordedMessages messages;
    setMessageSink(&messages);
    ClosedPreview preview(qgetenv("TORVENIX_BENCH_PREVIEW") == "first-page");
    setReportPresenter(&preview);
    try {
        const QString small = bench::regionFolder(cache, {1}, today());
        const QString big = large ? bench::regionFolder(cache, {10}, today()) : QString();
        createDataModule();
        ProgramOnFolder program(QCoreApplication::applicationDirPath());

        // A run of the action; with `outcome` its result is taken as well,
        // the time that takes left out.
        const auto timedRun = [&](const Action& action, const QString& folder, Outcome* outcome = nullptr) {
            program.open(folder);
            messages.failures.clear();
            ::malloc_trim(0);
            const qint64 before = residentKb("VmRSS:");
            QFile refs(QStringLiteral("/proc/self/clear_refs"));
            if (refs.open(QIODevice::WriteOnly))
                refs.write("5");
            refs.close();
            Outcome unused;
            Outcome& result = outcome ? *outcome : unused;
            preview.keepPages(outcome != nullptr);
            const double untimedBefore = preview.untimed();
            Run run;
            {
                std::optional<bench::StatementTrace> trace;
                if (outcome)
                    trace.emplace(dm().ADOConnection2);
                result.clock.start();
                action.run(folder, result);
                result.stopClock();
                run.seconds = double(result.stoppedAt) / 1e9 - (preview.untimed() - untimedBefore);
                run.megabytes = double(std::max<qint64>(0, residentKb("VmHWM:") - before)) / 1e3;
                if (outcome) {
                    outcome->traced = trace->statements();
                    outcome->statements = trace->results();
                }
            }
            if (outcome)
                outcome->pages = preview.takePages();
            preview.keepPages(false);
            if (!messages.failures.isEmpty())
                session.fail(QStringLiteral("%1: %2").arg(action.id, messages.failures.join(QStringLiteral("; "))));
            return run;
        };

        // The copies of an estimate's rows into a work table, as the action
        // that makes them runs them: the statement by its table.
        const QStringList copyTargets{QStringLiteral("ZdbrTm.dbf"), QStringLiteral("ZzdbUTmp.Dbf.new")};
        std::map<QString, QString> copies;
        const QStringList only = QString::fromLocal8Bit(qgetenv("TORVENIX_BENCH_ONLY")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const Action& action : actions()) {
            if (!only.isEmpty() && !only.contains(action.id))
                continue;
            try {
                // The statements of the action, once, for its peer.
                QStringList statements;
                bench::NativeReplay::Options options;
                {
                    bench::StatementTrace trace(dm().ADOConnection2);
                    timedRun(action, small);
                    statements = trace.statements();
                    options.intoNewTable = trace.intoNewTable();
                }
                options.readsFrom = std::size_t(statements.size());
                statements += action.peer;
                options.prints = action.prints;
                options.leaveOutFirstRecords = action.id == altered;
                bench::NativeReplay native(small, statements, options);
                if (profile) {
                    bench::StatementTrace trace(dm().ADOConnection2);
                    const Run run = timedRun(action, small);
                    native.run();
                    printStatements(action, QStringLiteral("1x"), run, trace, &native);
                    if (large) {
                        bench::StatementTrace big10(dm().ADOConnection2);
                        printStatements(action, QStringLiteral("10x"), timedRun(action, big), big10);
                    }
                    continue;
                }
                for (const QString& statement : statements) {
                    const QString target = bench::insertTarget(statement);
                    if (copyTargets.contains(target, Qt::CaseInsensitive) && !copies.count(target))
                        copies[target] = statement;
                }

                // Each side's result, set beside the other's once both have
                // run in a pair; the first difference fails the benchmark.
                Outcome mine, theirs;
                int sides = 0;
                bool disagreed = false;
                const auto compare = [&] {
                    if (++sides % 2 != 0 || disagreed)
                        return;
                    const QString difference = disagreement(mine, theirs, native);
                    if (difference.isEmpty())
                        return;
                    disagreed = true;
                    session.fail(QStringLiteral("%1: the program and its peer disagree (pair %2) on %3")
                                     .arg(action.id)
                                     .arg(sides / 2)
                                     .arg(difference));
                };

                // The cold run first, then the repetitions.
                std::size_t pairs = 0;
                const QStringList smallInputs = inputPaths(action, small);
                session.measure(
                    action.id, QStringLiteral("%1, 1x").arg(action.title), 1.5,
                    [&] {
                        ++pairs;
                        mine = Outcome();
                        const double seconds = timedRun(action, small, &mine).seconds;
                        for (const QString& table : native.writtenTables())
                            mine.tables[table] = programTable(table);
                        compare();
                        return seconds;
                    },
                    [&] {
                        theirs = Outcome();
                        // The peer starts from the heap the program's run
                        // starts from (timedRun hands back what the
                        // allocator kept): on a heap left warm by the
                        // program's run, its rows and pages were laid into
                        // memory already faulted in, and the program's first
                        // touch of every page it allocates counted against
                        // it alone.
                        ::malloc_trim(0);
                        preview.keepPages(true);
                        const double untimedBefore = preview.untimed();
                        const double seconds = native.run() - (preview.untimed() - untimedBefore);
                        theirs.pages = preview.takePages();
                        preview.keepPages(false);
                        theirs.statements = native.results();
                        for (const QString& table : native.writtenTables())
                            theirs.tables[table] = native.tableSums(table);
                        compare();
                        return seconds;
                    },
                    {{}, [&] { bench::evictFromCache(smallInputs); }}, 1.0);
                if (!large)
                    continue;

                // 10×: its time beside the 1× time, and its memory.
                const QStringList bigInputs = inputPaths(action, big);
                const double files = megabytes(bigInputs);
                bench::Result growth;
                growth.id = action.id + QStringLiteral(".growth");
                growth.title = action.sorts ? QStringLiteral("  growth 1x->10x, a sort") : QStringLiteral("  growth 1x->10x");
                growth.goal = growthGoal(action, smallInputs);
                bench::Result memory;
                memory.id = action.id + QStringLiteral(".memory");
                memory.title = QStringLiteral("  memory at 10x / files read");
                memory.unit = QStringLiteral("MB");
                memory.scale = 1;
                memory.goal = 3;
                // Each 10× run beside the mean of a 1× run taken just
                // before it and one just after: the host's speed drifts over
                // the minutes between the 1× pairs above and these runs, and
                // a ratio of runs minutes apart measured the drift as much as
                // the growth. A 1× run of a register's load lasts tens of
                // milliseconds, so one slow moment of the host on either side
                // of the 10× run weighs half as much as on a single 1× run.
                // An action whose 10× runs are short gets more of them, up
                // to a few seconds of them, for the same reason. After the
                // cold pair, every run starts on as much memory at hand as
                // the 10× run took at its peak.
                double tenfold = 0;
                double peak = 0;
                const auto runAtHand = [&](const QString& folder) {
                    takeMemoryAtHand(peak);
                    return timedRun(action, folder);
                };
                for (std::size_t i = 0; i < pairs || (tenfold < kGrowthSeconds && i < kMostGrowthPairs); ++i) {
                    if (i == 0) {
                        bench::evictFromCache(smallInputs);
                        bench::evictFromCache(bigInputs);
                    }
                    const double before = runAtHand(small).seconds;
                    const Run run = runAtHand(big);
                    const double one = (before + runAtHand(small).seconds) / 2;
                    (i == 0 ? growth.cold : growth.runs.emplace_back()) = {run.seconds, one};
                    tenfold += i == 0 ? 0 : run.seconds;
                    (i == 0 ? memory.cold : memory.runs.emplace_back()) = {run.megabytes, files};
                    peak = std::max(peak, run.megabytes);
                }
                session.add(growth);
                session.add(memory);
            } catch (const std::exception& e) {
                session.fail(QStringLiteral("%1: %2").arg(action.id, QString::fromLocal8Bit(e.what())));
            }
        }

        // The copies of rows into a work table, beside the same copy into a
        // native table.
        program.open(small);
        int copy = 0;
        for (const auto& [target, statement] : copies) {
            bench::NativeReplay native(small, {statement});
            // The work table as the action makes it: its empty template
            // copied over it.
            const QString workName = QString(target).remove(QStringLiteral(".new"), Qt::CaseInsensitive);
            const QString templateName = layouts::findLayout(workName)->copiedFrom;
            session.measure(
                QStringLiteral("copy.%1").arg(++copy), QStringLiteral("copy into %1, 1x").arg(target), 2.0,
                [&] {
                    CopyTableFromTemplate(small, templateName, target);
                    return bench::seconds([&] { dm().ADOConnection2.execute(statement); });
                },
                [&] { return native.runOne(statement); });
            QFile::remove(QDir(small).filePath(target));
        }
        std::printf("%d pages previewed\n", preview.pages);
    } catch (const std::exception& e) {
        session.fail(QString::fromLocal8Bit(e.what()));
    }
    setReportPresenter(nullptr);
    setMessageSink(nullptr);
    destroyDataModule();
    return session.finish();
}
