// The six prints of the refined estimate over a refined table of 2025 in the
// demo database, read back from the PDF they print, and the register's print
// dispatch by Vrosp.
#include "EstimatePrintsFixture.h"

#include "core/ProgramValues.h"
#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"
#include "estimates/prints/RefinedPrintRules.h"
#include "estimates/prints/RefinedPrints.h"
#include "layouts/TableLayouts.h"

#include <QDate>
#include <QFile>

#include <tuple>

namespace {

using namespace Qt::StringLiterals;
using namespace estimateprint;

#define REQUIRE_PDF_TOOLS()                                                   \
    if (!pdfTools())                                                          \
    GTEST_SKIP() << "pdftotext is not installed (poppler-utils)"

const QDate kToday(2025, 3, 5);
const QString kFailure = u"Неможливо загрузити файл\n помилкова структура або невірні дані!"_s;

TEST(RefinedPrintRules, AmountsOfTheSummaryAndTheIndividualForms)
{
    const Money m1234_5 = Money::fromKopecks(123450);
    const Money m1500 = Money::fromKopecks(150000);
    const Money m1500_25 = Money::fromKopecks(150025);
    struct Cell {
        const char* what;
        QString text;
        const char* expected;
    };
    const Cell cells[] = {
        {"summary detail, hryvnias", RefinedSummaryCellText(m1234_5, AmountStyle::Breakdown, false), "1 235"},
        {"summary detail, kopecks", RefinedSummaryCellText(m1234_5, AmountStyle::Breakdown, true), "1234.50"},
        {"summary detail zero", RefinedSummaryCellText(Money(), AmountStyle::Breakdown, true), ""},
        {"summary year total zero", RefinedSummaryCellText(Money(), AmountStyle::Estimate, false, true), "0"},
        {"summary total, kopecks", RefinedSummaryTotalText(12345000, true), "1 234.50"},
        {"summary whole total, kopecks", RefinedSummaryTotalText(12340000, true), "1 234.00"},
        {"summary total, hryvnias", RefinedSummaryTotalText(12345000, false), "1 235"},
        {"summary total zero", RefinedSummaryTotalText(0, true), "0"},
        {"individual detail whole, kopecks", RefinedIndividualCellText(m1500, RefinedCell::Detail, true), "1 500"},
        {"individual detail, kopecks", RefinedIndividualCellText(m1500_25, RefinedCell::Detail, true), "1 500.25"},
        {"individual detail, hryvnias", RefinedIndividualCellText(m1500_25, RefinedCell::Detail, false), "1 500"},
        {"individual footer, hryvnias", RefinedIndividualCellText(m1500, RefinedCell::Footer, false), "1 500.00"},
        {"individual footer whole, kopecks", RefinedIndividualCellText(m1500, RefinedCell::Footer, true), "1 500"},
        {"individual footer zero", RefinedIndividualCellText(Money(), RefinedCell::Footer, true), ""},
        {"individual detail under a hryvnia", RefinedIndividualCellText(Money::fromKopecks(40), RefinedCell::Detail,
                                                                        false), ""},
    };
    for (const Cell& c : cells)
        EXPECT_EQ(Squeezed(c.text), QString::fromUtf8(c.expected)) << c.what;
}

TEST(RefinedPrintRules, PlanHeadingsByRowCodeAndKind)
{
    const QString date = RefinedDateLine(u"на "_s, kToday);
    EXPECT_EQ(date, u"на 05 березня 2025р."_s);
    EXPECT_EQ(RefinedPlanTitleLines(RefinedPlanWording::Summary, 22, u"ДБ"_s, date),
              (QStringList{u"Уточнений розподіл показників зведених планів надання кредитів із загального фонду "
                           u"державного бюджету"_s,
                           date, QString()}));
    EXPECT_EQ(RefinedPlanTitleLines(RefinedPlanWording::Individual, 25, u"ПКВМБ"_s, date),
              (QStringList{u"Уточнений помісячний план спеціального фонду місцевих бюджетів"_s,
                           u"(за винятком власних надходжень бюджетних установ та відповідних видатків)"_s, date}));
    EXPECT_EQ(RefinedPlanTitleLines(RefinedPlanWording::Individual, 11, u"ТКВМБ"_s, date).at(0),
              u"Уточнений помісячний план асигнувань загального фонду місцевих бюджетів"_s);
}

class RefinedPrints : public EstimatePrintsTest {
protected:
    RefinedPrints()
    {
        for (const char* name : {"UZvdb_25.dbf", "UZkdb_25.dbf"}) {
            const QString file = QString::fromLatin1(name);
            layouts::createEmptyTable(*layouts::findLayout(file), demo.path(), file);
        }
        Program().SumK = u"грн."_s;
        Program().cxRiv = u"2"_s;
    }

    struct Key {
        int kpol = 104512;
        int uor = 10;
        int vor = 0;
        qint64 kpk = 2301040;
        qint64 kfk = 0;
        int kekv = 2111;
        int sk = 10;
        int srk = 3;
    };
    void addRefined(const Key& k, const QVariantMap& sums, const QString& table = u"UZvdb_25.dbf"_s)
    {
        QVariantMap values{{u"BUDGET"_s, u"9900000000"_s}, {u"SRK"_s, k.srk}, {u"KVK"_s, 230},
                           {u"KPOL"_s, k.kpol},            {u"UOR"_s, k.uor}, {u"VOR"_s, k.vor},
                           {u"KPK"_s, k.kpk},              {u"KFK"_s, k.kfk}, {u"KEKV"_s, k.kekv},
                           {u"SK"_s, k.sk},                {u"DAGL"_s, QDate(2025, 1, 1)}};
        values.insert(sums);
        testsupport::addRow(table, values);
    }
    static Key at(int kpol, int vor, int kekv, int sk = 10)
    {
        Key k;
        k.kpol = kpol;
        k.vor = vor;
        k.kekv = kekv;
        k.sk = sk;
        return k;
    }
    EstimateYearScope scope(ScheduleKind kind = ScheduleKind::Allocations)
    {
        return EstimateYearScope{dm().ADOConnection2, kind, kToday};
    }
    void expectAll(const QString& text, std::initializer_list<const char*> parts)
    {
        for (const char* part : parts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
    }
};

TEST_F(RefinedPrints, SummaryEstimateGroupsDepartmentsAndInstitutions)
{
    REQUIRE_PDF_TOOLS();
    Program().SumK = u"коп."_s;
    addRefined(at(104512, 0, 2111), {{u"SUTVG"_s, 1234.5}});
    addRefined(at(104512, 0, 2120), {{u"SUTVG"_s, 0.0}, {u"SUTVSG"_s, 0.0}});
    addRefined(at(104513, 0, 2240), {{u"SUTVG"_s, 96000.0}, {u"SUTVSG"_s, 30000.0}});
    addRefined(at(104514, 1, 2111), {{u"SUTVG"_s, 8000.0}});
    Key plan = at(104512, 0, 2110, 11);
    addRefined(plan, {{u"SUTVR"_s, 500.0}});  // a plan row is not an annual one
    PrintRefinedSummaryEstimate(dm(), scope());
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    const QString text = capturedText(u"refined-summary-estimate"_s);
    expectAll(text, {"9900000000-", "Уточнений розподіл показників зведених кошторисів", "на 05 березня 2025р.",
                     "230", "(грн.)", "10 00 ГУ Орвенти у Київській області", "(код орг.ОРСУ)",
                     "(найменування органу ОРСУ)", "104512 Обласний центр медичної статистики", "(код розп.)",
                     "(найменування розпорядника)",
                     "3 2301040 2111 1234.50 1234.50\n",  // the special fund's zero is empty
                     "3 2301040 2120 0.00\n",             // the year total of zeros prints
                     "Разом щодо розпорядника", "(104512) 1 234.50 0 1 234.50",
                     "3 2301040 2240 96000.00 30000.00 126000.00",
                     "(104513) 96 000.00 30 000.00 126 000.00",
                     "Разом по органу ОРСУ (10 00) 97 234.50 30 000.00 127 234.50",
                     "10 01 Фастівське управління Орвенти", "Разом по органу ОРСУ (10 01) 8 000.00 0 8 000.00",
                     "Стор. 1"});
    EXPECT_FALSE(text.contains(u"2110"_s));
    // Department names are read where they lie: nothing is copied for them.
    EXPECT_FALSE(tablefiles::find(demo.path(), u"Uor.dbf"_s));
}

TEST_F(RefinedPrints, AtNetworkLevelOneARegionIsOneGroup)
{
    REQUIRE_PDF_TOOLS();
    Program().cxRiv = u"1"_s;
    addRefined(at(104512, 0, 2111), {{u"SUTVG"_s, 100.0}});
    addRefined(at(104514, 1, 2111), {{u"SUTVG"_s, 50.0}});
    PrintRefinedSummaryEstimate(dm(), scope());
    const QString text = capturedText(u"refined-summary-estimate-region"_s);
    expectAll(text, {"10 ГУ Орвенти у Київській області", "Разом по органу ОРСУ (10) 150 0 150"});
    EXPECT_EQ(Occurrences(text, u"Разом по органу ОРСУ"_s), 1);
    EXPECT_FALSE(text.contains(u"Фастівське"_s));
}

TEST_F(RefinedPrints, SummarySpecialFundShowsOnlyRowsWithASpecialFund)
{
    REQUIRE_PDF_TOOLS();
    Program().VidB = u"ТКВМБ"_s;
    Key a = at(104512, 0, 2210);
    a.kfk = 763;
    addRefined(a, {{u"SUTVG"_s, 10.0}, {u"SUTVSG"_s, 1500.0}, {u"SUTVS"_s, 1200.0}, {u"S101"_s, 1200.0},
                   {u"SUTVD"_s, 300.0}, {u"S203"_s, 300.0}});
    Key b = at(104514, 1, 2240);
    b.kfk = 733;
    addRefined(b, {{u"SUTVG"_s, 10.0}, {u"SUTVSG"_s, 0.0}, {u"S101"_s, 99.0}});  // no special fund: left out
    PrintRefinedSummaryEstimateSpecialFund(dm(), scope());
    ASSERT_EQ(presenter.documents.size(), 1u);
    const QString text = capturedText(u"refined-summary-special-fund"_s);
    expectAll(text, {"Уточнені зведені показники спеціального фонду від 05 березня 2025р.",
                     "25010100", "25020300", "надходження",
                     "3 763 2210 1 500 1 200 1 200 300 300\n",  // the functional code for "ТКВМБ"
                     "Разом щодо", "розпор.бюдж.коштів", "(104512) 1 500 1 200 1 200 0 0 0 300 0 0 300 0"});
    EXPECT_FALSE(text.contains(u"104514"_s));
    EXPECT_FALSE(text.contains(u"2301040"_s));
}

TEST_F(RefinedPrints, SummaryPlanOfAKindTakesItsRowCode)
{
    REQUIRE_PDF_TOOLS();
    addRefined(at(104512, 0, 2110, 22), {{u"SUTVR"_s, 1200.0}, {u"SUTV1"_s, 100.0}, {u"SUTV12"_s, 1100.0}},
               u"UZkdb_25.dbf"_s);
    addRefined(at(104512, 0, 2120, 23), {{u"SUTVR"_s, 7.0}}, u"UZkdb_25.dbf"_s);
    addRefined(at(104512, 0, 2110, 20), {{u"SUTVG"_s, 9.0}}, u"UZkdb_25.dbf"_s);
    PrintRefinedSummaryPlan(dm(), scope(ScheduleKind::LoansGiven), 1);
    ASSERT_EQ(presenter.documents.size(), 1u);
    const QString text = capturedText(u"refined-summary-plan"_s);
    expectAll(text, {"Уточнений розподіл показників зведених планів надання кредитів із загального фонду "
                     "державного бюджету",
                     "на 05 березня 2025р.", "Усього на рік", "січень", "грудень",
                     "3 2301040 2110 1 200 100 1 100\n",
                     "розп.бюдж.кошт.", "(104512) 1 200 100 0 0 0 0 0 0 0 0 0 0 1 100"});
    EXPECT_FALSE(text.contains(u"2120"_s));

    PrintRefinedSummaryPlan(dm(), scope(ScheduleKind::LoansGiven), 2);
    ASSERT_EQ(presenter.documents.size(), 2u);
    expectAll(capturedText(u"refined-summary-plan-special"_s, 1),
              {"Уточнений розподіл показників зведених планів спеціального фонду державного бюджету",
               "(за винятком власних надходжень бюджетних установ та відповідних видатків)", "2120"});
}

TEST_F(RefinedPrints, IndividualEstimateTotalsProgrammesAndTheInstitution)
{
    REQUIRE_PDF_TOOLS();
    Program().SumK = u"коп."_s;
    addRefined(at(104512, 0, 2111), {{u"SUTVG"_s, 1500.0}});
    addRefined(at(104512, 0, 2210), {{u"SUTVG"_s, 1500.25}, {u"SUTVSG"_s, 0.0}});
    Key other = at(104512, 0, 2240);
    other.kpk = 2301070;
    addRefined(other, {{u"SUTVG"_s, 0.0}, {u"SUTVSG"_s, 1500.0}});
    PrintRefinedIndividualEstimate(dm(), scope());
    ASSERT_EQ(presenter.documents.size(), 1u);
    const QString text = capturedText(u"refined-individual-estimate"_s);
    expectAll(text, {"9900000000-", "Уточнений кошторис", "на 05 березня 2025р.",
                     "104512 Обласний центр медичної статистики", "10 00 ГУ Орвенти у Київській області", "(грн.)",
                     "2301040 2111 1 500 1 500\n", "2301040 2210 1 500.25 1 500.25\n",
                     "Разом по КПК (2301040) 3 000.25 3 000.25\n",  // a zero total is empty, the year total too
                     "2301070 2240 1 500 1 500\n", "Разом по КПК (2301070) 1 500 1 500\n",
                     "Разом по розп. бюдж.", "(104512) 3 000.25 1 500 4 500.25"});

    Program().SumK = u"грн."_s;
    PrintRefinedIndividualEstimate(dm(), scope());
    expectAll(capturedText(u"refined-individual-estimate-whole"_s, 1),
              {"2301040 2111 1 500 1 500\n", "2301040 2210 1 500 1 500\n",
               "Разом по КПК (2301070) 1 500.00 1 500\n",  // a zero total stays empty
               "(104512) 3 000.25 1 500.00 4 500.25"});
}

TEST_F(RefinedPrints, IndividualPlanFooterShowsTheProgrammeWhateverTheKind)
{
    REQUIRE_PDF_TOOLS();
    useLocalBudget(u"1052100000"_s, u"ТКВМБ"_s);
    Key row = at(104512, 0, 0, 12);
    row.kpk = 0;
    row.kfk = 763;
    addRefined(row, {{u"SUTVR"_s, 1500.0}, {u"SUTV6"_s, 1500.0}});
    PrintRefinedIndividualPlan(dm(), scope(), 2);
    const QString text = capturedText(u"refined-individual-plan"_s);
    expectAll(text, {"Уточнений помісячний план спеціального фонду місцевих бюджетів",
                     "(за винятком власних надходжень бюджетних установ та відповідних видатків)",
                     "на 05 березня 2025р.", "763 1 500 1 500\n", "Разом по КПК (0) 1 500.00"});
}

TEST_F(RefinedPrints, IndividualFormsTotalEachFunctionOfALocalBudget)
{
    REQUIRE_PDF_TOOLS();
    useLocalBudget(u"1052100000"_s, u"ТКВМБ"_s);
    for (const auto& [kfk, kekv, sum] : {std::tuple{763, 2210, 100.0}, {763, 2240, 20.0}, {733, 2210, 7.0}}) {
        Key k = at(104512, 0, kekv);
        k.kpk = 0;
        k.kfk = kfk;
        addRefined(k, {{u"SUTVG"_s, sum}});
    }
    PrintRefinedIndividualEstimate(dm(), scope());
    const QString text = capturedText(u"refined-individual-functions"_s);
    expectAll(text, {"733 2210 7 7\n", "Разом по КПК (733) 7.00 7\n", "763 2240 20 20\n",
                     "Разом по КПК (763) 120.00 120\n", "(104512) 127.00 127"});
}

TEST_F(RefinedPrints, IndividualSpecialFundNamesTheRegion)
{
    REQUIRE_PDF_TOOLS();
    addRefined(at(104514, 1, 2210), {{u"SUTVSG"_s, 40.0}, {u"SUTVS"_s, 40.0}, {u"S104"_s, 40.0}});
    addRefined(at(104514, 1, 2240), {{u"SUTVG"_s, 5.0}, {u"S102"_s, 9.0}});
    PrintRefinedIndividualEstimateSpecialFund(dm(), scope());
    const QString text = capturedText(u"refined-individual-special-fund"_s);
    expectAll(text, {"Уточнені зведені показники спеціального фонду від 05 березня 2025р.",
                     "10 01 ГУ Орвенти у Київській області", "2301040 2210 40 40 40\n"});
    EXPECT_FALSE(text.contains(u"2240"_s));
}

TEST_F(RefinedPrints, EmptyOrMissingTablesAreTold)
{
    PrintRefinedSummaryEstimate(dm(), scope());
    PrintRefinedIndividualPlan(dm(), scope(), 1);
    EXPECT_EQ(messages.takeTexts(), (QStringList{u"Інформація відсутня !"_s, u"Інформація відсутня !"_s}));
    PrintRefinedSummaryEstimate(dm(), scope(ScheduleKind::LoansRepaid));
    EXPECT_EQ(messages.takeTexts(), QStringList{kFailure});
    EXPECT_TRUE(presenter.documents.empty());
}

TEST_F(RefinedPrints, TheMenuPrintsByTheKindOfEstimate)
{
    addRefined(at(104512, 0, 2111), {{u"SUTVG"_s, 100.0}, {u"SUTVSG"_s, 5.0}});
    addRefined(at(104512, 0, 2110, 11), {{u"SUTVR"_s, 100.0}});

    // Summary: the estimate and its special fund, one after the other.
    PrintRefinedEstimateItem(dm(), scope(), RefinedPrintItem::Estimate, u"звед."_s);
    ASSERT_EQ(presenter.documents.size(), 2u);
    EXPECT_EQ(presenter.documents[0].caption, u"Уточнений розподіл показників зведених кошторисів"_s);
    PrintRefinedEstimateItem(dm(), scope(), RefinedPrintItem::SpecialFundPlan, u"звед."_s);
    // The special fund's plan reads the rows of code 12, of which there are none.
    EXPECT_EQ(messages.takeTexts(), QStringList{u"Інформація відсутня !"_s});

    // One institution: the individual pair.
    PrintRefinedEstimateItem(dm(), scope(), RefinedPrintItem::Estimate, u"інд."_s);
    ASSERT_EQ(presenter.documents.size(), 4u);
    EXPECT_EQ(presenter.documents[2].caption, u"Уточнений кошторис"_s);
    PrintRefinedEstimateItem(dm(), scope(), RefinedPrintItem::GeneralFundPlan, u"інд."_s);
    EXPECT_EQ(presenter.documents.size(), 5u);

    // Two institutions are refused with their number; another Vrosp prints nothing.
    addRefined(at(104513, 0, 2240), {{u"SUTVG"_s, 1.0}});
    for (RefinedPrintItem item : {RefinedPrintItem::Estimate, RefinedPrintItem::SpecialFundPlan})
        PrintRefinedEstimateItem(dm(), scope(), item, u"інд."_s);
    PrintRefinedEstimateItem(dm(), scope(), RefinedPrintItem::Estimate, u"пост."_s);
    const QString refused =
        u"Уточнений кошторис містить дані по 2 розпорядниках коштів. Звіт формуватися не буде!"_s;
    EXPECT_EQ(messages.takeTexts(), (QStringList{refused, refused}));
    EXPECT_EQ(presenter.documents.size(), 5u);

    // An empty table prints nothing; a missing one fails with the message.
    PrintRefinedEstimateItem(dm(), scope(ScheduleKind::LoansGiven), RefinedPrintItem::Estimate, u"інд."_s);
    EXPECT_TRUE(messages.takeTexts().isEmpty());
    PrintRefinedEstimateItem(dm(), scope(ScheduleKind::LoansRepaid), RefinedPrintItem::Estimate, u"інд."_s);
    EXPECT_EQ(messages.takeTexts(), QStringList{kFailure});
    EXPECT_EQ(presenter.documents.size(), 5u);
}

}  // namespace
