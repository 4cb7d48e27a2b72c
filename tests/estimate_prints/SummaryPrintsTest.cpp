// The summary estimate, its special-fund breakdown and the summary monthly
// plan over their work tables, read back from the PDF they print.
#include "EstimatePrintsFixture.h"

#include "budget/prints/EstimatePrintSources.h"
#include "budget/prints/EstimatePrints.h"
#include "budget/ui/DataModuleBudgetSources.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"
#include "layouts/TableLayouts.h"

#include <QDate>
#include <QFile>

namespace {

const QString kFailure = QStringLiteral("Неможливо загрузити файл\n помилкова структура або невірні дані!");

#define REQUIRE_PDF_TOOLS() \
    if (!pdfTools())        \
    GTEST_SKIP() << "pdftotext is not installed (poppler-utils)"

class SummaryEstimate : public EstimatePrintsTest {
protected:
    // A state budget: two institutions of the regional department's own
    // district (10 00), one of the district 10 01, and the manager's roll-up
    // lines first (one of them all zero).
    void addNetwork()
    {
        addEstimateLine(rollUp(2300000, 0), {{"SUTVGR", 1300.0}, {"SUTVSGR", 50.0}});
        addEstimateLine(rollUp(2301010, 763), {{"SUTVGR", 0.0}, {"SUTVSGR", 0.0}});
        addEstimateLine(rollUp(2301040, 763), {{"SUTVGR", 100.0}, {"SUTVSGR", 0.0}});
        addEstimateLine(rollUp(2301040, 763, 2210), {{"SUTVGR", 100.0}, {"SUTVSGR", 0.0}});
        addEstimateLine(rollUp(2301070, 733), {{"SUTVGR", 1200.0}, {"SUTVSGR", 50.0}});
        addEstimateLine(row(104512, 10, 0, 2301040, 763, 2210), {{"SUTVGR", 100.0}, {"SUTVSGR", 0.0}});
        addEstimateLine(row(104513, 10, 0, 2301070, 733, 2240), {{"SUTVGR", 200.0}, {"SUTVSGR", 50.0}});
        addEstimateLine(row(104513, 10, 0, 2301070, 733, 2210), {{"SUTVGR", 0.0}, {"SUTVSGR", 0.0}});
        addEstimateLine(row(104514, 10, 1, 2301070, 733, 2210), {{"SUTVGR", 1000.0}, {"SUTVSGR", 0.0}});
    }
};

TEST_F(SummaryEstimate, InstitutionsAndTheirDistrictEachGetTheirTotals)
{
    REQUIRE_PDF_TOOLS();
    addNetwork();
    RecordingProgress progress;
    PrintSummaryEstimate(EstimatePrintInputsOf(dm()), today.before());
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_EQ(progress.lines,
              QStringList{QStringLiteral("Формування звіту про розподіл показників звед. річного кошторису ...")});
    EXPECT_FALSE(progress.visible);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    const QString text = capturedText(QStringLiteral("summary-estimate"));
    for (const char* expected : {"ЗАТВЕРДЖУЮ",
                                 "Директор",
                                 "О. П. Коваленко",
                                 "Розподіл показників зведених кошторисів",
                                 "230 Міністерство охорони здоров'я України",
                                 "(найменування розпорядника бюджетних коштів)",
                                 "2300000 1 300 50 1 350",
                                 "2301010 0 0 0\n",  // a roll-up zero prints
                                 "2301040 2210 100 0 100",
                                 "10 10 00 ГУ Орвенти у Київській області",
                                 "104512 Обласний центр медичної статистики",
                                 "3 2301040 2210 100 100\n",  // general 100, special empty, year 100
                                 "(104512) 100 0 100",
                                 "3 2301070 2210\n",  // an institution's zeros stay empty
                                 "3 2301070 2240 200 50 250",
                                 "(104513) 200 50 250",
                                 "Разом по органу Орвенти (10 00) 300 50 350",  // one district total of both
                                 "10 10 01 Фастівське управління Орвенти",
                                 "(104514) 1 000 0 1 000",
                                 "Разом по органу Орвенти (10 01) 1 000 0 1 000",
                                 "Головний бухгалтер Н. В. Шевчук",
                                 "Стор. 1"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("на %1 рік").arg(printedYear(text)))) << text.toStdString();
    // Network level 2: no regional heading or total.
    EXPECT_EQ(Occurrences(text, QStringLiteral("Разом по органу Орвенти")), 2);
    EXPECT_EQ(Occurrences(text, QStringLiteral("(код терит.)")), 2);
    // Nothing is copied into the database folder for the department names.
    EXPECT_FALSE(tablefiles::find(demo.path(), QStringLiteral("Uor.dbf")));
}

TEST_F(SummaryEstimate, RegionalHeadingsAndTotalsAtNetworkLevelOne)
{
    REQUIRE_PDF_TOOLS();
    addNetwork();
    WritableProgram().cxRiv = QStringLiteral("1");
    PrintSummaryEstimate(EstimatePrintInputsOf(dm()), today.before());
    const QString text = capturedText(QStringLiteral("summary-estimate-regional"));
    EXPECT_TRUE(text.contains(QStringLiteral("10 10 ГУ Орвенти у Київській області"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Разом по органу Орвенти (10) 1 300 50 1 350"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Разом по органу Орвенти (10 01) 1 000 0 1 000")));
    EXPECT_EQ(Occurrences(text, QStringLiteral("Разом по органу Орвенти")), 3);
}

TEST_F(SummaryEstimate, KopecksShowDecimalsAndZeroTotalsPrintZero)
{
    REQUIRE_PDF_TOOLS();
    WritableProgram().SumK = QStringLiteral("коп.");
    addEstimateLine(rollUp(2300000, 0), {{"SUTVGR", 1234.5}, {"SUTVSGR", 0.0}});
    addEstimateLine(row(104512, 10, 0, 2301040, 763, 2210), {{"SUTVGR", 1234.5}, {"SUTVSGR", 0.0}});
    addEstimateLine(row(104513, 10, 0, 2301070, 733, 2210), {{"SUTVGR", 0.0}, {"SUTVSGR", 0.0}});
    PrintSummaryEstimate(EstimatePrintInputsOf(dm()), today.before());
    const QString text = capturedText(QStringLiteral("summary-estimate-kopecks"));
    for (const char* expected :
         {"2300000 1 234.50 0 1 234.50", "3 2301040 2210 1 234.50 1 234.50\n", "(104512) 1 234.50 0 1 234.50",
          "(104513) 0 0 0", "Разом по органу Орвенти (10 00) 1 234.50 0 1 234.50"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
}

TEST_F(SummaryEstimate, LocalBudgetsPrintTheRowsTheirClassificationShows)
{
    REQUIRE_PDF_TOOLS();
    // By programme: the manager's total (ending in five zeros) is left out.
    useLocalBudget(QStringLiteral("1051000000"), QStringLiteral("ПКВМБ"));
    auto local = [](Line line) {
        line.kvk = 6;
        return line;
    };
    addEstimateLine(local(rollUp(600000, 0)), {{"SUTVGR", 900.0}});
    addEstimateLine(local(rollUp(610000, 0)), {{"SUTVGR", 900.0}});
    addEstimateLine(local(rollUp(611010, 910)), {{"SUTVGR", 900.0}});
    addEstimateLine(local(row(204520, 10, 1, 611010, 910, 2210)), {{"SUTVGR", 900.0}});
    PrintSummaryEstimate(EstimatePrintInputsOf(dm()), today.before());
    QString text = capturedText(QStringLiteral("summary-estimate-pkvmb"));
    EXPECT_FALSE(text.contains(QStringLiteral("\n 0000 ")) || text.contains(QStringLiteral("0600000")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("0610000 900 0 900"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("06 Департамент освіти і науки облдержадміністрації")))
        << "the budget's own manager";
    EXPECT_TRUE(text.contains(QStringLiteral("3 0611010 2210 900 900")));
    EXPECT_EQ(Occurrences(text, QStringLiteral("900 0 900")), 4)
        << "two roll-ups, the institution's and the district's totals";

    // By function: the grand total heads the print as the manager's line.
    presenter.documents.clear();
    WritableProgram().VidB = QStringLiteral("ТКВМБ");
    layouts::createEmptyTable(*layouts::findLayout(u"ZdbrTmp.dbf"), demo.path(), QStringLiteral("ZdbrTmp.dbf"));
    addEstimateLine(local(rollUp(0, 0)), {{"SUTVGR", 700.0}, {"SUTVSGR", 0.0}});
    addEstimateLine(local(rollUp(0, 10000)), {{"SUTVGR", 700.0}});
    addEstimateLine(local(rollUp(10116, 10116)), {{"SUTVGR", 700.0}});
    addEstimateLine(local(row(204520, 10, 1, 10116, 10116, 2210)), {{"SUTVGR", 700.0}});
    PrintSummaryEstimate(EstimatePrintInputsOf(dm()), today.before());
    text = capturedText(QStringLiteral("summary-estimate-tkvmb"));
    // The caption wraps in its cell; its amounts follow it.
    const QString drawn = presenter.documents.back().pageTexts(0).join(QLatin1Char('|'));
    EXPECT_TRUE(drawn.contains(QStringLiteral("бюджетних|коштів|700|0|700|010000|700|0|700"))) << drawn.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("010000 700 0 700")));
    EXPECT_TRUE(text.contains(QStringLiteral("3 010116 2210 700 700")));
    EXPECT_FALSE(text.contains(QStringLiteral("000000 "))) << "the grand total is no detail line";
}

TEST_F(SummaryEstimate, TotalsComeFromEachRendering)
{
    addNetwork();
    PrintSummaryEstimate(EstimatePrintInputsOf(dm()), today.before());
    PrintSummaryEstimate(EstimatePrintInputsOf(dm()), today.before());
    ASSERT_EQ(presenter.documents.size(), 2u);
    EXPECT_EQ(presenter.documents[0].pageTexts(0), presenter.documents[1].pageTexts(0));
}

TEST_F(SummaryEstimate, EmptyOrUnreadableWorkTables)
{
    PrintSummaryEstimate(EstimatePrintInputsOf(dm()), today.before());
    PrintSummarySpecialFundEstimate(EstimatePrintInputsOf(dm()), today.before());
    PrintSummaryPlan(EstimatePrintInputsOf(dm()), today.before());
    EXPECT_TRUE(presenter.documents.empty());
    // The special-fund breakdown says nothing about an empty table.
    EXPECT_EQ(messages.takeTexts(),
              (QStringList{QStringLiteral("Інформація відсутня !"), QStringLiteral("Інформація відсутня !")}));

    RecordingProgress progress;
    ASSERT_TRUE(QFile::remove(*tablefiles::find(demo.path(), QStringLiteral("ZdbrTmp.dbf"))));
    PrintSummaryEstimate(EstimatePrintInputsOf(dm()), today.before());
    EXPECT_EQ(messages.takeTexts(), QStringList{kFailure});
    EXPECT_FALSE(progress.visible) << "the progress window does not stay after a failure";
    PrintSummarySpecialFundEstimate(EstimatePrintInputsOf(dm()), today.before());
    EXPECT_EQ(messages.takeTexts(), QStringList{kFailure});
    EXPECT_TRUE(presenter.documents.empty());
}

// ---------------------------------------------------------------------------

class SpecialFund : public EstimatePrintsTest {};

TEST_F(SpecialFund, OnlyRowsWithASpecialFundInEconomicCodeOrder)
{
    REQUIRE_PDF_TOOLS();
    WritableProgram().SumK = QStringLiteral("коп.");
    addEstimateLine(rollUp(2300000, 0),
                    {{"SUTVGR", 1000.0}, {"SUTVSGR", 20.5}, {"SUTVSR", 20.5}, {"S101R", 10.5}, {"S102R", 10.0}});
    addEstimateLine(row(104512, 10, 0, 2301040, 763, 2210), {{"SUTVGR", 1000.0}, {"SUTVSGR", 0.0}});
    addEstimateLine(row(104513, 10, 0, 2301070, 733, 2240),
                    {{"SUTVGR", 0.0}, {"SUTVSGR", 10.0}, {"SUTVSR", 10.0}, {"S102R", 10.0}});
    addEstimateLine(row(104513, 10, 0, 2301040, 763, 2210), {{"SUTVSGR", 10.5}, {"SUTVSR", 10.5}, {"S101R", 10.5}});
    PrintSummarySpecialFundEstimate(EstimatePrintInputsOf(dm()), today.before());
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_TRUE(messages.texts().isEmpty());
    const QString text = capturedText(QStringLiteral("summary-special-fund"));
    for (const char* expected :
         {"Зведення показників спеціального фонду", "Надходження від плати за послуги",
          "2300000 20.50 20.50 10.50 10 0 0 0 0 0 0 0 0\n", "104513 Комунальне некомерційне підприємство",
          "(найменування органу Орвенти)", "(104513) 20.50 20.50 10.50 10 0 0 0 0 0 0 0 0\n",
          "(10 00) 20.50 20.50 10.50 10 0 0 0 0 0 0 0 0\n"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("104512"))) << "an institution without special fund is absent";
    const qsizetype first = text.indexOf(QStringLiteral("3 2301040 2210 10.50 10.50 10.50"));
    const qsizetype second = text.indexOf(QStringLiteral("3 2301070 2240 10 10 10"));
    EXPECT_GE(first, 0) << text.toStdString();
    EXPECT_GT(second, first) << "economic code before programme code";
}

// ---------------------------------------------------------------------------

class SummaryPlan : public EstimatePrintsTest {
protected:
    static QVariantMap months(double year, std::initializer_list<std::pair<int, double>> values)
    {
        QVariantMap sums{{"SUTVRR", year}};
        for (const auto& [month, value] : values)
            sums.insert(QStringLiteral("SUTV%1R").arg(month), value);
        return sums;
    }
};

TEST_F(SummaryPlan, LoanPlanTitleAndRegionalCodes)
{
    REQUIRE_PDF_TOOLS();
    WritableProgram().cxRiv = QStringLiteral("1");
    RecordingProgress progress;
    addPlanLine(rollUp(2300000, 0, 0, 22), months(120.5, {{1, 100.0}, {12, 20.5}}));
    addPlanLine(row(104514, 5, 3, 2301070, 733, 4110, 22), months(120.5, {{1, 100.0}, {12, 20.5}}));
    PrintSummaryPlan(EstimatePrintInputsOf(dm()), today.before());
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_EQ(progress.lines,
              QStringList{QStringLiteral("Формування звіту про розподіл показників звед. поміс. плану ...")});
    const QString text = capturedText(QStringLiteral("summary-plan-loans"));
    const QString title =
        QStringLiteral("Розподіл показників зведених планів надання кредитів із загального фонду державного бюджету");
    const qsizetype at = text.indexOf(title);
    ASSERT_GE(at, 0) << text.toStdString();
    EXPECT_TRUE(
        text.mid(at + title.size(), 40).trimmed().startsWith(QStringLiteral("на %1 рік").arg(printedYear(text))))
        << "the year is the second title line";
    // Whole hryvnias in the cells; the totals show their kopecks.
    for (const char* expected :
         {"2300000 121 100 0 0 0 0 0 0 0 0 0 0 21\n", " 05 5\n", " 05 5 03\n", "3 2301070 4110 121 100 21\n",
          "(5 03) 120.50 100 0 0 0 0 0 0 0 0 0 0 20.50", "(5) 120.50 100 0 0 0 0 0 0 0 0 0 0 20.50"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    EXPECT_EQ(Occurrences(text, QStringLiteral("Разом щодо органу")), 2);
}

TEST_F(SummaryPlan, RowsWithAZeroYearTotalAddNothing)
{
    REQUIRE_PDF_TOOLS();
    addPlanLine(row(104512, 10, 0, 2301040, 763, 2210, 11), months(300.0, {{1, 300.0}}));
    addPlanLine(row(104512, 10, 0, 2301040, 763, 2240, 11), months(0.0, {{2, 55.0}, {3, -55.0}}));
    PrintSummaryPlan(EstimatePrintInputsOf(dm()), today.before());
    QString text = capturedText(QStringLiteral("summary-plan-state"));
    EXPECT_TRUE(text.contains(
        QStringLiteral("Розподіл показників зведених планів асигнувань загального фонду державного бюджету")));
    EXPECT_TRUE(text.contains(QStringLiteral("(за винятком надання кредитів з державного бюджету)")));
    EXPECT_FALSE(text.contains(QStringLiteral("2240"))) << "a zero year total is left out for the state budget";
    EXPECT_TRUE(text.contains(QStringLiteral("(104512) 300 300 0 0 "))) << text.toStdString();

    // By function the same row prints, its zero cells empty, and still adds nothing.
    presenter.documents.clear();
    useLocalBudget(QStringLiteral("1052100000"), QStringLiteral("ТКВМБ"));
    layouts::createEmptyTable(*layouts::findLayout(u"ZdbmTmp.dbf"), demo.path(), QStringLiteral("ZdbmTmp.dbf"));
    addPlanLine(row(31208, 10, 1, 10116, 10116, 2210, 11), months(300.0, {{1, 300.0}}));
    addPlanLine(row(31208, 10, 1, 10116, 10116, 2240, 11), months(0.0, {{2, 55.0}, {3, -55.0}}));
    PrintSummaryPlan(EstimatePrintInputsOf(dm()), today.before());
    text = capturedText(QStringLiteral("summary-plan-tkvmb"));
    EXPECT_TRUE(text.contains(
        QStringLiteral("Розподіл показників зведених планів асигнувань загального фонду місцевих бюджетів")));
    EXPECT_TRUE(text.contains(QStringLiteral("3 010116 2240 55 -55\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(031208) 300 300 0 0 "))) << text.toStdString();
}

}  // namespace
