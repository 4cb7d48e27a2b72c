// The summary prints of the plan of use: the work tables their builders fill
// from the year table of the demo database, the previews read back from the
// PDF they print, and the register's print menu driven offscreen.
#include "EstimatePrintsFixture.h"
#include "PlanOfUseFixture.h"

#include "support/WidgetSupport.h"

#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "db/MemTable.h"
#include "db/SqlQuery.h"
#include "plan_of_use/PlanOfUseSummaryBuilders.h"
#include "plan_of_use/PlanOfUseTables.h"
#include "plan_of_use/prints/PlanOfUseSummaryPrints.h"
#include "plan_of_use/ui/PlanOfUseWindows.h"
#include "plan_of_use/ui/TfrmR_PlanV.h"
#include "print/DisplayMask.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {

#define REQUIRE_PDF_TOOLS() \
    if (!pdfTools())        \
    GTEST_SKIP() << "pdftotext is not installed (poppler-utils)"

class PlanOfUseSummaryPrints : public EstimatePrintsTest {
protected:
    PlanOfUseSummaryPrints() { CreateYearTable(PlanOfUseTable(), demo.path(), today.before()); }

    // This year's table: of the fixture's day, whatever day the clock turns to.
    QString table() const { return YearTableName(PlanOfUseTable(), today.before()); }

    void add(const QVariantMap& values) { testsupport::addRow(table(), UnitPlanRow(values)); }
    // What the register window hands the prints.
    PlanOfUsePrintSources prints() const { return DataModulePlanPrintSources(today.before()); }

    PlanOfUseSummaryBuilder builder() const
    {
        return PlanOfUseSummaryBuilder(dm().ADOConnection2, table(), Program().BudgetKind, Program().VidB);
    }

    // A print table in stored order: "Kpkr/Kfkr/Kekvr kekvb uor kpol srk: first second".
    static QStringList workRows(const char* file, const char* first, const char* second)
    {
        SqlQuery query(dm().ADOConnection2, QStringLiteral("SELECT * FROM \"%1\"").arg(QLatin1String(file)));
        query.open();
        const MemTable& rows = query.rows();
        auto text = [&rows](int row, const char* field) {
            return displaymask::formatValue(rows.value(row, rows.fieldIndex(QString::fromLatin1(field))), QString());
        };
        QStringList out;
        for (int row = 0; row < rows.rowCount(); ++row) {
            out << QStringLiteral("%1/%2/%3 %4 uor=%5 kpol=%6 srk=%7: %8 %9")
                       .arg(text(row, "KPKR"), text(row, "KFKR"), text(row, "KEKVR"), text(row, "KEKVBR"),
                            text(row, "UORR"), text(row, "KPOLR"), text(row, "SRKR"), text(row, first),
                            text(row, second));
        }
        return out;
    }

    RecordingProgress progress;
};

TEST_F(PlanOfUseSummaryPrints, TheAnnualPlanOfAStateBudgetPrintsEachKekvbInCodeOrder)
{
    REQUIRE_PDF_TOOLS();
    WritableProgram().SumK = QStringLiteral("коп.");
    add({{"KEKV", 2111}, {"SK", 10}, {"SUTVG", 1000.5}});
    add({{"KEKV", 2120}, {"SK", 10}, {"SUTVG", 220}, {"SUTVSG", 30}});
    add({{"KPOL", 104513}, {"KPK", 2302020}, {"KEKV", 2111}, {"SK", 10}, {"SUTVG", 500}});
    // A unit of no regional department, a row being deleted, a monthly row.
    add({{"KPOL", 104520}, {"UOR", 0}, {"KPK", 2302020}, {"KEKV", 2111}, {"SK", 10}, {"SUTVG", 77}});
    add({{"KVK", 0}, {"KEKV", 2210}, {"SK", 10}, {"SUTVG", 999}});
    add({{"KEKV", 2110}, {"SK", 11}, {"SUTVR", 1000}});
    add({{"KEKVB", 2281}, {"KEKV", 2210}, {"SK", 10}, {"SUTVG", 40}});

    PlanOfUseSummaryBuilder b = builder();
    printAnnualSummary(prints(), b);
    ASSERT_EQ(presenter.documents.size(), 2u);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_FALSE(progress.visible);
    // The state budget: its department by three characters; its groups of
    // whole ten thousands of programmes have no line of their own.
    EXPECT_EQ(workRows(kAnnualPlanPrintTable, "SUTVGR", "SUTVSGR"),
              (QStringList{
                  "2300000/0/0 2282 uor=-2 kpol=0 srk=1: 1797.5 30", "2301010/0/0 2282 uor=-2 kpol=0 srk=1: 1220.5 30",
                  "2302020/0/0 2282 uor=-2 kpol=0 srk=1: 577 0", "2301010/0/2111 2282 uor=-2 kpol=0 srk=1: 1000.5 0",
                  "2301010/0/2120 2282 uor=-2 kpol=0 srk=1: 220 30", "2302020/0/2111 2282 uor=-2 kpol=0 srk=1: 577 0",
                  "2301010/0/2111 2282 uor=10 kpol=104512 srk=3: 1000.5 0",
                  "2301010/0/2120 2282 uor=10 kpol=104512 srk=3: 220 30",
                  "2302020/0/2111 2282 uor=10 kpol=104513 srk=3: 500 0",
                  "2302020/0/2111 2282 uor=0 kpol=104520 srk=3: 77 0"}));

    const QString first = capturedText(QStringLiteral("summary-annual-plan-of-use-2281"));
    expectAll(first, {QStringLiteral("Код економічної класифікації видатків бюджету 2281"),
                      QStringLiteral("2300000 40 0 40")});
    const QString text = capturedText(QStringLiteral("summary-annual-plan-of-use-2282"), 1);
    expectAll(text, {QStringLiteral("\"ЗАТВЕРДЖУЮ\""),
                     QStringLiteral("Розподіл показників зведених планів використання бюджетних коштів"),
                     QStringLiteral("на %1 рік").arg(printedYear(text)),
                     QStringLiteral("230 Міністерство охорони здоров'я України"),
                     QStringLiteral("(найменування головного розпорядника (розпорядника нижчого рівня))"),
                     QStringLiteral("Код економічної класифікації видатків бюджету 2282"),
                     QStringLiteral("2300000 1 797.50 30 1 827.50"),  // roll-ups sum every row, department 0 too
                     QStringLiteral("2302020 577 0 577"),             // a roll-up prints its zero
                     QStringLiteral("10 10 00 ГУ Орвенти у Київській області"),
                     QStringLiteral("104512 Обласний центр медичної статистики"),
                     QStringLiteral("3 2301010 Заробітна плата 1 000.50 1 000.50\n"),  // a unit's zero is empty
                     QStringLiteral("(104512) 1 220.50 30 1 250.50"),
                     QStringLiteral("(10 00) 1 720.50 30 1 750.50"),  // without the unit of department 0
                     QStringLiteral("Головний бухгалтер"), QStringLiteral("Стор. 1")});
    EXPECT_FALSE(text.contains(QStringLiteral("104520")));
    EXPECT_FALSE(text.contains(QStringLiteral("999")));
    EXPECT_FALSE(text.contains(QStringLiteral("місцевий")));
    // Nothing of NDI is copied into the database folder for the names.
    EXPECT_FALSE(QFile::exists(demo.file(QStringLiteral("Klstt.dbf"))));
    EXPECT_FALSE(QFile::exists(demo.file(QStringLiteral("Uor.dbf"))));
}

TEST_F(PlanOfUseSummaryPrints, ALocalBudgetHeadsTheAnnualPlanWithItsTotal)
{
    REQUIRE_PDF_TOOLS();
    useLocalBudget(QStringLiteral("1052100000"), QStringLiteral("ТКВМБ"));
    const QVariantMap local{
        {"BUDGET", QStringLiteral("1052100000")}, {"KVK", 1}, {"KPOL", 31208}, {"VOR", 1}, {"KPK", 0}, {"SK", 10}};
    QVariantMap row = local;
    row.insert({{"KFK", 10160}, {"KEKV", 2111}, {"SUTVG", 100}});
    add(row);
    row = local;
    row.insert({{"KFK", 70101}, {"KEKV", 2240}, {"SUTVG", 50}, {"SUTVSG", 5}});
    add(row);
    PlanOfUseSummaryBuilder b = builder();
    printAnnualSummary(prints(), b);
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_EQ(workRows(kAnnualPlanPrintTable, "SUTVGR", "SUTVSGR").mid(0, 3),
              (QStringList{"0/0/0 2282 uor=-2 kpol=0 srk=1: 150 5", "0/10000/0 2282 uor=-2 kpol=0 srk=1: 100 0",
                           "0/70000/0 2282 uor=-2 kpol=0 srk=1: 50 5"}));
    const QString text = capturedText(QStringLiteral("summary-annual-plan-of-use-local"));
    expectAll(text,
              {QStringLiteral("місцевий"), QStringLiteral("(вид бюджету)"),
               QStringLiteral("Бюджет Фастівської міської територіальної громади"), QStringLiteral("коштів 150 5 155"),
               QStringLiteral("010000 100 0 100"), QStringLiteral("(10 01) 150 5 155")});
    // The total heads the print once, not among the lines.
    EXPECT_FALSE(text.contains(QStringLiteral("000000 ")));

    // Kept by programme code: a group of whole ten thousands has no line,
    // not even the first.
    WritableProgram().VidB = QStringLiteral("ПКВМБ");
    for (qint64 kpk : {611010, 615031}) {
        row = local;
        row.insert({{"KPK", kpk}, {"KFK", 0}, {"KEKVB", 2281}, {"KEKV", 2210}, {"SUTVG", 10}});
        add(row);
    }
    PlanOfUseSummaryBuilder byProgramme = builder();
    ASSERT_EQ(byProgramme.acFormPlanVr(2281), BuildOutcome::Built);
    EXPECT_EQ(workRows(kAnnualPlanPrintTable, "SUTVGR", "SUTVSGR").mid(0, 4),
              (QStringList{"0/0/0 2281 uor=-2 kpol=0 srk=1: 20 0", "611000/0/0 2281 uor=-2 kpol=0 srk=1: 10 0",
                           "615000/0/0 2281 uor=-2 kpol=0 srk=1: 10 0", "611010/0/0 2281 uor=-2 kpol=0 srk=1: 10 0"}));
}

TEST_F(PlanOfUseSummaryPrints, TheMonthlyPlanOfTheSpecialFundSumsItsOwnRows)
{
    REQUIRE_PDF_TOOLS();
    add({{"KEKV", 2110}, {"SK", 12}, {"SUTVR", 120}, {"SUTV1", 100}, {"SUTV2", 20}});
    add({{"KEKV", 2110}, {"SK", 11}, {"SUTVR", 5000}, {"SUTV1", 5000}});
    // A unit whose year is 0: neither printed nor counted on a state budget.
    add({{"KPOL", 104513}, {"KEKV", 2120}, {"SK", 12}, {"SUTVR", 0}, {"SUTV1", 50}, {"SUTV2", -50}});
    // A programme group of another KEKVB only.
    add({{"KEKVB", 2281}, {"KPK", 2305010}, {"KEKV", 2210}, {"SK", 12}, {"SUTVR", 7}, {"SUTV3", 7}});
    PlanOfUseSummaryBuilder b = builder();
    ASSERT_EQ(b.acFormPlanVmSf(2282), BuildOutcome::Built);
    EXPECT_EQ(progress.lines.value(0), QStringLiteral("Формування даних про розподіл показників зведених помісячних "
                                                      "планів використання бюджетних коштів ..."));
    EXPECT_EQ(workRows(kMonthlyPlanPrintTable, "SUTVRR", "SUTV1R"),
              (QStringList{"2300000/0/0 2282 uor=-2 kpol=0 srk=1: 120 150",
                           "2301000/0/0 2282 uor=-2 kpol=0 srk=1: 120 150",
                           "2305000/0/0 2282 uor=-2 kpol=0 srk=1: 0 0",  // no row of this KEKVB: no sums
                           "2301010/0/0 2282 uor=-2 kpol=0 srk=1: 120 150",
                           "2301010/0/2110 2282 uor=-2 kpol=0 srk=1: 120 100",
                           "2301010/0/2120 2282 uor=-2 kpol=0 srk=1: 0 50",
                           "2301010/0/2110 2282 uor=10 kpol=104512 srk=3: 120 100",
                           "2301010/0/2120 2282 uor=10 kpol=104513 srk=3: 0 50"}));

    presenter.documents.clear();
    printMonthlySpecialFundSummary(prints(), b);
    ASSERT_EQ(presenter.documents.size(), 2u);  // 2281, then 2282
    const QString text = capturedText(QStringLiteral("summary-monthly-plan-of-use-special"), 1);
    expectAll(text,
              {QStringLiteral("Розподіл показників зведених помісячних планів використання бюджетних коштів"),
               QStringLiteral("М.П. \"____\" ________________ 20__р."),
               QStringLiteral("Код економічної класифікації видатків бюджету 2282"), QStringLiteral("(грн)"),
               QStringLiteral("2300000 120 150 -30 0 0"), QStringLiteral("104512 Обласний центр медичної статистики"),
               QStringLiteral("(104512) 120 100 20 0"), QStringLiteral("(10 00) 120 100 20 0")});
    // The line whose year is 0 neither prints nor counts: its unit totals
    // nothing; the group of the other KEKVB has no line.
    EXPECT_TRUE(text.contains(QStringLiteral("(104513) 0 0 0 0 0 0 0 0 0 0 0 0 0"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("2120")));
    EXPECT_FALSE(text.contains(QStringLiteral("2305000")));
    EXPECT_FALSE(text.contains(QStringLiteral("5000")));
}

TEST_F(PlanOfUseSummaryPrints, ALocalBudgetsMonthlyPlanPrintsItsZeroRowsAndNoDepartmentTotal)
{
    REQUIRE_PDF_TOOLS();
    useLocalBudget(QStringLiteral("1052100000"), QStringLiteral("ТКВМБ"));
    const QVariantMap local{{"BUDGET", QStringLiteral("1052100000")},
                            {"KVK", 1},
                            {"KPOL", 31208},
                            {"VOR", 1},
                            {"KPK", 0},
                            {"KFK", 10160},
                            {"SK", 11}};
    QVariantMap row = local;
    row.insert({{"KEKV", 2110}, {"SUTVR", 90}, {"SUTV1", 90}});
    add(row);
    row = local;
    row.insert({{"KEKV", 2120}, {"SUTVR", 0}, {"SUTV1", 10}, {"SUTV2", -10}});
    add(row);
    PlanOfUseSummaryBuilder b = builder();
    printMonthlySummary(prints(), b);
    ASSERT_EQ(presenter.documents.size(), 1u);
    const QString text = capturedText(QStringLiteral("summary-monthly-plan-of-use-local"));
    expectAll(text, {QStringLiteral("М.П. \"____\" ________________ 20__ року"),
                     QStringLiteral("Код економічної класифікації видатків 2282"), QStringLiteral("(грн.)"),
                     QStringLiteral("коштів 90 100 -10 0"),
                     QStringLiteral("3 010160 Нарахування на оплату праці 10 -10\n"),  // printed, not counted
                     QStringLiteral("(031208) 90 90 0 0")});
    EXPECT_FALSE(text.contains(QStringLiteral("Разом по органу Орвенти")));
    EXPECT_FALSE(text.contains(QStringLiteral("(назва бюджету)")));
}

// Department 06 of the regional budget kept by programme code, whose codes
// begin with 0 and are stored as six-digit numbers: the group of the main
// manager's executor (0610000) carries every programme under it, and the
// manager's total heads the print once, in either money mode.
TEST_F(PlanOfUseSummaryPrints, ProgrammeCodesWithALeadingZeroRollUpIntoTheirGroups)
{
    REQUIRE_PDF_TOOLS();
    useLocalBudget(QStringLiteral("1051000000"), QStringLiteral("ПКВМБ"));
    const QVariantMap unit{{"BUDGET", QStringLiteral("1051000000")},
                           {"SRK", 1},
                           {"KVK", 6},
                           {"KPOL", 20451},
                           {"UOR", 10},
                           {"VOR", 0},
                           {"KFK", 0},
                           {"KEKVB", 2282},
                           {"SK", 11}};
    auto plan = [&](qint64 kpk, int kekv, const QVariantMap& sums) {
        QVariantMap row = unit;
        row.insert({{"KPK", kpk}, {"KEKV", kekv}});
        row.insert(sums);
        add(row);
    };
    plan(611021, 2110, {{"SUTVR", 1000.5}, {"SUTV1", 0.5}, {"SUTV12", 1000}});
    plan(612010, 2110, {{"SUTVR", 200}, {"SUTV6", 200}});
    plan(611021, 2120, {{"SUTVR", 0}, {"SUTV2", 20}, {"SUTV3", -20}});

    PlanOfUseSummaryBuilder b = builder();
    ASSERT_EQ(b.acFormPlanVm(2282), BuildOutcome::Built);
    EXPECT_EQ(workRows(kMonthlyPlanPrintTable, "SUTVRR", "SUTV12R").mid(0, 4),
              (QStringList{"0/0/0 2282 uor=-2 kpol=0 srk=1: 1200.5 1000",       // the budget
                           "610000/0/0 2282 uor=-2 kpol=0 srk=1: 1200.5 1000",  // 0610000: all of 061
                           "611000/0/0 2282 uor=-2 kpol=0 srk=1: 1000.5 1000",
                           "612000/0/0 2282 uor=-2 kpol=0 srk=1: 200 0"}));

    const struct {
        const char* sumK;
        QString managerLine;
        QString group;
    } modes[] = {
        {"грн.", QStringLiteral("коштів 1 201 1 20 -20 0 0 200 0 0 0 0 0 1 000"),
         QStringLiteral("0610000 1 201 1 20 -20 0 0 200 0 0 0 0 0 1 000")},
        {"коп.", QStringLiteral("коштів 1 200.50 0.50 20 -20 0 0 200 0 0 0 0 0 1 000"),
         QStringLiteral("0610000 1 200.50 0.50 20 -20 0 0 200 0 0 0 0 0 1 000")},
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.sumK);
        WritableProgram().SumK = QString::fromUtf8(mode.sumK);
        presenter.documents.clear();
        printMonthlySummary(prints(), b);
        ASSERT_EQ(presenter.documents.size(), 1u);
        const QString text = capturedText(QStringLiteral("summary-monthly-plan-of-use-leading-zero"));
        EXPECT_EQ(Occurrences(text, QStringLiteral("Разом щодо голов. розпор. бюдж. коштів")), 1) << text.toStdString();
        expectAll(text, {mode.managerLine, mode.group});
    }

    // The annual plan has no line for a group of whole ten thousands; its
    // groups of thousands and its total are the same.
    for (const auto& [kpk, sum] : {std::pair{611021, 1000.5}, std::pair{612010, 200.0}}) {
        QVariantMap row = unit;
        row.insert({{"KPK", kpk}, {"KEKV", 2111}, {"SK", 10}, {"SUTVG", sum}});
        add(row);
    }
    ASSERT_EQ(b.acFormPlanVr(2282), BuildOutcome::Built);
    EXPECT_EQ(workRows(kAnnualPlanPrintTable, "SUTVGR", "SUTVSGR").mid(0, 3),
              (QStringList{"0/0/0 2282 uor=-2 kpol=0 srk=1: 1200.5 0", "611000/0/0 2282 uor=-2 kpol=0 srk=1: 1000.5 0",
                           "612000/0/0 2282 uor=-2 kpol=0 srk=1: 200 0"}));
}

// A monthly plan whose group of programmes stands only under another KEKVB:
// that group's line has no departmental code and sums nothing, and the main
// manager's total heads the print once all the same.
TEST_F(PlanOfUseSummaryPrints, AGroupOfAnotherKekvbBreaksNoManagersTotal)
{
    REQUIRE_PDF_TOOLS();
    useLocalBudget(QStringLiteral("1051000000"), QStringLiteral("ПКВМБ"));
    const QVariantMap unit{{"BUDGET", QStringLiteral("1051000000")},
                           {"SRK", 1},
                           {"KVK", 6},
                           {"KPOL", 20451},
                           {"UOR", 10},
                           {"VOR", 0},
                           {"KFK", 0},
                           {"KEKV", 2110},
                           {"SK", 11}};
    QVariantMap row = unit;
    row.insert({{"KPK", 611021}, {"KEKVB", 2282}, {"SUTVR", 90}, {"SUTV1", 90}});
    add(row);
    row = unit;
    row.insert({{"KPK", 612010}, {"KEKVB", 2281}, {"SUTVR", 5}, {"SUTV1", 5}});
    add(row);
    PlanOfUseSummaryBuilder b = builder();
    ASSERT_EQ(b.acFormPlanVm(2282), BuildOutcome::Built);
    EXPECT_EQ(workRows(kMonthlyPlanPrintTable, "SUTVRR", "SUTV1R").mid(0, 4),
              (QStringList{"0/0/0 2282 uor=-2 kpol=0 srk=1: 90 90", "610000/0/0 2282 uor=-2 kpol=0 srk=1: 90 90",
                           "611000/0/0 2282 uor=-2 kpol=0 srk=1: 90 90",
                           "612000/0/0 2282 uor=-2 kpol=0 srk=1: 0 0"}));  // of KEKVB 2281 only
    presenter.documents.clear();
    printMonthlySummary(prints(), b);
    ASSERT_EQ(presenter.documents.size(), 2u);  // 2281, then 2282
    const QString text = capturedText(QStringLiteral("summary-monthly-plan-of-use-other-kekvb"), 1);
    EXPECT_EQ(Occurrences(text, QStringLiteral("Разом щодо голов. розпор. бюдж. коштів")), 1) << text.toStdString();
    expectAll(text, {QStringLiteral("коштів 90 90 0 0")});
}

TEST_F(PlanOfUseSummaryPrints, AMissingTemplateStopsTheCommandAndNamesIt)
{
    add({{"KEKV", 2111}, {"SK", 10}, {"SUTVG", 10}});
    add({{"KEKVB", 2281}, {"KEKV", 2210}, {"SK", 10}, {"SUTVG", 40}});
    PlanOfUseSummaryBuilder b = builder();
    printAnnualSummary(prints(), b);
    ASSERT_EQ(presenter.documents.size(), 2u);
    presenter.documents.clear();
    const QString path = demo.file(QStringLiteral("Zzpvdbr.Dbf"));
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".saved")));
    {
        // Told once, the progress window gone first: the older print table
        // is never shown as the current one.
        struct ProgressAtMessage : testsupport::RecordingSink {
            explicit ProgressAtMessage(const RecordingProgress& p) : progress(p) {}
            void show(MessageKind kind, const QString& text, const QString& caption) override
            {
                RecordingSink::show(kind, text, caption);
                progressShown << progress.visible;
            }
            const RecordingProgress& progress;
            QList<bool> progressShown;
        } sink(progress);
        printAnnualSummary(prints(), b);
        EXPECT_TRUE(presenter.documents.empty());
        EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Файл Zzpvdbr.Dbf не знайдено!")});
        EXPECT_EQ(sink.progressShown, QList<bool>{false});
    }
    setMessageSink(&messages);  // the fixture's sink again
    ASSERT_TRUE(QFile::rename(path + QStringLiteral(".saved"), path));

    // A KEKVB whose print table stays empty is named.
    WritableProgram().BudgetKind = QStringLiteral("<невизначено>");
    WritableProgram().VidB = QStringLiteral("<невизначено>");
    PlanOfUseSummaryBuilder undefined = builder();
    printAnnualSummary(prints(), undefined);
    EXPECT_EQ(messages.takeTexts(), (QStringList{QStringLiteral("По КЕКВ: 2281 інформація відсутня !"),
                                                 QStringLiteral("По КЕКВ: 2282 інформація відсутня !")}));
}

TEST_F(PlanOfUseSummaryPrints, TheRegistersPrintMenuRunsTheSummaryPrints)
{
    testsupport::app();
    AddRowOfEachPrint(table());
    const PlanOfUseSources sources = DataModuleSources();
    MemTable rows;
    TfrmR_PlanV window(sources, rows, today.before());
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    auto* menu = window.findChild<QMenu*>(QStringLiteral("PopupMenu2"));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 6);
    EXPECT_TRUE(window.findChild<QToolButton*>(QStringLiteral("bPrint"))->isEnabled());
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(items[i]->isEnabled()) << items[i]->text().toStdString();

    // Ctrl+P runs the summary annual plan, the items the monthly ones.
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_TRUE(presenter.documents[0].pageTexts(0).contains(
        QStringLiteral("Розподіл показників зведених планів використання бюджетних коштів")));
    items[1]->trigger();
    items[2]->trigger();
    ASSERT_EQ(presenter.documents.size(), 3u);
    EXPECT_TRUE(presenter.documents[2].pageTexts(0).contains(QStringLiteral("3")));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    window.close();
}

}  // namespace
