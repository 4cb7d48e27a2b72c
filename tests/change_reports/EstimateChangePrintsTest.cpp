// The registers of changes to the annual estimate, driven as the change
// register's print action drives them and from the Ministry of Finance
// register's print menu, read back from the PDF they print.
#include "ChangeReportsFixture.h"

#include "budget/certificates/prints/ChangePrints.h"
#include "budget/certificates/prints/EstimateChangePrintAction.h"
#include "budget/prints/EstimatePrintSources.h"
#include "budget/ui/DataModuleBudgetSources.h"
#include "change_reports/ui/TfrmR_iPlanPidstava.h"
#include "changes/ui/TfrmR_KoshtZm.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"
#include "support/DemoFolder.h"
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

// Compared as a whole, line break included.
const QString kFailure = QStringLiteral("Неможливо загрузити файл\n помилкова структура або невірні дані!");

// Adds to the shared fixture what a print needs: a filled-in request, a certificate whose totals
// can be checked by hand, and a builder for the same day.
class EstimateChangePrints : public ChangeReportsTest {
protected:
    // The vrosp text selects the route: "звед." for the summary registers, "інд." for the register
    // of one institution.
    ChangePrintRequest request(const char* vrosp, const QString& nom = QStringLiteral("15"))
    {
        // The budget kind is read when the request is made, so a test changes the program's values
        // before it calls this, not after.
        const ProgramValues& p = Program();
        return {QString::fromUtf8(vrosp),
                QStringLiteral("1 - асигнування"),
                p.VidB,
                p.BudgetKind,
                pick(nom),
                SourceRegister::Ministry,
                ChangePrintEntries::over(EstimatePrintInputsOf(dm()), today.before())};
    }

    // Three institutions over two programmes. General amounts come to 1500.5 + 1500 + 300 - 300 =
    // 3000.5 and special ones to 250 - 100 = 150, which gives the 3 150.50 of the department line.
    void addCertificate()
    {
        addChange({.kpol = 104512, .kpk = 2301040, .kekv = 2210, .sums = {{"SUTVG", 1500.5}}});
        // The special total of 250 consists of SUTVS 200 and SUTVI 50; S101 repeats the 200 of
        // SUTVS. With the row above, 104512 has 3000.5 + 250 = 3250.5.
        addChange({.kpol = 104512,
                   .kpk = 2301040,
                   .kekv = 2240,
                   .sums = {{"SUTVG", 1500}, {"SUTVSG", 250}, {"SUTVS", 200}, {"S101", 200}, {"SUTVI", 50}}});
        addChange({.kpol = 104513,
                   .kpk = 2302010,
                   .kekv = 2210,
                   .sums = {{"SUTVG", 300}, {"SUTVSG", -100}, {"SUTVD", -100}, {"S202", -100}}});
        // Cancels the 300 above, so programme group 2302000 has a general total of 0. Its vor of 1
        // also puts it under "10 01" instead of "10 00", where it makes a total of -300.
        addChange({.kpol = 104514, .vor = 1, .kpk = 2302010, .kekv = 2210, .sums = {{"SUTVG", -300}}});
    }

    // Built on the fixture's day, the same one that request() hands to the print entries.
    EstimateChangeBuilder builder{dm().ADOConnection2, today.before()};
};

TEST_F(EstimateChangePrints, SummaryRegisterAndItsSpecialFundPart)
{
    // The macro skips by returning from the function, so it has to stand in the test body itself,
    // before any work is done.
    REQUIRE_PDF_TOOLS();
    addCertificate();
    WritableProgram().SumK = QStringLiteral("коп.");
    PrintAnnualEstimateChanges(builder, request("звед."));
    // One call gives two documents: the estimate register at index 0 and its special-fund part at
    // index 1.
    ASSERT_EQ(presenter.documents.size(), 2u);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_FALSE(progress.visible);
    // Only the last build's line is left, because the special-fund build starts the lines afresh.
    EXPECT_EQ(progress.lines, QStringList{QStringLiteral(
                                  "Формування даних для реєстру змін зведення показників спеціального фонду ...")});

    const QString text = capturedText(QStringLiteral("summary-estimate-changes"));
    // The day is read from the page, so the expected texts hold even if the date changes while the
    // test runs.
    const QDate day = printedOn(text, DateText);
    // The three amounts of a line are general, special and their sum. Under "10 00" stand 104512
    // and 104513: 3000.5 + 300 = 3300.5 and 250 - 100 = 150, together 3450.5. The 104514 row makes
    // up "10 01" alone.
    for (const QString& expected :
         {QStringLiteral("\"ЗАТВЕРДЖУЮ\""),
          QStringLiteral("РЕЄСТР ЗМІН № 7 від ") + DateText(day) + QStringLiteral("р."),
          QStringLiteral("розподілу показників зведених кошторисів на %1 рік").arg(day.year()),
          QStringLiteral("( згідно з довідкою МФУ № 15 від 05 березня 2024р.)"),
          QStringLiteral("230 Міністерство охорони здоров'я України"),
          QStringLiteral("2300000 3 000.50 150 3 150.50"),  // the department's roll-up
          QStringLiteral("2302000 0 -100 -100"),            // a roll-up zero prints
          QStringLiteral("2301040 2210 1 500.50 1 500.50"), QStringLiteral("10 10 00 ГУ Орвенти у Київській області"),
          QStringLiteral("104512 Обласний центр медичної статистики"),
          QStringLiteral("3 2301040 2210 1 500.50 1 500.50\n"),  // an institution's zero is empty
          QStringLiteral("3 2301040 2240 1 500 250 1 750"),
          QStringLiteral("бюдж.коштів\n (104512) 3 000.50 250 3 250.50"),
          QStringLiteral("Разом по органу Орвенти (10 00) 3 300.50 150 3 450.50"),
          QStringLiteral("Разом по органу Орвенти (10 01) -300 0 -300"), QStringLiteral("Головний бухгалтер")}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    }
    // The budget block is left out for the state budget.
    EXPECT_FALSE(text.contains(QStringLiteral("(код бюджету)")));
    // The local budget test below expects this kind of heading, so the two tests together cover
    // both branches.
    EXPECT_FALSE(text.contains(QStringLiteral("Назва бюджету")));

    // The second argument is the document's index, 1 for the special-fund part.
    const QString special = capturedText(QStringLiteral("summary-special-fund-changes"), 1);
    // Amounts are the special total, then its parts: 250 = 200 + 50 for code 2240. The detail line
    // leaves zero cells empty, whereas the institution's total line prints each 0.
    for (const QString& expected :
         {QStringLiteral("зведення показників спеціального фонду на %1 рік").arg(printedYear(special)),
          QStringLiteral("( згідно з довідкою МФУ № 15 від 05 березня 2024р.)"),  // squeezed: two blanks
          QStringLiteral("2240 3 2301040 250 200 200 50"), QStringLiteral("2210 3 2302010 -100 -100 -100"),
          QStringLiteral("(104512) 250 200 200 0 0 0 0 0 0 0 0 50"), QStringLiteral("Стор. 1")}) {
        EXPECT_TRUE(special.contains(expected)) << expected.toStdString() << "\n" << special.toStdString();
    }
    // Only rows with a special-fund amount were built for it.
    EXPECT_FALSE(special.contains(QStringLiteral("104514")));
}

TEST_F(EstimateChangePrints, SpecialFundCertificateLineHasTwoBlanksBeforeTheMinistry)
{
    // No PDF tools are asked for: this test reads the text from the captured document, where both
    // blanks are still present. Text taken from the PDF has them squeezed into one.
    addCertificate();
    // The special-fund build works on the choice made here, so this one comes first even though
    // its own register is not printed.
    ASSERT_EQ(builder.acFormKoshtZmFV2(ScheduleKind::Allocations, Program().VidB, pick(QStringLiteral("15"))),
              BuildOutcome::Built);
    ASSERT_EQ(builder.acFormKoshtZmFV2Sf(Program().VidB), BuildOutcome::Built);
    // Called directly rather than through the print action, so just one document appears.
    PrintSummarySpecialFundChanges(EstimatePrintInputsOf(dm()), SourceRegister::Ministry, today.before());
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_TRUE(presenter.documents[0].pageTexts(0).contains(
        QStringLiteral("( згідно з довідкою  МФУ № 15 від 05 березня 2024р.)")));
    // From the main fund manager's register the line names no ministry.
    PrintSummarySpecialFundChanges(EstimatePrintInputsOf(dm()), SourceRegister::MainManager, today.before());
    // Same work table as before; only the register passed to the print differs, so the wording
    // depends on that argument and not on the rows.
    EXPECT_TRUE(presenter.documents[1].pageTexts(0).contains(
        QStringLiteral("( згідно з довідкою № 15 від 05 березня 2024р.)")));
}

TEST_F(EstimateChangePrints, LocalBudgetsPrintTheBudgetBlockAndTheirOwnTotals)
{
    REQUIRE_PDF_TOOLS();
    // Comes before request(), which reads the budget kind from the program's values. The rows
    // below need the same budget code, as the fixture's default is the state budget's.
    useLocalBudget(QStringLiteral("1052100000"), QStringLiteral("ТКВМБ"));
    addChange({.budget = "1052100000",
               .kvk = 1,
               .kpol = 31208,
               .vor = 1,
               .kfk = 10160,
               .kekv = 2111,
               .sums = {{"SUTVG", 100}}});
    // Line sum -30 + 5 = -25; together with the 100 above the manager's total is 70, 5 and 75.
    addChange({.budget = "1052100000",
               .kvk = 1,
               .kpol = 31208,
               .vor = 1,
               .kfk = 70101,
               .kekv = 2240,
               .sums = {{"SUTVG", -30}, {"SUTVSG", 5}, {"SUTVI", 5}}});
    PrintAnnualEstimateChanges(builder, request("звед."));
    ASSERT_EQ(presenter.documents.size(), 2u);
    const QString text = capturedText(QStringLiteral("summary-estimate-changes-local"));
    // Function codes print with six digits, so the stored 10000 and 70101 appear as 010000 and
    // 070101.
    for (const QString& expected : {QStringLiteral("(код бюджету)"), QStringLiteral("(назва бюджету)"),
                                    QStringLiteral("Бюджет Фастівської міської територіальної громади"),
                                    QStringLiteral("Разом щодо головного розпорядника бюджетних\nкоштів\n 70 5 75"),
                                    QStringLiteral("010000 100 0 100"), QStringLiteral("070101 2240 -30 5 -25")}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    }
    // The budget total prints once, as the manager's line; no detail line
    // with function code 0, and no certificate line on a local budget.
    EXPECT_FALSE(text.contains(QStringLiteral("000000 ")));
    // The same phrase is expected in the special-fund document below, so the two registers differ
    // here on purpose.
    EXPECT_FALSE(text.contains(QStringLiteral("згідно з довідкою")));
    EXPECT_TRUE(text.contains(QStringLiteral("1052100000")));
    // The special-fund register prints its certificate line on a local budget too.
    EXPECT_TRUE(capturedText(QStringLiteral("summary-special-fund-changes-local"), 1)
                    .contains(QStringLiteral("( згідно з довідкою МФУ № 15 від 05 березня 2024р.)")));
}

TEST_F(EstimateChangePrints, ARowBeingDeletedNeitherPrintsNorCounts)
{
    REQUIRE_PDF_TOOLS();
    // A row of departmental code 0 put into the work table as a main fund
    // manager's builder might leave it: neither printed nor in any total.
    addCertificate();
    // The build comes first so that the extra row is added to a finished table; the prints below
    // read that table without building it again.
    ASSERT_EQ(builder.acFormKoshtZmFV2(ScheduleKind::Allocations, Program().VidB, pick(QStringLiteral("15"))),
              BuildOutcome::Built);
    // Its function code is set so that a function-classified budget would
    // print it too.
    testsupport::addRow(QStringLiteral("ZminrTmp.dbf"), {{"BUDGETR", QStringLiteral("9900000000")},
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
                                                         {"SKR", 10},
                                                         {"SUTVGR", 777}});
    // The same table is printed once for each budget kind, as each may choose its detail lines by
    // a different code.
    const char* const kinds[] = {"ДБ", "ПКВМБ", "ТКВМБ"};
    for (const char* vidB : kinds) {
        // The prints read the budget kind from the program's values, so it is changed between
        // calls.
        WritableProgram().VidB = QString::fromUtf8(vidB);
        PrintSummaryEstimateChanges(EstimatePrintInputsOf(dm()), SourceRegister::Ministry, today.before());
    }
    // One document for each kind, in the order of the array; the loop below relies on that to
    // match index and kind.
    ASSERT_EQ(presenter.documents.size(), std::size(kinds));
    for (int document = 0; document < int(std::size(kinds)); ++document) {
        const QString text = capturedText(QStringLiteral("summary-changes-deleted-row-%1").arg(document), document);
        // 2800 and 777 occur in no other row, so finding either in the text means that the row was
        // printed.
        EXPECT_FALSE(text.contains(QStringLiteral("2800"))) << kinds[document];
        EXPECT_FALSE(text.contains(QStringLiteral("777"))) << kinds[document];
        // Still 1500.5 + 1500 = 3000.5. With the extra row counted the general total would be 3
        // 777.50.
        EXPECT_TRUE(text.contains(QStringLiteral("(104512) 3 000.50 250 3 250.50"))) << kinds[document] << "\n"
                                                                                     << text.toStdString();
    }
}

TEST_F(EstimateChangePrints, TheMinistryRegistersPrintMenuPrintsTheAnnualRegisters)
{
    REQUIRE_PDF_TOOLS();
    addCertificate();
    // The program's values are set before the window is made, since here the window, not the test,
    // puts the print request together.
    WritableProgram().SumK = QStringLiteral("коп.");
    WritableProgram().Vrosp = QStringLiteral("звед.");
    TfrmR_KoshtZm window(AskBasisText, today.before());
    window.show();
    auto* menu = window.findChild<QMenu*>(QStringLiteral("PopupMenu2"));
    ASSERT_NE(menu, nullptr);
    // The menu is never popped up in this test, so its signal is sent by hand to let the window
    // prepare the items before their state is checked.
    emit menu->aboutToShow();
    QAction* item = nullptr;
    for (QAction* action : menu->actions()) {
        // Menu texts may carry a shortcut after a tab; only the part before it is compared.
        if (action->text().section(QLatin1Char('\t'), 0, 0) == QStringLiteral("Зміни річного кошторису"))
            item = action;
    }
    ASSERT_NE(item, nullptr);
    // trigger() does nothing on a disabled action, so this check gives a clear failure here
    // instead of missing documents later.
    ASSERT_TRUE(item->isVisible() && item->isEnabled());
    // The certificate list offers the annual certificates; Enter takes the first.
    QString title;
    // Registered before the trigger, because the list is modal: trigger() returns only after the
    // list has closed, and nothing after it could press the key.
    testsupport::onNextModal([&title](QWidget* list) {
        title = list->windowTitle();
        QTest::keyClick(list->findChild<QAbstractItemView*>(), Qt::Key_Return);
    });
    item->trigger();
    // An empty title would mean that no list was shown, so this also proves that the choice was
    // really offered.
    EXPECT_EQ(title, QStringLiteral("Перелік довідок"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    ASSERT_EQ(presenter.documents.size(), 2u);
    // The Ministry's own table and certificate line, not the main fund manager's.
    const QString summary = capturedText(QStringLiteral("ministry-menu-summary-estimate-changes"));
    // The same amounts as in the direct print of this certificate, so the menu route must arrive
    // at the same table and the same rows.
    expectAll(summary, {QStringLiteral("розподілу показників зведених кошторисів на %1 рік").arg(printedYear(summary)),
                        QStringLiteral("( згідно з довідкою МФУ № 15 від 05 березня 2024р.)"),
                        QStringLiteral("2301040 2210 1 500.50 1 500.50"),
                        QStringLiteral("Разом по органу Орвенти (10 00) 3 300.50 150 3 450.50"),
                        QStringLiteral("Разом по органу Орвенти (10 01) -300 0 -300")});
    const QString special = capturedText(QStringLiteral("ministry-menu-summary-special-fund-changes"), 1);
    expectAll(special,
              {QStringLiteral("зведення показників спеціального фонду на %1 рік").arg(printedYear(special)),
               QStringLiteral("2240 3 2301040 250 200 200 50"), QStringLiteral("2210 3 2302010 -100 -100 -100")});
    window.close();
}

TEST_F(EstimateChangePrints, OneInstitutionsRegisterIsDatedByItsCertificate)
{
    REQUIRE_PDF_TOOLS();
    addChange({.kpk = 2301040, .kekv = 2210, .sums = {{"SUTVG", 1500.5}}});
    // A general amount of 0 beside a special one: the register prints 250 twice, as the special
    // amount and as the sum, and leaves the general cell empty.
    addChange({.kpk = 2301040, .kekv = 2240, .sums = {{"SUTVG", 0}, {"SUTVSG", 250}, {"SUTVS", 250}, {"S103", 250}}});
    // The parts 10 and -10 cancel out to a special total of 0. The row therefore stays in the
    // estimate register with empty cells but is dropped from the special-fund part, although its
    // parts are not zero.
    addChange({.kpk = 2301040, .kekv = 2800, .sums = {{"SUTVSG", 0}, {"SUTVS", 10}, {"S101", 10}, {"SUTVI", -10}}});
    WritableProgram().SumK = QStringLiteral("коп.");
    PrintAnnualEstimateChanges(builder, request("інд."));
    ASSERT_EQ(presenter.documents.size(), 2u);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    // On this route the second progress line announces the print itself, after the build's own
    // line at index 0.
    EXPECT_EQ(progress.lines.value(1), QStringLiteral("Формування звіту про зміни показників звед. кошторисів ..."));

    const QString text = capturedText(QStringLiteral("individual-estimate-changes"));
    // The heading takes the certificate's date, where the summary register takes the day of
    // printing. The department line sums the three rows: 1500.5 general, 250 special, 1750.5
    // together.
    for (const QString& expected :
         {QStringLiteral("РЕЄСТР ЗМІН № 7 від 05 березня 2024р."),
          QStringLiteral("кошторису на %1 рік").arg(printedYear(text)),
          QStringLiteral("довідка № 15 від 05 березня 2024р."),
          QStringLiteral("104512 Обласний центр медичної статистики"),
          QStringLiteral("10 00 ГУ Орвенти у Київській області"), QStringLiteral("2300000 1 500.50 250 1 750.50"),
          QStringLiteral("2301040 2210 1 500.50 1 500.50\n"), QStringLiteral("2301040 2240 250 250\n"),
          QStringLiteral("2301040 2800\n"),  // every amount zero: every cell empty
          QStringLiteral("Стор. 1")}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("місцевий")));

    // The special-fund part leaves out the rows whose special-fund total is 0.
    const QString special = capturedText(QStringLiteral("individual-special-fund-changes"), 1);
    // The three figures are SUTVSG, SUTVS and S103, which all hold the same 250.
    EXPECT_TRUE(special.contains(QStringLiteral("2301040 2240 250 250 250"))) << special.toStdString();
    EXPECT_FALSE(special.contains(QStringLiteral("2800")));
    // Row 2210 has no special amount at all, 2800 has one that adds up to 0; both are left out by
    // the same rule.
    EXPECT_FALSE(special.contains(QStringLiteral("2210")));
}

TEST_F(EstimateChangePrints, TheIndividualRouteServesExactlyOneInstitution)
{
    // No change rows at all: nothing happens.
    PrintAnnualEstimateChanges(builder, request("інд."));
    EXPECT_TRUE(messages.texts().isEmpty());
    // With no institution in the table the picker is not even called, and no message appears.
    EXPECT_TRUE(shownLists.isEmpty());

    addChange({.kpol = 104512, .kpk = 2301040, .kekv = 2210, .sums = {{"SUTVG", 10}}});
    // A second institution under another certificate: institutions are counted over the whole
    // table, before a certificate is chosen.
    addChange({.nom = "16", .kpol = 104513, .kpk = 2301040, .kekv = 2210, .sums = {{"SUTVG", 10}}});
    PrintAnnualEstimateChanges(builder, request("інд."));
    EXPECT_EQ(messages.takeTexts(),
              QStringList{QStringLiteral(
                  "Зміни річного кошторису містить дані по 2 розпорядниках коштів. Звіт формуватися не буде!")});
    // The refusal comes before the choice, so the user does not pick a certificate in vain.
    EXPECT_TRUE(shownLists.isEmpty());
    EXPECT_TRUE(presenter.documents.empty());

    // Any other estimate kind prints nothing; a kind text naming no kind is refused.
    PrintAnnualEstimateChanges(builder, request("<невизначено>"));
    // An estimate kind that is neither summary nor individual ends quietly, without a message.
    EXPECT_TRUE(messages.texts().isEmpty());
    ChangePrintRequest bad = request("звед.");
    // The kind of change is taken from this text; one that names no known kind stops the print
    // even on the valid summary route.
    bad.kindText = QStringLiteral("4 - інше");
    PrintAnnualEstimateChanges(builder, bad);
    EXPECT_EQ(messages.takeTexts(), QStringList{QStringLiteral("Потрібно задати параметри відбору!")});
    // Still empty after all four calls, so none of them got as far as the certificate list.
    EXPECT_TRUE(shownLists.isEmpty());
}

TEST_F(EstimateChangePrints, TheMainFundManagersRegisterBuildsFromItsOwnTable)
{
    REQUIRE_PDF_TOOLS();
    // The Ministry of Finance's certificate 15 stays out of the main fund
    // manager's register, whose own certificate is 15 as well.
    addCertificate();
    const QString table = YearTableName(YearTableFamily::ManagerChange, ScheduleKind::Allocations);
    // The fixture's constructor made only the table of its default register, so the manager's own
    // table is created here.
    ASSERT_TRUE(CreateMissingYearTable(demo.path(), table));
    // The row carries register number 2 and institution 104514, which tell it apart from the
    // Ministry's certificate 15 under number 7.
    testsupport::addRow(table, {{"BUDGET", QStringLiteral("9900000000")},
                                {"SRK", 3},
                                {"NR", 2},
                                {"NOM", QStringLiteral("15")},
                                {"DAT", QDate(2024, 4, 2)},
                                {"KVK", 230},
                                {"KPOL", 104514},
                                {"UOR", 10},
                                {"VOR", 1},
                                {"KPK", 2301040},
                                {"KFK", 0},
                                {"KEKV", 2240},
                                {"SK", 10},
                                {"SUTVG", 700.0}});
    EstimateChangeBuilder manager(dm().ADOConnection2, today.before(), changereport::SourceRegister::MainManager);
    ChangePrintRequest summary = request("звед.");
    // The builder and the request each name their register; both must say the same, as one decides
    // the rows and the other the wording of the print.
    summary.source = SourceRegister::MainManager;
    PrintAnnualEstimateChanges(manager, summary);
    ASSERT_EQ(shownLists.size(), 1);
    // One entry only: the Ministry's certificate with the same number 15 is not offered.
    EXPECT_EQ(shownLists[0], QStringList{QStringLiteral("2 15 2024-04-02 10")});
    ASSERT_EQ(presenter.documents.size(), 1u);  // no special-fund rows: that part shows nothing
    const QString text = capturedText(QStringLiteral("manager-summary-estimate-changes"));
    // The certificate line has no "МФУ" here, and the total is the single 700 instead of the 3
    // 000.50 of the Ministry's rows.
    for (const QString& expected :
         {QStringLiteral("РЕЄСТР ЗМІН № 2 від "), QStringLiteral("( згідно з довідкою № 15 від 02 квітня 2024р.)"),
          QStringLiteral("104514 Комунальне некомерційне підприємство \"Центральна районна лікарня\""),
          QStringLiteral("2300000 700 0 700")}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    }
    // Institution 104512 has rows only in the Ministry's table.
    EXPECT_FALSE(text.contains(QStringLiteral("104512")));
}

TEST_F(EstimateChangePrints, NoPrintFollowsAFailedOrEmptyBuild)
{
    addCertificate();
    // A first run leaves a full work table behind.
    PrintAnnualEstimateChanges(builder, request("звед."));
    ASSERT_EQ(presenter.documents.size(), 2u);
    // Cleared so that each check for no documents below speaks only of the runs that follow.
    presenter.documents.clear();
    // Without the register's template nothing is previewed, not the old table.
    const QString path = demo.file(QStringLiteral("Zzminr.Dbf"));
    // The build fails while the work table still has the first run's rows; printing them would
    // pass off old figures as the new result.
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".saved")));
    PrintAnnualEstimateChanges(builder, request("звед."));
    EXPECT_TRUE(presenter.documents.empty());
    EXPECT_EQ(messages.takeTexts(), QStringList{QStringLiteral("Файл Zzminr.Dbf не знайдено!")});
    EXPECT_FALSE(progress.visible);
    // Put back before the next step, which needs a build that succeeds but finds nothing.
    ASSERT_TRUE(QFile::rename(path + QStringLiteral(".saved"), path));

    // A budget kind with no code groups leaves the register empty.
    WritableProgram().VidB = QStringLiteral("<невизначено>");
    PrintAnnualEstimateChanges(builder, request("звед."));
    EXPECT_TRUE(presenter.documents.empty());
    // An empty register counts as missing information, with a message of its own, and not as a
    // failure to load.
    EXPECT_EQ(messages.takeTexts(), QStringList{QStringLiteral("Інформація відсутня !")});
    // Nothing of NDI is copied into the database folder for the names.
    EXPECT_FALSE(tablefiles::find(demo.path(), QStringLiteral("Uor.dbf")));

    // A cancelled choice prints nothing.
    WritableProgram().VidB = QStringLiteral("ДБ");
    // Written out in full because request() always puts in pick(); only the choice matters here.
    PrintAnnualEstimateChanges(builder, {QStringLiteral("звед."), QStringLiteral("1 - асигнування"), Program().VidB,
                                         Program().BudgetKind, cancel()});
    EXPECT_TRUE(presenter.documents.empty());
    // Cancelling is the user's own decision, so unlike the failed and the empty build it brings no
    // message.
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(EstimateChangePrints, AnUnreadableWorkTableShowsTheFailure)
{
    // The print functions are called without a build, so nothing creates the work table again
    // before they try to read it.
    QFile::remove(demo.file(QStringLiteral("ZminrTmp.dbf")));
    // Opened by hand so that the check below means something: each print has to close the progress
    // window on its failure path too.
    ProgressShow(QStringLiteral("..."));
    PrintSummaryEstimateChanges(EstimatePrintInputsOf(dm()), SourceRegister::Ministry, today.before());
    PrintEstimateChanges(EstimatePrintInputsOf(dm()), today.before());
    // The summary and the individual print each report the failure once, with the same text.
    EXPECT_EQ(messages.takeTexts(), QStringList(2, kFailure));
    EXPECT_FALSE(progress.visible);
    // A print that cannot read its table must stop before it shows a page, not show an empty one.
    EXPECT_TRUE(presenter.documents.empty());
}

}  // namespace
