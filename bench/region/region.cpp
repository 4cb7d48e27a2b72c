// The actions of estimates, changes, the plan of use and distributions over
// the folder of a region's main fund manager (RegionFolder.h), at 1× and
// 10×, each run through the routine its button runs, preview included:
//   - at 1×, beside the same statements replayed on plain native SQLite
//     tables holding the same rows (NativeReplay.h). Goal: at most 1.5 times
//     the native statements, or at most 1 s whichever is larger: a row
//     passes on its median time alone when that is within 1 s;
//   - the growth from 1× to 10× ("program" the 10× time, "peer" the time
//     of a 1× run taken just before it). Goal: at most 11 times, linear;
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
// statements of each action, each beside its time on the native tables;
// TORVENIX_BENCH_ONLY=id,... runs those actions alone.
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
#include "dbf/TableFiles.h"
#include "estimates/YearTables.h"
#include "distribution/prints/DistributionPrints.h"
#include "distribution/ui/DataModuleDistributionSources.h"
#include "estimates/EstimateChecks.h"
#include "estimates/EstimateRegister.h"
#include "estimates/EstimateRows.h"
#include "estimates/RefinedEstimateBuild.h"
#include "estimates/prints/EstimatePrintActions.h"
#include "estimates/prints/EstimatePrintSources.h"
#include "estimates/prints/EstimatePrints.h"
#include "estimates/ui/TfrmR_Kosht.h"
#include "layouts/TableLayouts.h"
#include "plan_of_use/PlanOfUseSummaryBuilders.h"
#include "plan_of_use/prints/PlanOfUseSummaryPrints.h"
#include "plan_of_use/ui/PlanOfUseWindows.h"
#include "print/ReportPresenter.h"
#include "print/ui/ReportPreview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <limits>
#include <vector>

namespace {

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
class ClosedPreview : public ReportPresenter {
public:
    explicit ClosedPreview(bool firstPageOnly) : m_firstPageOnly(firstPageOnly) {}
    void present(const ReportDocument& document) override
    {
        pages += document.pageCount();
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
    int pages = 0;

private:
    bool m_firstPageOnly;
};

struct Action {
    QString id;
    QString title;
    std::function<void(const QString& folder)> run;  // the folder is open
    QStringList inputs;                              // the files it reads, "\\NDI\\" for NDI's
    // The statements of its peer, where the program reads without the
    // engine (a register's plain load, a printed file read whole); those
    // the engine ran otherwise.
    QStringList peer = {};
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

std::vector<Action> actions()
{
    const QString estimate = yearTable(YearTableFamily::Estimate);
    const QString fpo = QStringLiteral("Fpo.dbf");
    const QString uor = QStringLiteral("\\NDI\\Uor.dbf");
    return {
        {QStringLiteral("estimate.print"), QStringLiteral("summary estimate print"),
         [](const QString&) { PrintAnnualEstimate(printRequest()); }, {estimate, fpo, uor}},
        {QStringLiteral("plan.print"), QStringLiteral("summary monthly plan print"),
         [](const QString&) { PrintMonthlyPlan(printRequest(), QStringLiteral("ZF")); }, {estimate, fpo, uor}},
        {QStringLiteral("planofuse.print"), QStringLiteral("plan-of-use annual print"),
         [](const QString&) {
             PlanOfUseSummaryBuilder builder(dm().ADOConnection2, planOfUseTable(), Program().BudgetKind, Program().VidB);
             printAnnualSummary(DataModulePlanPrintSources(), builder);
         },
         {planOfUseTable(), fpo, uor, QStringLiteral("\\NDI\\Klstt.dbf")}},
        {QStringLiteral("refined.build"), QStringLiteral("refined estimate build"),
         [](const QString&) { BuildRefinedEstimate(scope()); }, {estimate, yearTable(YearTableFamily::Change)}},
        {QStringLiteral("plan.check"), QStringLiteral("plan check with its protocol"),
         [](const QString&) {
             EstimateProtocols protocols;
             protocols.planDeviation = [](const QString& fund) { PrintPlanDeviationProtocol(EstimatePrintInputsOf(dm()), fund); };
             CheckEstimateAgainstPlan(scope(), Program().VidB, PlanFund::General, protocols);
         },
         {estimate}},
        {QStringLiteral("estimates.load"), QStringLiteral("estimates register load"),
         [](const QString& folder) {
             EstimateRegister estimates(EstimateDataModuleSources(), folder);
             estimates.setKindText(ScheduleKindItems().first());
             estimates.load();
         },
         {estimate, yearTable(YearTableFamily::Schedule)},
         {QStringLiteral("SELECT * from\n") + yearTable(YearTableFamily::Schedule), EstimateBufferSelect(estimate)}},
        {QStringLiteral("distribution.print"), QStringLiteral("distribution print"),
         [](const QString& folder) {
             PrintDistribution(DataModuleDistributionPrintSources(), Program().VidB, false,
                               [&folder](const QString&, const QString&) { return folder + QStringLiteral("/Vdd.dbf"); });
         },
         {QStringLiteral("Vdd.dbf")},
         {QStringLiteral("SELECT * FROM \"Vdd.dbf\" ORDER BY UOR, VOR, KPOL, KEKV")}},
        {QStringLiteral("changes.load"), QStringLiteral("change register load"),
         [](const QString&) {
             Tdm& d = dm();
             ChangeRegister changes(ChangeFamily::Ministry, {d.ADOConnection2, d.dxMemR_ZPK, EconomicCodeQueriesOf(d)},
                                    today());
             changes.setKindText(ScheduleKindItems().first());
             changes.load(ChangeRegister::allCertificates());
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

// A run of an action and its statements with the engine's time of each,
// longest first, and the time of each on the native tables when given:
// where its time goes.
void printStatements(const Action& action, const QString& size, const Run& run, const bench::StatementTrace& trace,
                     const std::vector<double>& native = {})
{
    std::printf("%s, %s: %.0f ms, %.0f MB\n", qUtf8Printable(action.id), qUtf8Printable(size), run.seconds * 1e3,
                run.megabytes);
    std::vector<std::size_t> order(std::size_t(trace.statements().size()));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return trace.seconds()[a] > trace.seconds()[b]; });
    std::printf("  %lld statements\n", static_cast<long long>(order.size()));
    for (std::size_t k = 0; k < std::min<std::size_t>(order.size(), 8); ++k) {
        const std::size_t i = order[k];
        const QString peer = i < native.size() ? QStringLiteral(" (native %1 ms)").arg(native[i] * 1e3, 0, 'f', 1) : QString();
        std::printf("  %8.1f ms%s  %s\n", trace.seconds()[i] * 1e3, qUtf8Printable(peer),
                    qUtf8Printable(trace.statements()[qsizetype(i)].left(160)));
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

        const auto timedRun = [&](const Action& action, const QString& folder) {
            program.open(folder);
            messages.failures.clear();
            ::malloc_trim(0);
            const qint64 before = residentKb("VmRSS:");
            QFile refs(QStringLiteral("/proc/self/clear_refs"));
            if (refs.open(QIODevice::WriteOnly))
                refs.write("5");
            refs.close();
            Run run;
            run.seconds = bench::seconds([&] { action.run(folder); });
            run.megabytes = double(std::max<qint64>(0, residentKb("VmHWM:") - before)) / 1e3;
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
                {
                    bench::StatementTrace trace(dm().ADOConnection2);
                    const Run run = timedRun(action, small);
                    statements = trace.statements();
                    if (profile) {
                        bench::NativeReplay native(small, statements);
                        native.run();
                        printStatements(action, QStringLiteral("1x"), run, trace, native.statementSeconds());
                    }
                }
                if (profile) {
                    if (large) {
                        bench::StatementTrace trace(dm().ADOConnection2);
                        printStatements(action, QStringLiteral("10x"), timedRun(action, big), trace);
                    }
                    continue;
                }
                for (const QString& statement : statements) {
                    const QString target = bench::insertTarget(statement);
                    if (copyTargets.contains(target, Qt::CaseInsensitive) && !copies.count(target))
                        copies[target] = statement;
                }
                bench::NativeReplay native(small, action.peer.isEmpty() ? statements : action.peer);

                // The cold run first, then the repetitions.
                std::size_t pairs = 0;
                const QStringList smallInputs = inputPaths(action, small);
                session.measure(
                    action.id, QStringLiteral("%1, 1x").arg(action.title), 1.5,
                    [&] {
                        ++pairs;
                        return timedRun(action, small).seconds;
                    },
                    [&] { return native.run(); },
                    {{}, [&] { bench::evictFromCache(smallInputs); }}, 1.0);
                if (!large)
                    continue;

                // 10×: its time beside the 1× time, and its memory.
                const QStringList bigInputs = inputPaths(action, big);
                const double files = megabytes(bigInputs);
                bench::Result growth;
                growth.id = action.id + QStringLiteral(".growth");
                growth.title = QStringLiteral("  growth 1x->10x");
                growth.goal = 11;
                bench::Result memory;
                memory.id = action.id + QStringLiteral(".memory");
                memory.title = QStringLiteral("  memory at 10x / files read");
                memory.unit = QStringLiteral("MB");
                memory.scale = 1;
                memory.goal = 3;
                // Each 10× run beside a 1× run taken just before it: the
                // host's speed drifts over the minutes between the 1× pairs
                // above and these runs, and a ratio of runs minutes apart
                // measured the drift as much as the growth.
                for (std::size_t i = 0; i < pairs; ++i) {
                    if (i == 0) {
                        bench::evictFromCache(smallInputs);
                        bench::evictFromCache(bigInputs);
                    }
                    const double one = timedRun(action, small).seconds;
                    const Run run = timedRun(action, big);
                    (i == 0 ? growth.cold : growth.runs.emplace_back()) = {run.seconds, one};
                    (i == 0 ? memory.cold : memory.runs.emplace_back()) = {run.megabytes, files};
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
