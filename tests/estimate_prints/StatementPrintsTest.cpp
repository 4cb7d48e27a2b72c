// The second form of an institution's prints over the work tables its
// builders fill from this year's allocations, read back from the PDF.
#include "EstimatePrintsFixture.h"

#include "budget/YearTables.h"
#include "budget/prints/EstimatePrintSources.h"
#include "budget/prints/EstimatePrints.h"
#include "budget/ui/DataModuleBudgetSources.h"
#include "core/settings/ProgramValues.h"
#include "core/values/TextRoutines.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"
#include "estimates/IndividualPrintData.h"
#include "layouts/TableLayouts.h"

#include <QDate>
#include <QFile>

namespace {

#define REQUIRE_PDF_TOOLS() \
    if (!pdfTools())        \
    GTEST_SKIP() << "pdftotext is not installed (poppler-utils)"

class StatementPrints : public EstimatePrintsTest {
protected:
    StatementPrints()
    {
        layouts::createEmptyTable(*layouts::findLayout(m_table), demo.path(), m_table);
        for (const char* work : {"ZdbriTmp.dbf", "ZdbmiTmp.dbf"})
            layouts::createEmptyTable(*layouts::findLayout(QString::fromLatin1(work)), demo.path(),
                                      QString::fromLatin1(work));
    }

    // A row of the Обласний центр медичної статистики (104512) on 2301040.
    void addRow(int kekv, int sk, const QVariantMap& sums)
    {
        QVariantMap values{{"BUDGET", QStringLiteral("9900000000")},
                           {"SRK", 3},
                           {"KVK", 230},
                           {"KPOL", 104512},
                           {"UOR", 10},
                           {"VOR", 0},
                           {"KPK", 2301040},
                           {"KFK", 0},
                           {"KEKV", kekv},
                           {"SK", sk}};
        values.insert(sums);
        testsupport::addRow(m_table, values);
    }

    IndividualPrintData data() { return IndividualPrintData(dm().ADOConnection2, Program().VidB, today.before()); }

    QString m_table = YearTableName(YearTableFamily::Estimate, ScheduleKind::Allocations, today.before());
};

TEST_F(StatementPrints, TheEstimateAndItsSpecialFundSummary)
{
    REQUIRE_PDF_TOOLS();
    addRow(2111, 10, {{"SUTVG", 1200.0}});
    addRow(2210, 10, {{"SUTVG", 300.0}, {"SUTVSG", 40.0}, {"SUTVS", 40.0}, {"S101", 40.0}});
    const QString repaidTable = YearTableName(YearTableFamily::Estimate, ScheduleKind::LoansRepaid);
    layouts::createEmptyTable(*layouts::findLayout(repaidTable), demo.path(), repaidTable);
    QVariantMap repaid{{"BUDGET", QStringLiteral("9900000000")},
                       {"KVK", 230},
                       {"KPOL", 104512},
                       {"UOR", 10},
                       {"KPK", 2301040},
                       {"KEKV", 4112},
                       {"SK", 21},
                       {"SUTVG", 75.0}};
    testsupport::addRow(repaidTable, repaid);
    ASSERT_TRUE(data().acFormKoshtI2(2301040, 0, 104512));
    PrintIndividualEstimate2(EstimatePrintInputsOf(dm()), today.before(), 2301040, 0);
    PrintIndividualEstimateSpecialFund2(EstimatePrintInputsOf(dm()), today.before());
    ASSERT_EQ(presenter.documents.size(), 2u);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();

    const QString estimate = capturedText(QStringLiteral("statement-estimate"), 0);
    const QString approved = AmountInWords(Money::fromKopecks(154000)) + QStringLiteral(" 1540.00 грн.");
    EXPECT_TRUE(estimate.contains(approved)) << approved.toStdString() << "\n" << estimate.toStdString();
    for (const QString& expected :
         {QStringLiteral("Затверджений у сумі"), QStringLiteral("(сума словами і цифрами)"),
          QStringLiteral("Кошторис на %1 рік").arg(printedYear(estimate)),
          QStringLiteral("Обласний центр медичної статистики"),
          QStringLiteral("(код за ЄДРПОУ та найменування бюджетної установи)"), QStringLiteral("Київська область"),
          QStringLiteral("Вид бюджету державний бюджет"), QStringLiteral("230 Міністерство охорони здоров'я України"),
          QStringLiteral("2301040"), QStringLiteral("НАДХОДЖЕННЯ - усього x 1 500 40 1 540\n"),
          QStringLiteral("Надходження коштів із загального фонду бюджету x 1 500 x 1 500\n"),
          // A receipt code without a general fund prints "x" there.
          QStringLiteral("Плата за послуги, що надаються бюджетними установами згідно"),
          QStringLiteral(" 25010100 x 40 40\n"),
          // Loans repaid, with "**" under the special fund and the total.
          QStringLiteral(" 0 75\n"), QStringLiteral(" ** **\n"), QStringLiteral(" 4112 75 0 75\n"),
          QStringLiteral("ВИДАТКИ ТА НАДАННЯ КРЕДИТІВ-усього x 1 500 40 1 540\n"),
          QStringLiteral("Заробітна плата 2111 1 200 0 1 200\n"),
          QStringLiteral("Поточні видатки 2000 1 500 40 1 540\n"), QStringLiteral("Нерозподілені видатки 9000 0 0 0\n"),
          QStringLiteral("М.П. ***"),
          QStringLiteral("** Сума проставляється за кодом відповідно до класифікації кредитування бюджету"),
          QStringLiteral("Стор. 1")}) {
        EXPECT_TRUE(estimate.contains(expected)) << expected.toStdString() << "\n" << estimate.toStdString();
    }
    for (const char* absent : {"Надходження коштів до спеціального фонду бюджету", "Фінансування****"})
        EXPECT_FALSE(estimate.contains(QString::fromUtf8(absent))) << absent;

    const QString special = capturedText(QStringLiteral("statement-special-fund"), 1);
    for (const QString& expected :
         {QStringLiteral("Зведення показників спеціального фонду кошторису на %1 рік").arg(printedYear(special)),
          QStringLiteral("Надходження коштів до спеціального фонду"),
          QStringLiteral(" НАДХОДЖЕННЯ - усього x 40 40 40 0 0 0 0 0 0 0 0 0\n"),
          QStringLiteral("Фінансування**** x 0 x x x x x x x x x x 0"),  // the balances split by no receipt
          QStringLiteral(" 2210 40 40 40 0 0 0 0 0 0 0 0 0\n"), QStringLiteral("** Плануються за наявності підстав."),
          QStringLiteral("**** Проставляється сума залишків грошових коштів")}) {
        EXPECT_TRUE(special.contains(expected)) << expected.toStdString() << "\n" << special.toStdString();
    }
    for (const char* absent : {"Нерозподілені видатки", "Надходження коштів із загального фонду"})
        EXPECT_FALSE(special.contains(QString::fromUtf8(absent))) << absent;
    // The names were read from the dictionaries where they lie.
    for (const char* copy : {"Uor.dbf", "Klstt.dbf", "Kldoh.dbf", "Klfin.dbf"})
        EXPECT_FALSE(tablefiles::find(demo.path(), QString::fromLatin1(copy))) << copy << " copied into the folder";
}

TEST_F(StatementPrints, AProgrammeWithoutLinesIsNamed)
{
    PrintIndividualEstimate2(EstimatePrintInputsOf(dm()), today.before(), 2301040, 0);
    PrintIndividualEstimateSpecialFund2(EstimatePrintInputsOf(dm()), today.before());
    PrintIndividualPlan2(EstimatePrintInputsOf(dm()), today.before(), 2301070, 0);
    EXPECT_TRUE(presenter.documents.empty());
    EXPECT_EQ(messages.takeTexts(), (QStringList{"По КПК: 2301040; КФК: 0 інформація відсутня !",
                                                 "По КПК: 2301070; КФК: 0 інформація відсутня !"}));
}

TEST_F(StatementPrints, ThePlanByGroupWithItsTotal)
{
    REQUIRE_PDF_TOOLS();
    WritableProgram().SumK = QStringLiteral("коп.");
    testsupport::addRow(QStringLiteral("\\ndi\\Klstt.dbf"), {{"KEKV", 5000}, {"NA", QStringLiteral("Інші видатки")}});
    addRow(2110, 11, {{"SUTVR", 1200.0}, {"SUTV1", 100.0}, {"SUTV12", 1100.0}});
    addRow(5000, 11, {{"SUTVR", 10.5}, {"SUTV12", 10.5}});
    addRow(2120, 12, {{"SUTVR", 7.0}});
    ASSERT_TRUE(data().acFormPlanI2(11, 2301040, 0, 104512));
    RecordingProgress progress;
    PrintIndividualPlan2(EstimatePrintInputsOf(dm()), today.before(), 2301040, 0);
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_EQ(progress.lines, QStringList{QStringLiteral(
                                  "Формування даних для індивідуального плану асигнувань загального фонду ...")});
    EXPECT_FALSE(progress.visible);
    const QString text = capturedText(QStringLiteral("statement-plan"));
    const QString approved = AmountInWords(Money::fromKopecks(121050)) + QStringLiteral(" 1 210.50 грн.");
    for (const QString& expected :
         {approved,
          QStringLiteral("ПЛАН АСИГНУВАНЬ (ЗА ВИНЯТКОМ НАДАННЯ КРЕДИТІВ З БЮДЖЕТУ) ЗАГАЛЬНОГО ФОНДУ БЮДЖЕТУ на %1 рік")
              .arg(printedYear(text)),
          QStringLiteral("код та назва відомчої класифікації видатків та кредитування 230 "), QStringLiteral("КЕКВ"),
          QStringLiteral("Оплата праці 2110 100 0 0 0 0 0 0 0 0 0 0 1 100 1 200\n"),
          QStringLiteral("Нарахування на оплату праці 2120 0 0 0 0 0 0 0 0 0 0 0 0 0\n"),
          QStringLiteral("Інші видатки 5000* 0 0 0 0 0 0 0 0 0 0 0 10.50 10.50\n"),
          QStringLiteral("УСЬОГО 100 0 0 0 0 0 0 0 0 0 0 1 110.50 1 210.50\n"), QStringLiteral("М.П.**"),
          QStringLiteral("* Технічний код, який включає в себе всі коди економічної класифікації видатків бюджету")}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    }

    // The special-fund plan: the second heading and "код" for the code column.
    presenter.documents.clear();
    ASSERT_TRUE(data().acFormPlanI2(12, 2301040, 0, 104512));
    PrintIndividualPlan2(EstimatePrintInputsOf(dm()), today.before(), 2301040, 0);
    const QString special = capturedText(QStringLiteral("statement-plan-special"));
    EXPECT_TRUE(special.contains(QStringLiteral("ПЛАН\n СПЕЦІАЛЬНОГО ФОНДУ БЮДЖЕТУ(ЗА ВИНЯТКОМ ВЛАСНИХ НАДХОДЖЕНЬ")))
        << special.toStdString();
    EXPECT_TRUE(special.contains(QStringLiteral(" код "))) << special.toStdString();
    EXPECT_FALSE(special.contains(QStringLiteral("КЕКВ")));
}

TEST_F(StatementPrints, ALocalBudgetNamesItsProgrammeOnTheLocalLine)
{
    REQUIRE_PDF_TOOLS();
    useLocalBudget(QStringLiteral("1052100000"), QStringLiteral("ТКВМБ"));
    QVariantMap values{{"BUDGET", QStringLiteral("1052100000")},
                       {"SRK", 3},
                       {"KVK", 1},
                       {"KPOL", 31208},
                       {"UOR", 10},
                       {"VOR", 1},
                       {"KPK", 0},
                       {"KFK", 10116},
                       {"KEKV", 2111},
                       {"SK", 10},
                       {"SUTVG", 10.0}};
    testsupport::addRow(m_table, values);
    ASSERT_TRUE(data().acFormKoshtI2(0, 10116, 31208));
    PrintIndividualEstimate2(EstimatePrintInputsOf(dm()), today.before(), 0, 10116);
    const QString text = capturedText(QStringLiteral("statement-estimate-local"));
    for (const char* expected : {"Вид бюджету місцевий", "01 Фастівська міська рада", "010116 "})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

}  // namespace
