// The approved individual estimate of one institution, read back from its PDF.
#include "EstimatePrintsFixture.h"

#include "core/ProgramValues.h"
#include "core/TextRoutines.h"
#include "estimates/prints/EstimatePrints.h"
#include "estimates/prints/IndividualEstimatePrint.h"
#include "print/ReportDataSet.h"

#include <QDate>

namespace {

#define REQUIRE_PDF_TOOLS()                                                   \
    if (!pdfTools())                                                          \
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
    PrintIndividualEstimate();
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_EQ(progress.lines, QStringList{QStringLiteral("Формування звіту про розподіл показників річного кошторису ...")});
    EXPECT_FALSE(progress.visible);
    const QString text = capturedText(QStringLiteral("individual-estimate-local"));
    const QString approved = AmountInWords(Money::fromKopecks(180050)) + QStringLiteral(" 1800.50 грн.");
    EXPECT_TRUE(text.contains(approved)) << approved.toStdString() << "\n" << text.toStdString();
    for (const char* expected : {
             "місцевий", "(вид бюджету)", "Обласний бюджет Київської області", "(назва бюджету)", "\"ЗАТВЕРДЖЕНО\"",
             "Затверджений у сумі", "Директор", "О. П. Коваленко", "Кошторис",
             "06 Департамент освіти і науки облдержадміністрації", "204520 Ліцей № 3 Фастівської міської ради",
             "10 01 Фастівське управління Орвенти", "(грн.)",
             "0611000 1 401 100 1 501",                 // roll-up lines print without an economic code
             "0611010 2210 1 000 1 000\n",              // no special fund: an empty cell
             "0611010 2240 401 100 501",
             "0612010 2210 300 300",
             "Директор О. П. Коваленко", "Головний бухгалтер Н. В. Шевчук",
             "\"____\" ___________________20___р.", "М.П.", "Стор. 1"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("1500.50 грн."))) << "not the first group's roll-up";
}

TEST_F(IndividualEstimate, StateBudgetWithKopecks)
{
    REQUIRE_PDF_TOOLS();
    Program().SumK = QStringLiteral("коп.");
    addEstimateLine(row(104512, 10, 0, 2301040, 763, 0), {{"SUTVGR", 1500.0}, {"SUTVSGR", 0.0}});
    addEstimateLine(row(104512, 10, 0, 2301040, 763, 2210), {{"SUTVGR", 1500.0}, {"SUTVSGR", 0.0}});
    PrintIndividualEstimate();
    const QString text = capturedText(QStringLiteral("individual-estimate-state"));
    for (const char* expected : {"2301040 1 500.00 1 500.00\n", "2301040 2210 1 500.00 1 500.00\n",
                                 "230 Міністерство охорони здоров'я України",
                                 "104512 Обласний центр медичної статистики", "10 00 ГУ Орвенти у Київській області",
                                 "Одна тисяча п'ятсот грн. 00 коп. 1500.00 грн."}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("місцевий")));
    EXPECT_FALSE(text.contains(QStringLiteral("(вид бюджету)"))) << "the state budget prints no budget block";
}

TEST_F(IndividualEstimate, EmptyOrMissingWorkTable)
{
    PrintIndividualEstimate();
    EXPECT_TRUE(presenter.documents.empty());
    EXPECT_EQ(messages.takeTexts(), QStringList{QStringLiteral("Інформація відсутня !")});
}

TEST(ApprovedEstimateSum, AddsTheRowsWithAnEconomicCode)
{
    TableDataSet rows({QStringLiteral("Kekvr"), QStringLiteral("Sutvgr"), QStringLiteral("Sutvsgr")});
    rows.appendRow({0, 900.1, 0.0});   // a roll-up
    rows.appendRow({2210, 500.05, QVariant()});
    rows.appendRow({2240, 400.05, 0.1});
    rows.appendRow({0, 300.0, 0.0});   // another group's roll-up
    EXPECT_EQ(ApprovedEstimateSum(rows), Money::fromKopecks(90020));
}

}  // namespace
