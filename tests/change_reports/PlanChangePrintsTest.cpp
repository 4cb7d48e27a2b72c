// The registers of changes to the monthly plans, driven as the change
// register's print action drives them, read back from the PDF they print.
#include "ChangeReportsFixture.h"

#include "budget/certificates/prints/ChangeReportFrame.h"
#include "budget/certificates/prints/PlanChangePrintAction.h"
#include "budget/certificates/prints/PlanChangePrints.h"
#include "budget/certificates/prints/PlanChangeRegisterForms.h"
#include "budget/prints/EstimatePrintSources.h"
#include "budget/ui/DataModuleBudgetSources.h"
#include "change_reports/ui/TfrmR_iPlanPidstava.h"
#include "changes/ui/TfrmR_KoshtZm.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"
#include "support/WidgetSupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDate>
#include <QFile>
#include <QMenu>
#include <QTest>

#include <iterator>

namespace {

using changereport::DateText;
using changereport::SourceRegister;

// The year figure is taken as given and not added up from the months, so a caller keeps the two in
// step by hand. A month that is not listed gets no key: months(1500, {{2, 1500}}) holds just SUTVR
// and SUTV2.
QVariantMap months(double year, std::initializer_list<std::pair<int, double>> sums)
{
    QVariantMap values{{"SUTVR", year}};
    for (const auto& [month, sum] : sums)
        values.insert(QStringLiteral("SUTV%1").arg(month), sum);
    return values;
}

// Shares one builder over the data module's connection, so what it builds stays in the work table.
// Several tests rely on this: they build once, change a program value and call a print function
// directly, without another build.
class PlanChangePrints : public ChangeReportsTest {
protected:
    // The first argument picks the route: "звед." prints the summary register of the certificate,
    // "інд." the register of a single institution. The kind of allocations and the Ministry's
    // register are fixed here; a test that needs others writes its own request or calls the print
    // function.
    ChangePrintRequest request(const char* vrosp, const QString& nom = QStringLiteral("15"))
    {
        // The budget values are read at the moment of the call, so a test must change VidB or
        // BudgetKind before it asks for a request, not after.
        const ProgramValues& p = Program();
        return {QString::fromUtf8(vrosp),
                QStringLiteral("1 - асигнування"),
                p.VidB,
                p.BudgetKind,
                pick(nom),
                SourceRegister::Ministry,
                ChangePrintEntries::over(EstimatePrintInputsOf(dm()), today.before())};
    }

    // Certificate 15 of department 230: three institutions of two districts.
    void addCertificate()
    {
        // The four rows add up to figures that can be told apart in print. Year: 1500.25 + 1500 +
        // 0 - 300 = 2700.25. January: 1500.25 + 300 = 1800.25. February: 1500 - 300 = 1200. March:
        // -300.
        addChange({.kpol = 104512, .kpk = 2301040, .kekv = 2110, .sk = 11, .sums = months(1500.25, {{1, 1500.25}})});
        addChange({.kpol = 104512, .kpk = 2301040, .kekv = 2120, .sk = 11, .sums = months(1500, {{2, 1500}})});
        // A year of 0 with months that cancel out: the row must still be printed for its 300 and
        // -300, with its year left blank.
        addChange({.kpol = 104513, .kpk = 2302010, .kekv = 2110, .sk = 11, .sums = months(0, {{1, 300}, {2, -300}})});
        // The district code 1 sets this institution apart from the other two, which gives the
        // register a second district total, (1001), beside (1000).
        addChange(
            {.kpol = 104514, .vor = 1, .kpk = 2302010, .kekv = 2110, .sk = 11, .sums = months(-300, {{3, -300}})});
    }

    PlanChangeBuilder builder{dm().ADOConnection2, today.before()};
};

// Runs build and print together and checks the page line by line, then prints the same certificate
// again in whole hryvnias to show that nothing carries over from the first run.
TEST_F(PlanChangePrints, SummaryRegisterOfAStateBudget)
{
    REQUIRE_PDF_TOOLS();
    addCertificate();
    // Sets the unit before the print; with "коп." the institution rows keep their fractions, and
    // the second half of the test switches to "грн." to see them rounded.
    WritableProgram().SumK = QStringLiteral("коп.");
    PrintMonthlyPlanChanges(builder, request("звед."));
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_FALSE(progress.visible);
    // Two lines in this order show that the build ran before the print, each step announcing
    // itself once; the progress window must be hidden again by the end.
    EXPECT_EQ(progress.lines,
              (QStringList{QStringLiteral("Формування даних для звіту про зміни розподілу показників поміс. плану ..."),
                           QStringLiteral("Формування звіту про зміни розподілу показників звед. поміс. плану ...")}));

    const QString text = capturedText(QStringLiteral("summary-plan-changes"));
    // The date is taken from the printed page and then used to form the expected title and year,
    // so the expectations follow whatever day the print was made.
    const QDate day = printedOn(text, DateText);
    // The sums can be traced to the four rows. Programme group 2302000 joins 104513 and 104514:
    // year 0 - 300 = -300, months 300, -300, -300. District 1000 joins 104512 and 104513: year
    // 3000.25, January 1500.25 + 300 = 1800.25, February 1500 - 300 = 1200.
    expectAll(text,
              {QStringLiteral("\"ЗАТВЕРДЖУЮ\""),
               QStringLiteral("РЕЄСТР ЗМІН № 7 від ") + DateText(day) + QStringLiteral("р."),
               QStringLiteral("розподілу показників зведених планів асигнувань загального фонду державного бюджету\n"),
               QStringLiteral("(за винятком надання кредитів з державного бюджету)\n"),
               QStringLiteral("на %1 рік\n").arg(day.year()),
               QStringLiteral("( згідно з довідкою МФУ № 15 від 05 березня 2024р.)"),
               QStringLiteral("230 Міністерство охорони здоров'я України"),
               // Roll-up lines print their zeros; no amount is grouped.
               QStringLiteral("2300000 2700.25 1800.25 1200 -300 0 0 0 0 0 0 0 0 0"),
               QStringLiteral("2302000 -300 300 -300 -300 0 0 0 0 0 0 0 0 0"),
               QStringLiteral("10 10 00 ГУ Орвенти у Київській області"),
               QStringLiteral("104512 Обласний центр медичної статистики"),
               // An institution's zero is empty; kopecks only where there are some.
               QStringLiteral("3 2301040 2110 1500.25 1500.25\n"), QStringLiteral("3 2301040 2120 1500 1500\n"),
               QStringLiteral("3 2302010 2110 300 -300\n"),
               QStringLiteral("(104512) 3000.25 1500.25 1500 0 0 0 0 0 0 0 0 0 0"),
               // The districts' codes joined in their totals.
               QStringLiteral("Орвенти\n (1000) 3000.25 1800.25 1200 0 0 0 0 0 0 0 0 0 0"),
               QStringLiteral("Орвенти\n (1001) -300 0 0 -300 0 0 0 0 0 0 0 0 0"), QStringLiteral("Головний бухгалтер"),
               QStringLiteral("Стор. 1")});
    // A state budget prints no budget block; every total started from zero.
    EXPECT_FALSE(text.contains(QStringLiteral("(код бюджету)")));
    // 6000.5 is twice 3000.25, the year of institution 104512. It would appear if a total were
    // added to a figure left from before instead of starting from zero.
    EXPECT_FALSE(text.contains(QStringLiteral("6000.5")));

    // In whole hryvnias the same register rounds, still without grouping.
    WritableProgram().SumK = QStringLiteral("грн.");
    // The rows are built anew and the second document is appended to the first, hence the index 1
    // below. The row of 1500.25 now reads 1500, while the institution's total still reads 3000.25.
    PrintMonthlyPlanChanges(builder, request("звед."));
    ASSERT_EQ(presenter.documents.size(), 2u);
    // Its totals start from zero again and keep their kopecks.
    expectAll(capturedText(QStringLiteral("summary-plan-changes-whole"), 1),
              {QStringLiteral("3 2301040 2110 1500 1500\n"),
               QStringLiteral("(104512) 3000.25 1500.25 1500 0 0 0 0 0 0 0 0 0 0")});
}

// Puts one extra row straight into the built work table and prints that table under three budget
// kinds, looking for the row's code, its sum and its effect on a total.
TEST_F(PlanChangePrints, ARowBeingDeletedNeitherPrintsNorCounts)
{
    REQUIRE_PDF_TOOLS();
    // A row of departmental code 0 put into the work table as a main fund
    // manager's builder might leave it, with a function code so that a
    // function-classified budget would print it too: neither printed nor in
    // any total, whatever the classification kind.
    addCertificate();
    WritableProgram().SumK = QStringLiteral("коп.");
    // The table is built without printing, because the extra row has to be added between the build
    // and the print. Going through PrintMonthlyPlanChanges would build the table again.
    ASSERT_EQ(builder.acFormPlanZmZf(ScheduleKind::Allocations, Program().VidB, pick(QStringLiteral("15"))),
              BuildOutcome::Built);
    // Apart from the departmental code 0 the row looks like one of institution 104512 in the same
    // certificate. If it were counted, the year of that institution would read 3000.25 + 777 =
    // 3777.25. The economic code 2800 and the sum 777 occur in no other row, so finding either in
    // the text means the row was printed.
    testsupport::addRow(QStringLiteral("ZminmTmp.dbf"), {{"BUDGETR", QStringLiteral("9900000000")},
                                                         {"SRKR", 3},
                                                         {"NR", 7},
                                                         {"NOM", QStringLiteral("15")},
                                                         {"DAT", QDate(2024, 3, 5)},
                                                         {"KVKR", 0},
                                                         {"KPOLR", 104512},
                                                         {"UORR", 10},
                                                         {"VORR", 0},
                                                         {"KPKR", 2301040},
                                                         {"KFKR", 10160},
                                                         {"KEKVR", 2800},
                                                         {"SKR", 11},
                                                         {"SUTVRR", 777},
                                                         {"SUTV1R", 777}});
    const char* const kinds[] = {"ДБ", "ПКВМБ", "ТКВМБ"};
    // The work table stays as it is through the loop; just the budget kind changes, so the three
    // documents differ by classification and not by data.
    for (const char* vidB : kinds) {
        WritableProgram().VidB = QString::fromUtf8(vidB);
        PrintSummaryPlanChanges(EstimatePrintInputsOf(dm()), SourceRegister::Ministry, today.before());
    }
    // The size is checked before the next loop, which uses one index both for the document and for
    // the name of its budget kind.
    ASSERT_EQ(presenter.documents.size(), std::size(kinds));
    for (int document = 0; document < int(std::size(kinds)); ++document) {
        const QString text =
            capturedText(QStringLiteral("summary-plan-changes-deleted-row-%1").arg(document), document);
        EXPECT_FALSE(text.contains(QStringLiteral("2800"))) << kinds[document];
        EXPECT_FALSE(text.contains(QStringLiteral("777"))) << kinds[document];
        EXPECT_TRUE(text.contains(QStringLiteral("(104512) 3000.25 1500.25 1500 0 0 0 0 0 0 0 0 0 0")))
            << kinds[document] << "\n"
            << text.toStdString();
    }
}

// Calls the two title functions directly, with no table and no print, and compares whole lists:
// the wording, the order of lines and the place of an empty line all count.
TEST_F(PlanChangePrints, TheTitleFollowsTheRowCodeAndTheBudget)
{
    // The year is an argument of the title functions, so a fixed one makes the expected lines
    // independent of the clock.
    const int y = 2026;
    const QString exclusion =
        QStringLiteral("(за винятком власних надходжень бюджетних установ та відповідних видатків)");
    // Both titles have three lines. Where a title needs fewer, an empty string fills the end, as
    // with code 22: the name of the plan, the year, then "". The summary title for code 11 has a
    // line excluding loans that the individual title lacks, and the special fund codes 12 and 25
    // carry the exclusion line in both.
    const struct {
        int skr;
        bool state;
        QStringList summary;
        QStringList individual;
    } cases[] = {
        {11,
         true,
         {"розподілу показників зведених планів асигнувань загального фонду державного бюджету",
          "(за винятком надання кредитів з державного бюджету)", "на 2026 рік"},
         {"плану асигнувань загального фонду державного бюджету", "на 2026 рік", ""}},
        {11,
         false,
         {"розподілу показників зведених планів асигнувань загального фонду місцевих бюджетів",
          "(за винятком надання кредитів з місцевих бюджетів)", "на 2026 рік"},
         {"плану асигнувань загального фонду місцевих бюджетів", "на 2026 рік", ""}},
        {22,
         true,
         {"розподілу показників зведених планів надання кредитів із загального фонду державного бюджету", "на 2026 рік",
          ""},
         {"плану надання кредитів із загального фонду державного бюджету", "на 2026 рік", ""}},
        {24,
         false,
         {"розподілу показників зведених планів повернення кредитів із загального фонду місцевих бюджетів",
          "на 2026 рік", ""},
         {"плану повернення кредитів із загального фонду місцевих бюджетів", "на 2026 рік", ""}},
        {12,
         true,
         {"розподілу показників зведених планів спеціального фонду державного бюджету", exclusion, "на 2026 рік"},
         {"плану спеціального фонду державного бюджету", exclusion, "на 2026 рік"}},
        {25,
         false,
         {"розподілу показників зведених планів асигнувань спеціального фонду місцевих бюджетів", exclusion,
          "на 2026 рік"},
         {"плану спеціального фонду місцевих бюджетів", exclusion, "на 2026 рік"}},
    };
    // A failure names the row code and the budget, since the cases share most of their wording and
    // the compared lists alone would be hard to place.
    for (const auto& c : cases) {
        EXPECT_EQ(SummaryPlanChangeTitleLines(c.skr, c.state, y), c.summary) << c.skr << " " << c.state;
        EXPECT_EQ(IndividualPlanChangeTitleLines(c.skr, c.state, y), c.individual) << c.skr << " " << c.state;
    }
}

// The height of the label is not read directly. It is measured by how far the caption printed
// beneath it moves when the name grows by one character.
TEST_F(PlanChangePrints, ALongManagerNameMakesItsLabelTwentyThreeUnitsHigh)
{
    // A departmental code without a programme takes the institution's name.
    auto captionTop = [this](int length) {
        // Padding with dots makes the name exactly as long as asked, so 130 and 131 test the two
        // sides of the limit.
        WritableProgram().NameR = QStringLiteral("Установа").leftJustified(length, QLatin1Char('.'));
        // Earlier documents are dropped so that the check for exactly one document holds on the
        // second call too.
        presenter.documents.clear();
        PrintSummaryPlanChanges(EstimatePrintInputsOf(dm()), SourceRegister::Ministry, today.before());
        if (presenter.documents.size() != 1u)
            return -1.0;
        for (const PageItem& item : presenter.documents[0].pageItems(0)) {
            if (item.text == QStringLiteral("(найменування розпорядника бюджетних коштів)"))
                return item.rect.top();
        }
        return -1.0;
    };
    addChange({.kvk = 231, .kpk = 2311040, .kekv = 2110, .sk = 11, .sums = months(10, {{1, 10}})});
    // One build serves both measurements; the name is a program value read at print time and is no
    // part of the table.
    ASSERT_EQ(builder.acFormPlanZmZf(ScheduleKind::Allocations, QStringLiteral("ДБ"), pick(QStringLiteral("15"))),
              BuildOutcome::Built);
    const double oneLine = captionTop(130);
    // Stops here if the first measurement failed, as a difference taken from -1 would say nothing
    // about the label.
    ASSERT_GT(oneLine, 0);
    // At 130 characters the label is 12 units high, at 131 it is 23, so the caption has to move
    // down by 11.
    EXPECT_DOUBLE_EQ(captionTop(131) - oneLine, 23.0 - 12.0);
}

// Covers what a local budget adds to the summary register and what it leaves out, then reprints
// the same table as a state budget of the main manager to check the certificate line.
TEST_F(PlanChangePrints, LocalBudgetsPrintTheBudgetBlockAndTheirTotalAsTheManagersLine)
{
    REQUIRE_PDF_TOOLS();
    useLocalBudget(QStringLiteral("1052100000"), QStringLiteral("ТКВМБ"));
    // Local rows are classified by function code and carry no programme code. The code 10160 is
    // printed with a leading zero as 010160 and rolls up into 010000; 70101 is printed as 070101.
    addChange({.budget = "1052100000",
               .kvk = 1,
               .kpol = 31208,
               .vor = 1,
               .kfk = 10160,
               .kekv = 2111,
               .sk = 11,
               .sums = months(100, {{1, 100}})});
    addChange({.budget = "1052100000",
               .kvk = 1,
               .kpol = 31208,
               .vor = 1,
               .kfk = 70101,
               .kekv = 2240,
               .sk = 11,
               .sums = months(-30, {{2, -30}})});
    PrintMonthlyPlanChanges(builder, request("звед."));
    ASSERT_EQ(presenter.documents.size(), 1u);
    const QString text = capturedText(QStringLiteral("summary-plan-changes-local"));
    // The manager's line holds the total of both rows: year 100 - 30 = 70, January 100, February
    // -30. The group 010000 contains the first row alone, so its year and January are both 100.
    expectAll(text,
              {QStringLiteral("1052100000"), QStringLiteral("(код бюджету)"), QStringLiteral("(назва бюджету)"),
               QStringLiteral("Бюджет Фастівської міської територіальної громади"),
               QStringLiteral("розподілу показників зведених планів асигнувань загального фонду місцевих бюджетів"),
               QStringLiteral("Разом щодо голов. розпор."), QStringLiteral("коштів\n 70 100 -30 0 0 0 0 0 0 0 0 0 0"),
               QStringLiteral("010000 100 100 0 0 0"), QStringLiteral("070101 2240 -30 -30\n")});
    // The total heads the print once; no certificate line on a local budget.
    EXPECT_FALSE(text.contains(QStringLiteral("000000 ")));
    EXPECT_FALSE(text.contains(QStringLiteral("згідно з довідкою")));

    // From the main fund manager's register a state budget's line names no ministry.
    WritableProgram().VidB = QStringLiteral("ДБ");
    // Prints what the build above left in the table, with only the budget kind and the register
    // changed. The line then says "довідкою № 15" where the Ministry's register says "довідкою МФУ
    // № 15".
    PrintSummaryPlanChanges(EstimatePrintInputsOf(dm()), SourceRegister::MainManager, today.before());
    ASSERT_EQ(presenter.documents.size(), 2u);
    EXPECT_TRUE(presenter.documents[1].pageTexts(0).contains(
        QStringLiteral("( згідно з довідкою № 15 від 05 березня 2024р.)")));
}

// The individual register of a special fund whose two rows cancel out over the year, followed by a
// reprint with another network level.
TEST_F(PlanChangePrints, OneInstitutionsRegisterOfALocalSpecialFund)
{
    REQUIRE_PDF_TOOLS();
    useLocalBudget(QStringLiteral("1052100000"), QStringLiteral("ТКВМБ"));
    WritableProgram().SumK = QStringLiteral("коп.");
    addChange({.budget = "1052100000",
               .kvk = 1,
               .kpol = 31208,
               .vor = 1,
               .kfk = 10160,
               .kekv = 2111,
               .sk = 12,
               .sums = months(100.5, {{1, 100.5}})});
    // The negative twin of the row above: 100.5 - 100.5 gives the group a year of 0 while its
    // January and February stay 100.50 and -100.50.
    addChange({.budget = "1052100000",
               .kvk = 1,
               .kpol = 31208,
               .vor = 1,
               .kfk = 10160,
               .kekv = 2240,
               .sk = 12,
               .sums = months(-100.5, {{2, -100.5}})});
    PrintMonthlyPlanChanges(builder, request("інд."));
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    const QString text = capturedText(QStringLiteral("individual-plan-changes-local"));
    const QDate day = printedOn(text, DateText);
    expectAll(text,
              {QStringLiteral("місцевий"), QStringLiteral("Бюджет Фастівської міської територіальної громади"),
               QStringLiteral("РЕЄСТР ЗМІН № 7 від ") + DateText(day) + QStringLiteral("р.\n"),
               QStringLiteral("плану спеціального фонду місцевих бюджетів\n"),
               QStringLiteral("(за винятком власних надходжень бюджетних установ та відповідних видатків)\n"),
               QStringLiteral("на %1 рік\n").arg(day.year()), QStringLiteral("довідка № 15 від 05 березня 2024р."),
               QStringLiteral("31208"), QStringLiteral("10 01"),
               // The group's year is 0: empty on a roll-up row too.
               QStringLiteral("010000 100.50 -100.50\n"), QStringLiteral("010160 2111 100.50 100.50\n"),
               QStringLiteral("010160 2240 -100.50 -100.50\n"), QStringLiteral("Стор. 1")});

    // With the network level "1" the territory is the regional code alone.
    WritableProgram().cxRiv = QStringLiteral("1");
    // The table from the build above is printed again; the network level affects the print alone.
    PrintPlanChanges(EstimatePrintInputsOf(dm()), today.before());
    ASSERT_EQ(presenter.documents.size(), 2u);
    // The page is read as a list of separate texts, and a list matches whole entries. "10"
    // therefore has to be a text of its own and cannot be found inside "10 01" or a sum.
    const QStringList texts = presenter.documents[1].pageTexts(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("10")));
    EXPECT_FALSE(texts.contains(QStringLiteral("10 01")));
}

// Checks the two ways the individual route ends before a print: silently when there are no
// changes, with a message when they belong to more than one institution.
TEST_F(PlanChangePrints, TheIndividualRouteServesExactlyOneInstitution)
{
    // No change has been added yet, so the route ends without a message, and without showing the
    // list of certificates.
    PrintMonthlyPlanChanges(builder, request("інд."));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(shownLists.isEmpty());

    // Two institutions anywhere in the table, even of other certificates.
    addChange({.kpol = 104512, .kpk = 2301040, .kekv = 2110, .sk = 11, .sums = months(10, {})});
    // This row differs in certificate, row code and kind of sum, yet it raises the count to 2,
    // although the request asks for certificate 15 alone.
    addChange({.nom = "16", .kpol = 104513, .kpk = 2301040, .kekv = 2110, .sk = 10, .sums = {{"SUTVG", 10}}});
    PrintMonthlyPlanChanges(builder, request("інд."));
    EXPECT_EQ(messages.takeTexts(),
              QStringList{QStringLiteral(
                  "Зміни річного кошторису містить дані по 2 розпорядниках коштів. Звіт формуватися не буде!")});
    // The refusal comes before a certificate is chosen: had the list been opened first, it would
    // have been recorded here.
    EXPECT_TRUE(shownLists.isEmpty());
    EXPECT_TRUE(presenter.documents.empty());
}

// Goes through three ways a build can end without rows to print: a missing template, a cancelled
// choice and an empty result. The first and the last tell the user something, the cancelled one
// stays silent.
TEST_F(PlanChangePrints, NoPrintFollowsAFailedOrCancelledBuild)
{
    addCertificate();
    // A successful print comes first so that a filled work table exists. Without it the checks
    // below could not show that old rows are kept from being printed after a failure.
    PrintMonthlyPlanChanges(builder, request("звед."));
    ASSERT_EQ(presenter.documents.size(), 1u);
    presenter.documents.clear();
    // Without the register's template the older work table is not shown.
    const QString path = demo.file(QStringLiteral("Zzminm.Dbf"));
    // Renaming the template makes the build fail, and the name is restored at the end of this
    // step, since the cases that follow need the file in place.
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".saved")));
    PrintMonthlyPlanChanges(builder, request("звед."));
    EXPECT_TRUE(presenter.documents.empty());
    EXPECT_EQ(messages.takeTexts(), QStringList{QStringLiteral("Файл Zzminm.Dbf не знайдено!")});
    EXPECT_FALSE(progress.visible);
    ASSERT_TRUE(QFile::rename(path + QStringLiteral(".saved"), path));

    // The request is written out here because request() always supplies a picker that chooses a
    // certificate, while this case needs one that cancels. The members after the picker keep their
    // defaults.
    PrintMonthlyPlanChanges(builder, {QStringLiteral("звед."), QStringLiteral("1 - асигнування"), Program().VidB,
                                      Program().BudgetKind, cancel()});
    EXPECT_TRUE(presenter.documents.empty());
    EXPECT_TRUE(messages.texts().isEmpty());

    // A budget kind with no code groups leaves the register empty.
    WritableProgram().VidB = QStringLiteral("<невизначено>");
    PrintMonthlyPlanChanges(builder, request("звед."));
    EXPECT_TRUE(presenter.documents.empty());
    EXPECT_EQ(messages.takeTexts(), QStringList{QStringLiteral("Інформація відсутня !")});
    // Nothing of NDI is copied into the database folder for the names.
    EXPECT_FALSE(tablefiles::find(demo.path(), QStringLiteral("Uor.dbf")));
}

// Takes the user's path from the register window through its popup menu, instead of calling the
// print function with a prepared request.
TEST_F(PlanChangePrints, TheMinistryRegistersPrintMenuPrintsTheMonthlyRegister)
{
    addCertificate();
    // The test passes no request on this path, so the summary form is set through the program
    // value before the window is created.
    WritableProgram().Vrosp = QStringLiteral("звед.");
    // Finds the menu item by its visible text and returns null if the menu has none with that
    // wording, which the assertion below reports.
    auto itemOf = [](QWidget& window) -> QAction* {
        for (QAction* item : window.findChild<QMenu*>(QStringLiteral("PopupMenu2"))->actions()) {
            if (item->text() == QStringLiteral("Зміни помісячного плану"))
                return item;
        }
        return nullptr;
    };
    TfrmR_KoshtZm window(AskBasisText, today.before());
    window.show();
    QAction* item = itemOf(window);
    ASSERT_NE(item, nullptr);
    // Triggering a disabled action does nothing, so without this check a disabled item would look
    // like a print that failed.
    ASSERT_TRUE(item->isEnabled());
    // The certificate list offers the monthly certificates; Enter takes the first.
    QString title;
    // The handler must be in place before the item is triggered: the list is modal and holds up
    // trigger() until it is closed. The title is copied out because the list can no longer be
    // asked once the choice is made.
    testsupport::onNextModal([&title](QWidget* list) {
        title = list->windowTitle();
        QTest::keyClick(list->findChild<QAbstractItemView*>(), Qt::Key_Return);
    });
    item->trigger();
    EXPECT_EQ(title, QStringLiteral("Перелік довідок"));
    // trigger() returns after the print is done, so the document can be checked at once, without
    // waiting.
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_TRUE(presenter.documents[0].pageTexts(0).contains(
        QStringLiteral("розподілу показників зведених планів асигнувань загального фонду державного бюджету")));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    window.close();
}

}  // namespace
