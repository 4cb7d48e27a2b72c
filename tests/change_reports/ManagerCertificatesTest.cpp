// The change certificates of one institution of the main fund manager's
// register, driven through its print actions over change rows of its own
// year tables: the basis asked for and the print entries called for each
// page, and what the work table holds when each is called.
#include "ManagerPrintsFixture.h"

#include "budget/YearTables.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "db/SqlQuery.h"
#include "dbf/TableFiles.h"

#include <QFile>

namespace {

using changereport::SourceRegister;

// The certificate number handed to pickOf(). The rows are added with the same text written out as
// "Г-3", so a change here must be made in those literals too, or the pick no longer matches the
// rows.
const QString kNom = QStringLiteral("Г-3");

// Adds to the shared print fixture the row helpers and two filters that cut a captured work table
// down to its code rows. Tests add change rows, run a print action, then compare what the fixture
// recorded: calls, tables, bases, shownLists and messages.
class ManagerCertificates : public ManagerPrintsTest {
protected:
    // The value goes into the program-wide settings while the fixture is constructed, so it is in
    // place before the body of a test runs. The list test also passes it to acFormKoshtZmI2
    // itself.
    ManagerCertificates() { WritableProgram().VidB = QStringLiteral("ДБ"); }

    // A change row of certificate "Г-3" of institution 104512, programme
    // 2301040, on `kekv` of row code `sk` in the table of `kind`.
    void addRow(int kekv, int sk, const QVariantMap& sums, ScheduleKind kind = ScheduleKind::Allocations)
    {
        // The kind defaults to Allocations, so a loan code needs its kind given: 4112 goes in with
        // LoansGiven and 4121 with LoansRepaid.
        addChange({.nom = "Г-3", .kpk = 2301040, .kekv = kekv, .sk = sk, .sums = sums}, kind);
    }

    // The economic code rows of an estimate certificate (after its second
    // "у тому числі:") as "code: general special total".
    static QStringList estimateCodes(const QStringList& rows)
    {
        QStringList codes;
        for (const QString& row : rows) {
            // Each "18: " heading empties the list, so only rows after the last one survive, and
            // receipt rows such as "25010000:" collected before it are dropped. Of "2111: 1000 0
            // 1000 Заробітна плата" fields 0 to 3 are kept, giving "2111: 1000 0 1000". Without
            // such a heading every row would be kept.
            if (row.startsWith(QStringLiteral("18: ")))
                codes.clear();
            else
                codes << row.section(u' ', 0, 3);
        }
        return codes;
    }
    // The expenditure code rows of a special-fund plan certificate (row code
    // 12) as "code: year".
    static QStringList planCodes(const QStringList& rows)
    {
        QStringList codes;
        for (const QString& row : rows) {
            const QString code = row.section(u' ', 0, 0);
            // Field 1 is the row code and field 2 the year's sum. The length test drops the
            // headings "10 12:" and "18 12:", and the row code test drops lending such as "4112
            // 23:". So "2111 12: 120 100 20 ..." becomes "2111: 120".
            if (row.section(u' ', 1, 1) == QStringLiteral("12:") && code.size() == 4)
                codes << code + QStringLiteral(": ") + row.section(u' ', 2, 2);
        }
        return codes;
    }
};

TEST_F(ManagerCertificates, TheEstimateCertificateOfAPageInPrintOrder)
{
    addRow(2111, 10, {{"SUTVG", 1000}});
    // The parts S101 and S103 add up to the 300 of SUTVS. They come out as receipt rows 25010100
    // with 100 and 25010300 with 200, under 25010000 with 300.
    addRow(2112, 10, {{"SUTVG", 200}, {"SUTVSG", 300}, {"SUTVS", 300}, {"S101", 100}, {"S103", 200}});
    addRow(2710, 10, {{"SUTVG", 50}});
    // Moved from the special fund to the general: kept by this register's rule.
    addRow(2210, 10, {{"SUTVG", 100}, {"SUTVSG", -100}, {"SUTVI", -100}});
    // Lending counts as expenditure but not as current expenditure: row 17 has 1390 in the general
    // fund, which is the 1350 of row 2000 plus this 40.
    addRow(4112, 20, {{"SUTVG", 40}}, ScheduleKind::LoansGiven);
    // Repayments stand on the receipts side under heading 16 and leave the 1390 of row 17
    // unchanged.
    addRow(4121, 21, {{"SUTVG", -20}}, ScheduleKind::LoansRepaid);
    // The classification decides the heading: a kfd receipt goes under 14, a kfb one under 15. Of
    // the two financing codes only 602100 enters row 36, so 15 shows 50 + 20 = 70 while 36 shows
    // 50.
    addOtherReceipt({.nom = "Г-3", .kfd = 24060300, .sutvf = -100});
    addOtherReceipt({.nom = "Г-3", .kfb = 602100, .sutvf = 50});
    addOtherReceipt({.nom = "Г-3", .kfb = 602400, .sutvf = 20});

    manager.printEstimateChangeCertificates(certificateRequest(pickOf(kNom)));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    // The change rows of the certificate are gathered into one line to choose from. Its fourth
    // field follows the kind of certificate: 10 here, 12 for the special-fund plan.
    EXPECT_EQ(shownLists.value(0),
              QStringList{QStringLiteral("7 Г-3 2024-03-05 10 104512 Обласний центр медичної статистики")});
    EXPECT_EQ(bases, QStringList{QStringLiteral("11: Згідно довідки головного розпорядника")});
    // One page of the estimate certificate makes two print calls, and the work table is captured
    // at each, so tables[0] is the certificate and tables[1] the summary. The check is an ASSERT
    // because tables[0] is read right after it.
    ASSERT_EQ(calls, (QStringList{"estimateChangeCertificate 2301040 0", "specialFundChangeSummary"}));
    // The group rows are sums of the code rows: 2000 has 1000 + 200 + 100 + 50 = 1350 in the
    // general fund and 300 - 100 = 200 in the special. 2200 stays although its total is 0, because
    // its two funds are not.
    EXPECT_EQ(
        tables[0],
        (QStringList{
            "10: 1390 200 1590 НАДХОДЖЕННЯ - усього",
            "11: 1390 300 1590 Надходження коштів до спеціального фонду бюджету",
            "18: 0 0 0 у тому числі:",
            "25010000: 0 300 300",
            "25010100: 0 100 100 Плата за послуги, що надаються бюджетними установами згідно з їх основною діяльністю",
            "25010300: 0 200 200 Плата за оренду майна бюджетних установ",
            "14: 0 -100 -100 доходи (розписати за кодами класифікації доходів бюджету)",
            "24060300: 0 -100 -100 Інші надходження",
            "15: 0 70 70 Фінансування(розписати за кодами класифікації фінансування за типом боргового зобов\"язання)",
            "36: 0 50 50 Фінансування****",
            "602100: 0 50 50 На початок періоду",
            "602400: 0 20 20 Кошти, що передаються із загального фонду бюджету до бюджету розвитку (спеціального "
            "фонду)",
            "16: -20 0 -20 повернення кредитів до бюджету (розписати за кодами програмної класифікації видатків та "
            "кредитування, класифікації кредитування",
            "4121: -20 0 -20",
            "17: 1390 200 1590 ВИДАТКИ ТА НАДАННЯ КРЕДИТІВ-усього",
            "18: 0 0 0 у тому числі:",
            "2000: 1350 200 1550 Поточні видатки",
            "2100: 1200 300 1500 Оплата праці і нарахування на заробітну плату",
            "2111: 1000 0 1000 Заробітна плата",
            "2112: 200 300 500 Грошове забезпечення військовослужбовців",
            "2200: 100 -100 0 Використання товарів і послуг",
            "2210: 100 -100 0 Предмети, матеріали, обладнання та інвентар",
            "2700: 50 0 50 Соціальне забезпечення",
            "2710: 50 0 50",  // a code the dictionary lacks keeps an empty name
            "4112: 40 0 40"}));
}

// Neither a loan row nor another receipt is added here, so headings 14, 15, 36 and 16 have nothing
// to sum and must still be printed with zeros.
TEST_F(ManagerCertificates, WithoutLoanTablesTheCertificatesStartWithTheirZeroHeadings)
{
    addRow(2111, 10, {{"SUTVG", 10}});
    // The same code on row code 12 feeds the special-fund plan only: the estimate certificate
    // still shows 10 for 2111, not 20.
    addRow(2111, 12, {{"SUTVR", 10}, {"SUTV1", 10}});
    manager.printEstimateChangeCertificates(certificateRequest(pickOf(kNom)));
    manager.printSpecialFundPlanChangeCertificates(certificateRequest(pickOf(kNom)));
    // The two print actions leave three captured tables, since the estimate adds its summary. The
    // special-fund plan is therefore tables[2], not tables[1].
    ASSERT_EQ(calls, (QStringList{"estimateChangeCertificate 2301040 0", "specialFundChangeSummary",
                                  "specialFundPlanChangeCertificate 2301040 0"}));
    // The estimate certificate: the repayment heading capitalised, no lending.
    EXPECT_EQ(
        tables[0].mid(3),
        (QStringList{
            "14: 0 0 0 доходи (розписати за кодами класифікації доходів бюджету)",
            "15: 0 0 0 Фінансування(розписати за кодами класифікації фінансування за типом боргового зобов\"язання)",
            "36: 0 0 0 Фінансування****",
            "16: 0 0 0 Повернення кредитів до бюджету (розписати за кодами програмної класифікації видатків та "
            "кредитування, класифікації кредитування",
            "17: 10 0 10 ВИДАТКИ ТА НАДАННЯ КРЕДИТІВ-усього",
            "18: 0 0 0 у тому числі:", "2000: 10 0 10 Поточні видатки",
            "2100: 10 0 10 Оплата праці і нарахування на заробітну плату", "2111: 10 0 10 Заробітна плата"}));
    // The special-fund plan: no other receipts gives 14, 18, 14 and 15 at 0,
    // and the repayment heading of row code 25 in its longer wording.
    const QString zeros = QStringLiteral("0 0 0 0 0 0 0 0 0 0 0 0 0");
    // Each row has a code, a row code and thirteen sums: the year, then the twelve months. Code 14
    // appears twice, first for all other receipts and then for revenue alone, so the order of the
    // rows matters as much as their codes.
    EXPECT_EQ(
        tables[2],
        (QStringList{"14 10: " + zeros + " ІНШІ НАДХОДЖЕННЯ - усього", "18 10: " + zeros + " у тому числі:",
                     "14 10: " + zeros + " Доходи (розписати за кодами класифікації доходів бюджету)",
                     "15 10: " + zeros
                         + " Фінансування(розписати за кодами класифікації фінансування за типом боргового "
                           "зобов\"язання)",
                     "16 25: " + zeros
                         + " повернення кредитів до бюджету (розписати за кодами програмної класифікації видатків та "
                           "кредитування бюджету, класифікації кредитування бюджету",
                     "10 12: 10 10 0 0 0 0 0 0 0 0 0 0 0 ВИДАТКИ ТА НАДАННЯ КРЕДИТІВ - усього",
                     "18 12: " + zeros + " у тому числі:", "2000 12: 10 10 0 0 0 0 0 0 0 0 0 0 0 Поточні видатки",
                     "2100 12: 10 10 0 0 0 0 0 0 0 0 0 0 0 Оплата праці і нарахування на заробітну плату",
                     "2111 12: 10 10 0 0 0 0 0 0 0 0 0 0 0 Заробітна плата"}));
    // The zero headings carry the page's codes and the certificate.
    SqlQuery keys(dm().ADOConnection2,
                  QStringLiteral("SELECT COUNT(*) FROM \"ZmmsiTmp.dbf\" WHERE KVKR = 230 AND KPOLR = 104512 AND "
                                 "KPKR = 2301040 AND NRR = 7 AND DATR = :d AND UORR = 10"));
    keys.setParameter(QStringLiteral("d"), QDate(2024, 3, 5));
    keys.open();
    // Ten is the number of rows in tables[2]. A heading written without one of the keys in the
    // WHERE clause would bring the count below that, which the captured text alone would not show.
    EXPECT_EQ(keys.rows().value(0, 0).toInt(), 10);
}

TEST_F(ManagerCertificates, TheSpecialFundPlanCertificateOfAPageInPrintOrder)
{
    // SUTVR is the year's sum and SUTV1 to SUTV12 are the months, so a row has to be consistent in
    // itself: 120 = 100 + 20.
    addRow(2111, 12, {{"SUTVR", 120}, {"SUTV1", 100}, {"SUTV2", 20}});
    // Two codes whose months cancel out within their group: 2200 is left out.
    addRow(2210, 12, {{"SUTVR", 10}, {"SUTV3", 10}});
    // Here both the year and March cancel out within 2200, so the group has no part left to show,
    // while 2210 and 2220 keep their own rows. A group whose months differ from 0 is kept even at
    // a year total of 0, as the test of each register's own rule shows.
    addRow(2220, 12, {{"SUTVR", -10}, {"SUTV3", -10}});
    // Row code 11 must stay out of this certificate. If it were read as well, 2111 would come to
    // 1119 instead of 120.
    addRow(2111, 11, {{"SUTVR", 999}, {"SUTV1", 999}});  // the general fund's
    // Given loans come under row code 23 and are added to the expenditure total: 120 + 10 - 10 +
    // 40 = 160, with the 40 in June. The repayment below stays under row code 25 and leaves that
    // total alone.
    addRow(4112, 23, {{"SUTVR", 40}, {"SUTV6", 40}}, ScheduleKind::LoansGiven);
    addRow(4121, 25, {{"SUTVR", -20}, {"SUTV5", -20}}, ScheduleKind::LoansRepaid);
    // Other receipts carry months of their own, SUTVF1 and on. The two rows make the first heading
    // 14 read 80 for the year, 30 in January and 50 in February.
    addOtherReceipt({.nom = "Г-3", .kfd = 24060300, .sutvf = 30, .months = {{"SUTVF1", 30}}});
    addOtherReceipt({.nom = "Г-3", .kfb = 602100, .sutvf = 50, .months = {{"SUTVF2", 50}}});

    manager.printSpecialFundPlanChangeCertificates(certificateRequest(pickOf(kNom)));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(shownLists.value(0),
              QStringList{QStringLiteral("7 Г-3 2024-03-05 12 104512 Обласний центр медичної статистики")});
    EXPECT_EQ(progress.lines,
              QStringList{QStringLiteral(
                  "КПК: 2301040. Формування даних для звіту про зміни до плану спеціального фонду бюджету ...")});
    EXPECT_EQ(bases, QStringList{QStringLiteral("11: Згідно довідки головного розпорядника")});
    // Unlike the estimate certificate, a page of this one makes a single print call with no
    // summary after it.
    ASSERT_EQ(calls, QStringList{"specialFundPlanChangeCertificate 2301040 0"});
    EXPECT_EQ(
        tables[0],
        (QStringList{
            "14 10: 80 30 50 0 0 0 0 0 0 0 0 0 0 ІНШІ НАДХОДЖЕННЯ - усього",
            "18 10: 0 0 0 0 0 0 0 0 0 0 0 0 0 у тому числі:",
            "14 10: 30 30 0 0 0 0 0 0 0 0 0 0 0 Доходи (розписати за кодами класифікації доходів бюджету)",
            "24060300 10: 30 30 0 0 0 0 0 0 0 0 0 0 0 Інші надходження",
            "15 10: 50 0 50 0 0 0 0 0 0 0 0 0 0 Фінансування(розписати за кодами класифікації фінансування за типом "
            "боргового зобов\"язання)",
            "602100 10: 50 0 50 0 0 0 0 0 0 0 0 0 0 На початок періоду",
            "16 25: -20 0 0 0 0 -20 0 0 0 0 0 0 0 повернення кредитів до бюджету (розписати за кодами програмної "
            "класифікації видатків та кредитування, класифікації кредитування бюджету",
            "4121 25: -20 0 0 0 0 -20 0 0 0 0 0 0 0",
            "10 12: 160 100 20 0 0 0 40 0 0 0 0 0 0 ВИДАТКИ ТА НАДАННЯ КРЕДИТІВ - усього",
            "18 12: 0 0 0 0 0 0 0 0 0 0 0 0 0 у тому числі:", "2000 12: 120 100 20 0 0 0 0 0 0 0 0 0 0 Поточні видатки",
            "2100 12: 120 100 20 0 0 0 0 0 0 0 0 0 0 Оплата праці і нарахування на заробітну плату",
            "2111 12: 120 100 20 0 0 0 0 0 0 0 0 0 0 Заробітна плата",
            "2210 12: 10 0 0 10 0 0 0 0 0 0 0 0 0 Предмети, матеріали, обладнання та інвентар",
            "2220 12: -10 0 0 -10 0 0 0 0 0 0 0 0 0 Медикаменти та перев'язувальні матеріали",
            "4112 23: 40 0 0 0 0 0 40 0 0 0 0 0 0"}));
    // The fixed texts are kept with the Latin I and i and "·" for ї.
    SqlQuery stored(dm().ADOConnection2, QStringLiteral("SELECT NKODR FROM \"ZmmsiTmp.dbf\" WHERE KODR = 10"));
    stored.open();
    // The captured table shows this heading with the Cyrillic letter, so the stored spelling can
    // be checked only by reading the work table directly. The trim removes the padding of the
    // fixed-width text field.
    EXPECT_EQ(stored.rows().value(0, 0).toString().trimmed(), QStringLiteral("ВИДАТКИ ТА НАДАННЯ КРЕДИТIВ - усього"));
}

TEST_F(ManagerCertificates, EachCodeAndGroupIsListedOnce)
{
    struct Case {
        std::vector<int> codes;       // changed, 10 in each fund or month
        QStringList estimate;         // the estimate certificate's code rows
        QStringList specialFundPlan;  // the special-fund plan certificate's
    };
    // A code that is its own group heading must not be printed a second time: 2700 is both the
    // hundreds group and the changed code, yet gives one row. 3122 shows where the certificates
    // differ, since only the estimate puts 3120 above it.
    const Case cases[] = {
        {{2710}, {"2000:", "2700:", "2710:"}, {"2000:", "2700:", "2710:"}},
        // The hundreds leave out the exact codes 2700, 2800, 5000, 9000.
        {{2700}, {"2000:", "2700:"}, {"2000:", "2700:"}},
        {{5000}, {"5000:"}, {"5000:"}},
        // Tens for 312x to 314x only, and on the estimate certificate alone.
        {{3120}, {"3000:", "3100:", "3120:"}, {"3000:", "3100:", "3120:"}},
        {{3122}, {"3000:", "3100:", "3120:", "3122:"}, {"3000:", "3100:", "3122:"}},
        {{2111}, {"2000:", "2100:", "2111:"}, {"2000:", "2100:", "2111:"}},
    };
    for (const Case& c : cases) {
        // The change table is deleted and created again for each case, so rows of the previous
        // code cannot add headings to the next one.
        QFile::remove(demo.file(changeTable()));
        CreateMissingYearTable(demo.path(), changeTable());
        for (int code : c.codes) {
            addRow(code, 10, {{"SUTVG", 10}});
            addRow(code, 12, {{"SUTVR", 10}, {"SUTV1", 10}});
        }
        // The fixture keeps adding to both logs, and the checks below read tables by position, so
        // they have to start empty in each case.
        calls.clear();
        tables.clear();
        manager.printEstimateChangeCertificates(certificateRequest(pickOf(kNom)));
        manager.printSpecialFundPlanChangeCertificates(certificateRequest(pickOf(kNom)));
        ASSERT_EQ(tables.size(), 3) << c.codes[0];
        QStringList estimate;
        // Only the first field is compared, and it keeps its colon, which is why the expected
        // codes are written as "2710:".
        for (const QString& row : estimateCodes(tables[0]))
            estimate << row.section(u' ', 0, 0);
        EXPECT_EQ(estimate, c.estimate) << c.codes[0];
        QStringList plan;
        for (const QString& row : planCodes(tables[2]))
            plan << row.section(u' ', 0, 0);
        EXPECT_EQ(plan, c.specialFundPlan) << c.codes[0];
    }
}

TEST_F(ManagerCertificates, EachRegisterKeepsTheCodeRowsOfItsOwnRule)
{
    // A move between the funds (+100, -100) and between months (-10 in
    // March, +10 in April) of 2210: their totals are 0, their parts not.
    const auto add = [this] {
        addChange({.nom = "Г-3", .kpk = 2301040, .kekv = 2111, .sums = {{"SUTVG", 5}}});
        addChange({.nom = "Г-3", .kpk = 2301040, .kekv = 2210, .sums = {{"SUTVG", 100}, {"SUTVSG", -100}}});
        addChange({.nom = "Г-3", .kpk = 2301040, .kekv = 2111, .sk = 12, .sums = {{"SUTVR", 5}, {"SUTV1", 5}}});
        // The year's sum is 0 and only the months differ from it, so a rule that looks at the year
        // alone would drop this row.
        addChange({.nom = "Г-3",
                   .kpk = 2301040,
                   .kekv = 2210,
                   .sk = 12,
                   .sums = {{"SUTVR", 0}, {"SUTV3", -10}, {"SUTV4", 10}}});
    };
    struct Case {
        SourceRegister source;
        QStringList estimate;
        QStringList specialFundPlan;
    };
    // The ministry's rule leaves out 2200 and 2210 because their totals are 0, yet their parts
    // still count higher up: 2000 reads 105 -100 5 in both registers, where 2111 alone would give
    // 5 0 5.
    const Case cases[] = {
        {SourceRegister::MainManager,
         {"2000: 105 -100 5", "2100: 5 0 5", "2111: 5 0 5", "2200: 100 -100 0", "2210: 100 -100 0"},
         {"2000: 5", "2100: 5", "2111: 5", "2200: 0", "2210: 0"}},
        {SourceRegister::Ministry,
         {"2000: 105 -100 5", "2100: 5 0 5", "2111: 5 0 5"},
         {"2000: 5", "2100: 5", "2111: 5"}},
    };
    for (const Case& c : cases) {
        // The register has to be set before the tables are created and the rows added, because
        // changeTable() and addChange() take no register as an argument. The builder gets the same
        // register separately, and the two must agree or it would read other tables than the ones
        // just filled.
        source = c.source;
        CreateMissingYearTable(demo.path(), changeTable());
        CreateMissingYearTable(demo.path(), changebuild::OtherReceiptsTableName(source, today.before()));
        add();
        ChangeCertificateBuilder builder(dm().ADOConnection2, c.source, today.before());
        calls.clear();
        tables.clear();
        PrintEstimateChangeCertificates(builder, certificateRequest(pickOf(kNom)));
        PrintSpecialFundPlanChangeCertificates(builder, certificateRequest(pickOf(kNom)));
        ASSERT_EQ(tables.size(), 3);
        EXPECT_EQ(estimateCodes(tables[0]), c.estimate) << int(c.source);
        EXPECT_EQ(planCodes(tables[2]), c.specialFundPlan) << int(c.source);
    }
}

TEST_F(ManagerCertificates, OnePagePerProgrammeEachWithItsBasis)
{
    // One programme under two manager levels and departments: one page with
    // the rows of both; a second programme: a second page.
    addChange({.nom = "Г-3", .kpk = 2301040, .kekv = 2111, .srk = 3, .sums = {{"SUTVG", 10}}});
    addChange({.nom = "Г-3", .uor = 10, .vor = 1, .kpk = 2301040, .kekv = 2112, .srk = 2, .sums = {{"SUTVG", 5}}});
    addChange({.nom = "Г-3", .kpk = 2301070, .kekv = 2111, .sums = {{"SUTVG", 7}}});
    // Takes the place of the default wording that the other tests see offered as the basis.
    storedBasis = QStringLiteral("Наказ 17");
    manager.printEstimateChangeCertificates(certificateRequest(pickOf(kNom)));
    EXPECT_EQ(calls, (QStringList{"estimateChangeCertificate 2301040 0", "specialFundChangeSummary",
                                  "estimateChangeCertificate 2301070 0", "specialFundChangeSummary"}));
    // The stored basis is offered before each page, with the progress
    // window out of the dialog's way.
    EXPECT_EQ(bases, (QStringList{"11: Наказ 17", "11: Наказ 17"}));
    // One entry is recorded per question, so both pages are covered: the window has to be hidden
    // again after the first page has brought it back.
    EXPECT_EQ(progressAtBasis, (QList<bool>{false, false}));
    // Two pages with two calls each: the certificates are at 0 and 2, the summaries at 1 and 3.
    // The first page adds up both rows of its programme, 10 + 5 = 15, and leaves the 7 to the
    // second.
    ASSERT_EQ(tables.size(), 4);
    EXPECT_EQ(tables[0].value(0), QStringLiteral("10: 15 0 15 НАДХОДЖЕННЯ - усього"));
    EXPECT_EQ(tables[2].value(0), QStringLiteral("10: 7 0 7 НАДХОДЖЕННЯ - усього"));
}

TEST_F(ManagerCertificates, ThePlanCertificateListsTheNinePlanCodes)
{
    addRow(2110, 11, {{"SUTVR", 300}, {"SUTV1", 100}, {"SUTV12", 200}});
    // Rows on the same code are added together, not replaced: the year becomes 300 + 3 = 303 and
    // January 100 + 3 = 103, while December keeps its 200.
    addRow(2110, 11, {{"SUTVR", 3}, {"SUTV1", 3}});  // a second row on the code, as an import may bring
    manager.printGeneralFundPlanChangeCertificates(certificateRequest(pickOf(kNom)));
    EXPECT_EQ(bases, QStringList{QStringLiteral("11: Згідно довідки головного розпорядника")});
    ASSERT_EQ(calls, QStringList{"planChangeCertificate 2301040 0"});
    const QString zeros = QStringLiteral("0 0 0 0 0 0 0 0 0 0 0 0 0");
    // All nine codes are listed even where nothing changed, and in a fixed order that is not
    // numeric: 2270 and 2282 come before 2220. The list comparison checks that order too.
    EXPECT_EQ(tables[0], (QStringList{"2110 2301040/0 230: 303 103 0 0 0 0 0 0 0 0 0 0 200",
                                      "2120 2301040/0 230: " + zeros, "2270 2301040/0 230: " + zeros,
                                      "2282 2301040/0 230: " + zeros, "2220 2301040/0 230: " + zeros,
                                      "2230 2301040/0 230: " + zeros, "2281 2301040/0 230: " + zeros,
                                      "2700 2301040/0 230: " + zeros, "5000 2301040/0 230: " + zeros}));
}

// Inside the fixture a plain addRow means the member that adds change rows, so the network row has
// to be added with the qualified testsupport::addRow.
TEST_F(ManagerCertificates, TheListNamesAnInstitutionByItsDepartmentalCodeToo)
{
    // The network lists unit 104512 of department 10 a second time under
    // another departmental code.
    testsupport::addRow(QStringLiteral("Fpo.dbf"),
                        {{"KPOL", 104512}, {"UOR", 10}, {"KVK", 231}, {"NPO", QStringLiteral("Iнша установа")}});
    addRow(2111, 10, {{"SUTVG", 10}});
    struct Case {
        SourceRegister source;
        int lines;
    };
    // The main manager's register shows the institution once although the network has two rows for
    // it, while the ministry's shows one line for each departmental code.
    for (const Case& c : {Case{SourceRegister::MainManager, 1}, Case{SourceRegister::Ministry, 2}}) {
        source = c.source;
        CreateMissingYearTable(demo.path(), changeTable());
        addRow(2111, 10, {{"SUTVG", 10}});
        shownLists.clear();
        ChangeCertificateBuilder builder(dm().ADOConnection2, c.source, today.before());
        // The choice is cancelled, so nothing is built after the list and the outcome is
        // Cancelled. With cancel() the recorded entry is the number of lines offered, not their
        // text.
        EXPECT_EQ(builder.acFormKoshtZmI2(Program().VidB, cancel(), snapshotOf(QStringLiteral("ZmnriTmp.dbf"))),
                  BuildOutcome::Cancelled);
        EXPECT_EQ(shownLists.value(0), QStringList{QString::number(c.lines)}) << int(c.source);
    }
}

TEST_F(ManagerCertificates, TheSpecialFundPlanCertificateNeedsAnIndividualEstimate)
{
    addRow(2111, 12, {{"SUTVR", 10}, {"SUTV1", 10}});
    CertificatePrintRequest summary = certificateRequest(pickOf(kNom));
    // This is the only difference from a request that prints, so the refusal can come from nothing
    // else.
    summary.vrosp = QStringLiteral("звед.");
    manager.printSpecialFundPlanChangeCertificates(summary);
    EXPECT_TRUE(shownLists.isEmpty());
    EXPECT_TRUE(calls.isEmpty());
    // The refusal comes before any work: no list is shown, nothing is printed and the work table
    // is not even created.
    EXPECT_FALSE(tablefiles::find(demo.path(), QStringLiteral("ZmmsiTmp.dbf")));
}

TEST_F(ManagerCertificates, AMissingTemplateStopsTheSpecialFundPlanCertificate)
{
    addRow(2111, 12, {{"SUTVR", 10}, {"SUTV1", 10}});
    // A second programme would make a second page, so the empty call log below shows that a
    // missing template stops the whole certificate and not just one page.
    addChange({.nom = "Г-3", .kpk = 2301070, .kekv = 2111, .sk = 12, .sums = {{"SUTVR", 4}, {"SUTV1", 4}}});
    for (const char* templateName : {"Zzminmsi.Dbf", "Zzminms1.Dbf", "NDI\\ZKekv.Dbf"}) {
        const QString name = QString::fromLatin1(templateName);
        const QString path = *tablefiles::find(demo.path(), name);
        // One template at a time is set aside under another name. It is put back at the end of the
        // pass, so the next pass again lacks exactly one file and its message can name only that
        // one.
        ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".aside")));
        calls.clear();
        manager.printSpecialFundPlanChangeCertificates(certificateRequest(pickOf(kNom)));
        EXPECT_TRUE(calls.isEmpty()) << templateName;  // not even the first page
        // The message gives the name as the program spells it, folder included, not the path found
        // on disk. Taking the texts also empties the log, as each pass expects exactly one
        // message.
        EXPECT_EQ(messages.takeTexts(), QStringList{QStringLiteral("Файл %1 не знайдено!").arg(name)});
        // The early stop must not leave the progress window open.
        EXPECT_FALSE(progress.visible);
        ASSERT_TRUE(QFile::rename(path + QStringLiteral(".aside"), path));
    }
}

}  // namespace
