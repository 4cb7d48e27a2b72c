// The approved individual estimate of one institution, read back from its PDF.
#include "EstimatePrintsFixture.h"

#include "budget/prints/EstimatePrintSources.h"
#include "budget/prints/EstimatePrints.h"
#include "budget/prints/IndividualPrints.h"
#include "budget/ui/DataModuleBudgetSources.h"
#include "core/settings/ProgramValues.h"
#include "core/values/TextRoutines.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"
#include "layouts/TableLayouts.h"
#include "print/ReportDataSet.h"

#include <QDate>

#include <tuple>

namespace {

#define REQUIRE_PDF_TOOLS() \
    if (!pdfTools())        \
    GTEST_SKIP() << "pdftotext is not installed (poppler-utils)"

class IndividualEstimate : public EstimatePrintsTest {
protected:
    // A line of the Ліцей № 3 (204520) of the regional budget (KVK 06).
    static Line lyceum(qint64 kpk, qint64 kfk, int kekv)
    {
        Line line = row(204520, 10, 1, kpk, kfk, kekv);
        line.kvk = 6;
        return line;
    }
};

TEST_F(IndividualEstimate, LocalBudgetIsApprovedInTheSumOfAllItsRows)
{
    REQUIRE_PDF_TOOLS();
    useLocalBudget(QStringLiteral("1051000000"), QStringLiteral("ПКВМБ"));
    // Two programme groups; the first line is the first group's roll-up.
    addEstimateLine(lyceum(611000, 0, 0), {{"SUTVGR", 1400.5}, {"SUTVSGR", 100.0}});
    addEstimateLine(lyceum(611010, 910, 0), {{"SUTVGR", 1400.5}, {"SUTVSGR", 100.0}});
    addEstimateLine(lyceum(611010, 910, 2210), {{"SUTVGR", 1000.0}, {"SUTVSGR", 0.0}});
    addEstimateLine(lyceum(611010, 910, 2240), {{"SUTVGR", 400.5}, {"SUTVSGR", 100.0}});
    addEstimateLine(lyceum(612000, 0, 0), {{"SUTVGR", 300.0}});
    addEstimateLine(lyceum(612010, 921, 0), {{"SUTVGR", 300.0}});
    addEstimateLine(lyceum(612010, 921, 2210), {{"SUTVGR", 300.0}});
    RecordingProgress progress;
    PrintIndividualEstimate(EstimatePrintInputsOf(dm()), today.before());
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_EQ(progress.lines,
              QStringList{QStringLiteral("Формування звіту про розподіл показників річного кошторису ...")});
    EXPECT_FALSE(progress.visible);
    const QString text = capturedText(QStringLiteral("individual-estimate-local"));
    const QString approved = AmountInWords(Money::fromKopecks(180050)) + QStringLiteral(" 1800.50 грн.");
    EXPECT_TRUE(text.contains(approved)) << approved.toStdString() << "\n" << text.toStdString();
    for (const char* expected : {"місцевий",
                                 "(вид бюджету)",
                                 "Обласний бюджет Київської області",
                                 "(назва бюджету)",
                                 "\"ЗАТВЕРДЖЕНО\"",
                                 "Затверджений у сумі",
                                 "Директор",
                                 "О. П. Коваленко",
                                 "Кошторис",
                                 "06 Департамент освіти і науки облдержадміністрації",
                                 "204520 Ліцей № 3 Фастівської міської ради",
                                 "10 01 Фастівське управління Орвенти",
                                 "(грн.)",
                                 "0611000 1 401 100 1 501",     // roll-up lines print without an economic code
                                 "0611010 2210 1 000 1 000\n",  // no special fund: an empty cell
                                 "0611010 2240 401 100 501",
                                 "0612010 2210 300 300",
                                 "Директор О. П. Коваленко",
                                 "Головний бухгалтер Н. В. Шевчук",
                                 "\"____\" ___________________20___р.",
                                 "М.П.",
                                 "Стор. 1"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("1500.50 грн."))) << "not the first group's roll-up";
}

TEST_F(IndividualEstimate, StateBudgetWithKopecks)
{
    REQUIRE_PDF_TOOLS();
    WritableProgram().SumK = QStringLiteral("коп.");
    addEstimateLine(row(104512, 10, 0, 2301040, 763, 0), {{"SUTVGR", 1500.0}, {"SUTVSGR", 0.0}});
    addEstimateLine(row(104512, 10, 0, 2301040, 763, 2210), {{"SUTVGR", 1500.0}, {"SUTVSGR", 0.0}});
    PrintIndividualEstimate(EstimatePrintInputsOf(dm()), today.before());
    const QString text = capturedText(QStringLiteral("individual-estimate-state"));
    for (const char* expected :
         {"2301040 1 500.00 1 500.00\n", "2301040 2210 1 500.00 1 500.00\n",
          "230 Міністерство охорони здоров'я України", "104512 Обласний центр медичної статистики",
          "10 00 ГУ Орвенти у Київській області", "Одна тисяча п'ятсот грн. 00 коп. 1500.00 грн."}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("місцевий")));
    EXPECT_FALSE(text.contains(QStringLiteral("(вид бюджету)"))) << "the state budget prints no budget block";
}

TEST_F(IndividualEstimate, EmptyOrMissingWorkTable)
{
    PrintIndividualEstimate(EstimatePrintInputsOf(dm()), today.before());
    EXPECT_TRUE(presenter.documents.empty());
    EXPECT_EQ(messages.takeTexts(), QStringList{QStringLiteral("Інформація відсутня !")});
}

TEST_F(IndividualEstimate, TheSpecialFundByReceiptFollowsTheEstimate)
{
    REQUIRE_PDF_TOOLS();
    WritableProgram().SumK = QStringLiteral("коп.");
    // The roll-up line without a special fund is left out, like any other.
    addEstimateLine(row(104512, 10, 0, 2300000, 0, 0), {{"SUTVGR", 10.0}});
    addEstimateLine(
        row(104512, 10, 0, 2301040, 0, 0),
        {{"SUTVSGR", 3000.5}, {"SUTVSR", 1500.0}, {"S101R", 1500.0}, {"SUTVDR", 1500.5}, {"S202R", 1500.5}});
    addEstimateLine(
        row(104512, 10, 0, 2301040, 0, 2210),
        {{"SUTVSGR", 3000.5}, {"SUTVSR", 1500.0}, {"S101R", 1500.0}, {"SUTVDR", 1500.5}, {"S202R", 1500.5}});
    PrintIndividualEstimate(EstimatePrintInputsOf(dm()), today.before());
    PrintIndividualEstimateSpecialFund(EstimatePrintInputsOf(dm()), today.before());
    ASSERT_EQ(presenter.documents.size(), 2u);
    const QString text = capturedText(QStringLiteral("individual-special-fund"), 1);
    const QString approved = AmountInWords(Money::fromKopecks(300050)) + QStringLiteral(" 3 000.50 грн.");
    EXPECT_TRUE(text.contains(approved)) << approved.toStdString() << "\n" << text.toStdString();
    for (const char* expected :
         {"ЗАТВЕРДЖЕНО", "Затверджений у сумі", "Зведення показників спеціального фонду",
          "230 Міністерство охорони здоров'я України", "104512 Обласний центр медичної статистики",
          "10 00 ГУ Орвенти у Київській області", "(грн.)", "спеціальним",
          "Плата за послуги, що надаються бюджетними установами", "Інші джерела власних надходжень", "25010100",
          "25020400", "Інші надходження",
          // 1500 with kopecks on prints as 1 500, 1500.50 as 1 500.50, zeros as nothing.
          "2301040 3 000.50 1 500 1 500 1 500.50 1 500.50\n", "2301040 2210 3 000.50 1 500 1 500 1 500.50 1 500.50\n",
          "Директор О. П. Коваленко", "Головний бухгалтер Н. В. Шевчук", "Стор. 1"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("на %1 рік").arg(printedYear(text)))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("2300000")));
    EXPECT_FALSE(tablefiles::find(demo.path(), QStringLiteral("Uor.dbf"))) << "the departments are read in NDI";

    // Without a special fund nothing is shown after the estimate, and nothing said.
    presenter.documents.clear();
    layouts::createEmptyTable(*layouts::findLayout(QStringLiteral("ZdbrTmp.dbf")), demo.path(),
                              QStringLiteral("ZdbrTmp.dbf"));
    addEstimateLine(row(104512, 10, 0, 2301040, 0, 2210), {{"SUTVGR", 5.0}});
    PrintIndividualEstimateSpecialFund(EstimatePrintInputsOf(dm()), today.before());
    EXPECT_TRUE(presenter.documents.empty());
    EXPECT_TRUE(messages.takeTexts().isEmpty());
}

TEST_F(IndividualEstimate, AFunctionCodeOfTheSpecialFundPrintsAsItStands)
{
    REQUIRE_PDF_TOOLS();
    useLocalBudget(QStringLiteral("1052100000"), QStringLiteral("ТКВМБ"));
    Line line = row(31208, 10, 1, 0, 10116, 2210);
    line.kvk = 1;
    addEstimateLine(line, {{"SUTVSGR", 40.0}, {"SUTVSR", 40.0}, {"S101R", 40.0}});
    PrintIndividualEstimateSpecialFund(EstimatePrintInputsOf(dm()), today.before());
    const QString text = capturedText(QStringLiteral("individual-special-fund-local"));
    for (const char* expected : {"місцевий", "Бюджет Фастівської міської територіальної громади",
                                 "10116 2210 40 40 40\n", "01 Фастівська міська рада"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

class IndividualPlan : public EstimatePrintsTest {};

TEST_F(IndividualPlan, TheHeadingFollowsTheRowCodeOfTheFirstLine)
{
    REQUIRE_PDF_TOOLS();
    struct Case {
        int sk;
        const char* budget;  // "ДБ" the state budget, else a local one
        QStringList lines;
    };
    const int thisYear = today.before().year();
    const QString year = QStringLiteral("на %1 рік").arg(thisYear);
    const Case cases[] = {
        {11, "ДБ", {"План асигнувань загального фонду державного бюджету", year}},
        {22, "МБ", {"План надання кредитів із загального фонду місцевих бюджетів", year}},
        {24, "ДБ", {"План повернення кредитів із загального фонду державного бюджету", year}},
        {12,
         "ДБ",
         {"План спеціального фонду державного бюджету",
          "(за винятком власних надходжень бюджетних установ та відповідних видатків)", year}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IndividualPlanTitleLines(c.sk, QString::fromUtf8(c.budget), thisYear).mid(0, c.lines.size()), c.lines)
            << c.sk;
    }

    // The special-fund plan printed: the qualifier, the year on the third line.
    addPlanLine(row(104512, 10, 0, 2301040, 0, 0, 12), {{"SUTVRR", 1200.0}, {"SUTV1R", 100.0}, {"SUTV12R", 1100.0}});
    addPlanLine(row(104512, 10, 0, 2301040, 0, 2110, 12), {{"SUTVRR", 1200.0}, {"SUTV1R", 100.0}, {"SUTV12R", 1100.0}});
    RecordingProgress progress;
    PrintIndividualPlan(EstimatePrintInputsOf(dm()), today.before());
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_EQ(progress.lines,
              QStringList{QStringLiteral("Формування звіту про розподіл показників звед. поміс. плану ...")});
    EXPECT_FALSE(progress.visible);
    const QString text = capturedText(QStringLiteral("individual-plan-special"));
    const QString heading =
        QStringLiteral("План спеціального фонду державного бюджету\n "
                       "(за винятком власних надходжень бюджетних установ та відповідних видатків)\n на %1 рік")
            .arg(printedYear(text));
    EXPECT_TRUE(text.contains(heading)) << text.toStdString();
    const QString approved = AmountInWords(Money::fromKopecks(120000)) + QStringLiteral(" 1 200 грн.");
    for (const QString& expected : {QStringLiteral("ЗАТВЕРДЖУЮ"), approved, QStringLiteral("Усього на рік"),
                                    QStringLiteral("У тому числі за місяцями"), QStringLiteral("грудень"),
                                    QStringLiteral("2301040 2110 1 200 100 1 100\n")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

TEST_F(IndividualPlan, ALocalPlanIsApprovedInTheSumOfAllItsGroups)
{
    REQUIRE_PDF_TOOLS();
    useLocalBudget(QStringLiteral("1052100000"), QStringLiteral("ТКВМБ"));
    // Two groups of functions; the first line is the first group's roll-up.
    for (const auto& [kfk, kekv, sum] :
         {std::tuple{10000, 0, 100.0}, std::tuple{10116, 0, 100.0}, std::tuple{10116, 2110, 100.0},
          std::tuple{20000, 0, 20.5}, std::tuple{20100, 0, 20.5}, std::tuple{20100, 2110, 20.5}}) {
        Line line = row(31208, 10, 1, 0, kfk, kekv, 11);
        line.kvk = 1;
        addPlanLine(line, {{"SUTVRR", sum}, {"SUTV1R", sum}});
    }
    PrintIndividualPlan(EstimatePrintInputsOf(dm()), today.before());
    const QString text = capturedText(QStringLiteral("individual-plan-local"));
    const QString approved = AmountInWords(Money::fromKopecks(12050)) + QStringLiteral(" 120.50 грн.");
    EXPECT_TRUE(text.contains(approved)) << approved.toStdString() << "\n" << text.toStdString();
    // The approved sum keeps its kopecks where the cells, in hryvnias, round them.
    for (const char* expected :
         {"План асигнувань загального фонду місцевих бюджетів", "010000 100 100", "020100 2110 21 21"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

TEST_F(IndividualPlan, NothingToPrintIsSaid)
{
    PrintIndividualPlan(EstimatePrintInputsOf(dm()), today.before());
    EXPECT_TRUE(presenter.documents.empty());
    EXPECT_EQ(messages.takeTexts(), QStringList{QStringLiteral("Інформація відсутня !")});
}

TEST(ApprovedSum, AddsTheRowsWithAnEconomicCode)
{
    TableDataSet rows({QStringLiteral("Kekvr"), QStringLiteral("Sutvgr"), QStringLiteral("Sutvsgr")});
    rows.appendRow({0, 900.1, 0.0});  // a roll-up
    rows.appendRow({2210, 500.05, QVariant()});
    rows.appendRow({2240, 400.05, 0.1});
    rows.appendRow({0, 300.0, 0.0});  // another group's roll-up
    EXPECT_EQ(ApprovedSum(rows, {QStringLiteral("Sutvgr"), QStringLiteral("Sutvsgr")}), Money::fromKopecks(90020));
    EXPECT_EQ(ApprovedSum(rows, {QStringLiteral("Sutvsgr")}), Money::fromKopecks(10));
}

}  // namespace
