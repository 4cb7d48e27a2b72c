// The actions of estimates, changes, the plan of use and distributions over
// the folder of a region's main fund manager (RegionFolder.h), at 1× and
// 10×, each run through the routine its button runs, preview included
// (RegionActions.h):
//   - at 1×, beside its peer: the same statements replayed on native SQLite
//     tables holding the same rows, with the text comparison the program's
//     engine uses and the indexes a native store keeps on the keys they look
//     up (NativeReplay.h); where the program reads without the engine (a
//     register's buffers, the distribution's file), the statements that
//     read the same (every value of a register's buffers made within the
//     program's time, as the peer's statements make theirs within its
//     own); and each print made by the same print entry from the
//     native rows, laid out and previewed as the program's are. Goal: at
//     most 1.5 times the peer, or at most 1 s whichever is larger: a row
//     passes on its median time alone when that is within 1 s.
//       <id>        "1x, run again": the action's runs in this process
//                   after its first (which traced the statements for the
//                   peer); each side of a pair starts from a heap whose
//                   kept memory was handed back;
//       <id>.first  "1x, first in process": the action's first run in a
//                   fresh process, the folder open (untimed), beside its
//                   peer's first run in a fresh process, the native tables
//                   made (untimed); the page cache warm, the cold pair aside.
//                   Both run on a copy of the 1x folder, which this process
//                   holds open;
//   - after every pair of the runs again the program's result is set beside
//     the peer's: every value of every row of each SELECT, of each table
//     written and of the registers' buffers, and the texts of every printed
//     page (Outcome.h). A difference fails the benchmark, the place shown;
//   - the growth from 1× to 10× ("program" the 10× time, "peer" the mean
//     time of a 1× run taken just before it and one just after), twice:
//       <id>.growth        "memory pre-faulted": in this process, and after
//                          the cold pair each run starts on as much memory
//                          at hand as the 10× run's peak, see
//                          takeMemoryAtHand;
//       <id>.growth.fresh  "fresh processes": each run the first of a
//                          fresh process (the folder open, untimed), no
//                          memory taken beforehand, every page it touches
//                          faulted in within its time;
//     Goal for both: at most 10.5 times, linear with room; for an action
//     whose work is a sort of every record it reads (the refined estimate's
//     roll-up; the distribution print, whose lines are all put in the order
//     of their codes and printed in it), at most 12.5 times;
//   - the peak memory at 10× (the resident growth while the action runs, up
//     to its clock's stop, with what the allocator kept from earlier runs
//     handed back first) beside the size of the files the action reads.
//     Goal: at most 3 times;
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
//        bench_region --first-run ID program|peer FOLDER STATEMENTS
//                     (one first run in this process; answers its time)
#include "Bench.h"
#include "FolderCopy.h"
#include "FreshProcess.h"
#include "NativeReplay.h"
#include "Outcome.h"
#include "RegionActions.h"
#include "RegionFolder.h"
#include "SystemCalls.h"

#include "app/DatabaseFolder.h"
#include "core/messages/Messages.h"
#include "core/tables/WorkTables.h"
#include "datamodule/Tdm.h"
#include "db/SqlQuery.h"
#include "layouts/TableLayouts.h"
#include "print/ReportPresenter.h"
#include "print/ui/ReportPreview.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

using bench::Action;
using bench::Outcome;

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


// The 10× runs of a growth row after its cold one: at least as many as the
// 1× pairs, and more, up to kMostGrowthPairs, until they add up to
// kGrowthSeconds.
constexpr double kGrowthSeconds = 5;
constexpr std::size_t kMostGrowthPairs = 31;

// The goal of the growth from 1x to 10x: linear with room; for an action
// whose work is a sort, n log n's growth from the records it reads, with room.
double growthGoal(const Action& action)
{
    return action.sorts ? 12.5 : 10.5;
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
    double megabytes = 0;     // the peak resident growth
    std::int64_t calls = -1;  // the system calls made
};

// A table the program's action wrote, as it stands: a staged copy
// ("ZzdbUTmp.Dbf.<16 hex digits>.new") has been put in its place by then.
bench::ResultRows programTable(const QString& name)
{
    const QString stored = bench::stagedTable(name);
    SqlQuery query(dm().ADOConnection2, QStringLiteral("SELECT * FROM \"%1\"").arg(stored));
    query.open();
    return bench::ResultRows::of(query.rows());
}

// The statements an action's peer replays and what it needs of them, for
// its run in a fresh process.
void writeReplay(const QString& path, const QStringList& statements, const bench::NativeReplay::Options& options)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    QDataStream out(&file);
    out << statements << QList<bool>(options.intoNewTable.begin(), options.intoNewTable.end())
        << qint64(options.readsFrom);
}

bench::NativeReplay::Options readReplay(const QString& path, QStringList& statements)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    QDataStream in(&file);
    QList<bool> intoNewTable;
    qint64 readsFrom = 0;
    in >> statements >> intoNewTable >> readsFrom;
    bench::NativeReplay::Options options;
    options.intoNewTable.assign(intoNewTable.begin(), intoNewTable.end());
    options.readsFrom = std::size_t(readsFrom);
    return options;
}

// The program on its folder in this process, its messages recorded and its
// prints previewed as the benchmark previews them.
struct ProgramRun {
    ProgramRun() : preview(qgetenv("TORVENIX_BENCH_PREVIEW") == "first-page")
    {
        setMessageSink(&messages);
        setReportPresenter(&preview);
        createDataModule();
        program.emplace(QCoreApplication::applicationDirPath());
    }
    ~ProgramRun()
    {
        program.reset();
        setReportPresenter(nullptr);
        setMessageSink(nullptr);
        destroyDataModule();
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    RecordedMessages messages;
    ClosedPreview preview;
    std::optional<ProgramOnFolder> program;
};

// One first run of an action in this fresh process, the program's or its
// peer's; the folder is opened (and the peer's native tables made) first,
// untimed.
int firstRun(const QString& id, const QString& side, const QString& folder, const QString& replay)
{
    try {
        ProgramRun run;
        run.program->open(folder);
        const std::vector<Action> all = bench::regionActions();
        const auto action = std::find_if(all.begin(), all.end(), [&](const Action& a) { return a.id == id; });
        if (action == all.end())
            throw std::runtime_error("no action " + id.toStdString());
        double seconds = 0;
        bench::Timing timing;
        if (side == QLatin1String("program")) {
            Outcome outcome;
            timing = bench::timed([&] {
                outcome.clock.start();
                action->run(folder, outcome);
                outcome.stopClock();
            });
            seconds = double(outcome.stoppedAt) / 1e9;
        } else {
            QStringList statements;
            bench::NativeReplay::Options options = readReplay(replay, statements);
            options.prints = action->prints;
            options.takesResults = false;
            bench::NativeReplay native(folder, statements, options);
            timing = bench::timed([&] { seconds = native.run(); });
        }
        if (!run.messages.failures.isEmpty())
            throw std::runtime_error(run.messages.failures.join(QStringLiteral("; ")).toStdString());
        return bench::answerParent(bench::Timing(seconds, timing.calls));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s, %s: %s\n", qUtf8Printable(id), qUtf8Printable(side), e.what());
        return 2;
    }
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
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return trace.seconds()[a] > trace.seconds()[b]; });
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
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (argc == 6 && qstrcmp(argv[1], "--first-run") == 0) {
        return firstRun(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                        QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]));
    }
    bench::Session session(argc, argv, QStringLiteral("region: estimates, changes, plan of use, distributions"));
    const QString sizesText = QString::fromLocal8Bit(qgetenv("TORVENIX_BENCH_SIZES"));
    const bool large = sizesText.isEmpty() || sizesText.split(QLatin1Char(',')).contains(QStringLiteral("10"));
    const bool profile = !qgetenv("TORVENIX_BENCH_PROFILE").isEmpty();
    const QString altered = QString::fromLocal8Bit(qgetenv("TORVENIX_BENCH_ALTER"));
    const QString cache = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bench-cache"));
    QDir().mkpath(cache);

    QTemporaryDir replays;
    try {
        const QString small = bench::regionFolder(cache, {1}, QDate::currentDate());
        const QString big = large ? bench::regionFolder(cache, {10}, QDate::currentDate()) : QString();
        // The folder the fresh processes open: a copy, since a folder is
        // open in one process at a time and this one holds the 1x folder.
        const QString fresh = replays.filePath(QStringLiteral("region-1x"));
        bench::copyFolder(small, fresh);
        ProgramRun programRun;
        ProgramOnFolder& program = *programRun.program;
        RecordedMessages& messages = programRun.messages;
        ClosedPreview& preview = programRun.preview;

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
                const std::int64_t callsBefore = bench::systemCalls();
                result.clock.start();
                action.run(folder, result);
                result.stopClock();
                if (callsBefore >= 0)
                    run.calls = bench::systemCalls() - callsBefore;
                run.seconds = double(result.stoppedAt) / 1e9 - (preview.untimed() - untimedBefore)
                              - (trace ? trace->untimed() : 0.0);
                run.megabytes = double(std::max<qint64>(0, result.peakKb - before)) / 1e3;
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
        const QStringList copyTargets{QStringLiteral("ZdbrTm.dbf"), QStringLiteral("ZzdbUTmp.Dbf")};
        std::map<QString, QString> copies;
        const QStringList only =
            QString::fromLocal8Bit(qgetenv("TORVENIX_BENCH_ONLY")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const Action& action : bench::regionActions()) {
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
                    if (copyTargets.contains(bench::stagedTable(target), Qt::CaseInsensitive) && !copies.count(target))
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
                    const QString difference = bench::disagreement(mine, theirs, native);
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
                const QStringList smallInputs = bench::inputPaths(action, small);
                session.measure(
                    action.id, QStringLiteral("%1, 1x, run again").arg(action.title), 1.5,
                    [&] {
                        ++pairs;
                        mine = Outcome();
                        const Run run = timedRun(action, small, &mine);
                        for (const QString& table : native.writtenTables())
                            mine.tables[table] = programTable(table);
                        compare();
                        return bench::Timing(run.seconds, run.calls);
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
                        double seconds = 0;
                        const bench::Timing timing = bench::timed([&] { seconds = native.run(); });
                        seconds -= preview.untimed() - untimedBefore;
                        theirs.pages = preview.takePages();
                        preview.keepPages(false);
                        theirs.statements = native.results();
                        for (const QString& table : native.writtenTables())
                            theirs.tables[table] = native.tableRows(table);
                        compare();
                        return bench::Timing(seconds, timing.calls);
                    },
                    {{}, [&] { bench::evictFromCache(smallInputs); }}, 1.0);

                // The first run of each side in a fresh process.
                const QString replay = replays.filePath(action.id);
                writeReplay(replay, statements, options);
                bool firstRunFailed = false;
                const auto firstRunOf = [&](const char* side) {
                    return [&action, &fresh, replay, side, &firstRunFailed] {
                        const bench::ChildAnswer answer = bench::runFreshProcess(
                            {QStringLiteral("--first-run"), action.id, QString::fromLatin1(side), fresh, replay});
                        firstRunFailed = firstRunFailed || !answer.ok;
                        return answer.timing;
                    };
                };
                const QStringList freshInputs = bench::inputPaths(action, fresh);
                session.measure(action.id + QStringLiteral(".first"), QStringLiteral("  the same, first in process"),
                                1.5, firstRunOf("program"), firstRunOf("peer"),
                                {{}, [&] { bench::evictFromCache(freshInputs); }}, 1.0);
                if (firstRunFailed)
                    session.fail(QStringLiteral("%1: a first run in a fresh process failed").arg(action.id));
                if (!large)
                    continue;

                // 10×: its time beside the 1× time, and its memory.
                const QStringList bigInputs = bench::inputPaths(action, big);
                const double files = megabytes(bigInputs);
                bench::Result growth;
                growth.id = action.id + QStringLiteral(".growth");
                growth.title = action.sorts ? QStringLiteral("  growth 1x->10x, a sort, memory pre-faulted")
                                            : QStringLiteral("  growth 1x->10x, memory pre-faulted");
                growth.goal = growthGoal(action);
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
                    const Run before = runAtHand(small);
                    const Run run = runAtHand(big);
                    const Run after = runAtHand(small);
                    (i == 0 ? growth.cold : growth.runs.emplace_back()) = {
                        run.seconds, (before.seconds + after.seconds) / 2, run.calls,
                        before.calls >= 0 && after.calls >= 0 ? (before.calls + after.calls) / 2 : -1};
                    tenfold += i == 0 ? 0 : run.seconds;
                    (i == 0 ? memory.cold : memory.runs.emplace_back()) = {run.megabytes, files};
                    peak = std::max(peak, run.megabytes);
                }
                session.add(growth);
                session.add(memory);

                // The same growth in fresh processes, where no memory is
                // taken beforehand: each 10× first run beside the mean of a
                // 1× first run just before it and one just after. The
                // process stands on the 1× folder again, so the 10× one is
                // free to open.
                bench::Result freshGrowth;
                freshGrowth.id = action.id + QStringLiteral(".growth.fresh");
                freshGrowth.title = action.sorts ? QStringLiteral("  growth 1x->10x, a sort, fresh processes")
                                                 : QStringLiteral("  growth 1x->10x, fresh processes");
                freshGrowth.goal = growthGoal(action);
                const auto firstRunIn = [&](const QString& folder) {
                    const bench::ChildAnswer answer = bench::runFreshProcess(
                        {QStringLiteral("--first-run"), action.id, QStringLiteral("program"), folder, replay});
                    firstRunFailed = firstRunFailed || !answer.ok;
                    return answer.timing;
                };
                for (int i = 0; i <= session.repetitions(); ++i) {
                    if (i == 0) {
                        bench::evictFromCache(freshInputs);
                        bench::evictFromCache(bigInputs);
                    }
                    const bench::Timing before = firstRunIn(fresh);
                    const bench::Timing run = firstRunIn(big);
                    const bench::Timing after = firstRunIn(fresh);
                    (i == 0 ? freshGrowth.cold : freshGrowth.runs.emplace_back()) = {
                        run.seconds, (before.seconds + after.seconds) / 2, run.calls,
                        before.calls >= 0 && after.calls >= 0 ? (before.calls + after.calls) / 2 : -1};
                }
                session.add(freshGrowth);
                if (firstRunFailed)
                    session.fail(QStringLiteral("%1: a 10x first run in a fresh process failed").arg(action.id));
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
            const QString workName = bench::stagedTable(target);
            const QString templateName = layouts::findLayout(workName)->copiedFrom;
            session.measure(
                QStringLiteral("copy.%1").arg(++copy), QStringLiteral("copy into %1, 1x").arg(target), 2.0,
                [&] {
                    CopyTableFromTemplate(small, templateName, target);
                    return bench::timed([&] { dm().ADOConnection2.execute(statement); });
                },
                [&] {
                    double seconds = 0;
                    const bench::Timing timing = bench::timed([&] { seconds = native.runOne(statement); });
                    return bench::Timing(seconds, timing.calls);
                });
            QFile::remove(QDir(small).filePath(target));
        }
        std::printf("%d pages previewed\n", preview.pages);
    } catch (const std::exception& e) {
        session.fail(QString::fromLocal8Bit(e.what()));
    }
    return session.finish();
}
