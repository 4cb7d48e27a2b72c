// The builders of the annual estimate change registers over change rows of
// this year's table in the demo database: what ZminrTmp.dbf holds afterwards.
#include "ChangeReportsFixture.h"

#include "core/settings/ProgramValues.h"
#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"

#include <QFile>

namespace {

// The two totals that most of these tests need, general and special fund; the special one is
// written as an explicit 0 when it is not given.
QVariantMap general(double g, double sg = 0)
{
    return {{"SUTVG", g}, {"SUTVSG", sg}};
}

// The builder gets the same day as changeTable, so both name the same year table even if the clock
// passes into a new year during the test. It also remembers the outcome of its last build, which
// the special-fund part depends on.
class EstimateChangeBuilders : public ChangeReportsTest {
protected:
    // A state-budget certificate over department 230: two programmes that
    // differ in their fourth digit, two institutions; another certificate,
    // and a row of this one being deleted (departmental code 0).
    void addStateCertificate()
    {
        // Programme 2301040 gets 1000 here and -500.5 below, so its group comes to 499.5; with the
        // 300 of 2302010 the department comes to 799.5.
        addChange({.kpol = 104512, .kpk = 2301040, .kekv = 2210, .sums = general(1000)});
        // The only row with a special-fund amount, hence the only one that the special-fund part
        // may keep.
        addChange({.kpol = 104512,
                   .kpk = 2301040,
                   .kekv = 2240,
                   .sums = {{"SUTVG", -500.5}, {"SUTVSG", 200}, {"SUTVS", 200}, {"S101", 200}}});
        addChange({.kpol = 104513, .kpk = 2302010, .kekv = 2210, .sums = general(300)});
        // Counted by mistake, this 999 would raise the department from 799.5 to 1798.5, so it
        // shows up in the first expected row.
        addChange({.kvk = 0, .kpol = 104513, .kpk = 2302010, .kekv = 2240, .sums = general(999)});
        // Same programme and code as the first row but another certificate: its 50 would turn
        // 499.5 into 549.5 if the choice did not filter.
        addChange({.nr = 8,
                   .nom = "16",
                   .dat = QDate(2024, 4, 1),
                   .kpol = 104514,
                   .vor = 1,
                   .kpk = 2301040,
                   .kekv = 2210,
                   .sums = general(50)});
    }

    EstimateChangeBuilder builder{dm().ADOConnection2, today.before()};
};

TEST_F(EstimateChangeBuilders, StateCertificateRollsUpItsDepartmentGroupsProgrammesAndCodeLines)
{
    addStateCertificate();
    // The picker matches by number alone and takes the first row it finds, here "7 15".
    EXPECT_EQ(builder.acFormKoshtZmFV2(ScheduleKind::Allocations, QStringLiteral("ДБ"), pick(QStringLiteral("15"))),
              BuildOutcome::Built);
    // The list offers every certificate of the live rows once.
    ASSERT_EQ(shownLists.size(), 1);
    // Certificate 15 has several rows and is still offered once, so the list is built from
    // distinct certificates.
    EXPECT_EQ(shownLists[0], (QStringList{QStringLiteral("7 15 2024-03-05 10"), QStringLiteral("8 16 2024-04-01 10")}));
    EXPECT_EQ(progress.lines,
              QStringList{QStringLiteral("Формування даних для звіту про зміни показників річного кошторису...")});
    // The table runs from the widest sum to the narrowest: department, four-digit groups,
    // programmes, programme with economic code, then the institutions' own rows. Rolled-up rows
    // carry uor=-2, kpol=0 and srk=1, which keeps them apart from the srk=3 rows they add up. Each
    // one also carries the certificate's NR, NOM and DAT.
    EXPECT_EQ(
        workRows(QStringLiteral("NR NOM DAT")),
        (QStringList{"2300000/0/0 uor=-2 kpol=0 srk=1: 799.5 200 NR=7 NOM=15 DAT=05.03.2024",  // the department: "230%"
                     "2301000/0/0 uor=-2 kpol=0 srk=1: 499.5 200 NR=7 NOM=15 DAT=05.03.2024",  // "2301%"
                     "2302000/0/0 uor=-2 kpol=0 srk=1: 300 0 NR=7 NOM=15 DAT=05.03.2024",      // "2302%"
                     "2301040/0/0 uor=-2 kpol=0 srk=1: 499.5 200 NR=7 NOM=15 DAT=05.03.2024",
                     "2302010/0/0 uor=-2 kpol=0 srk=1: 300 0 NR=7 NOM=15 DAT=05.03.2024",
                     "2301040/0/2210 uor=-2 kpol=0 srk=1: 1000 0 NR=7 NOM=15 DAT=05.03.2024",
                     "2301040/0/2240 uor=-2 kpol=0 srk=1: -500.5 200 NR=7 NOM=15 DAT=05.03.2024",
                     "2302010/0/2210 uor=-2 kpol=0 srk=1: 300 0 NR=7 NOM=15 DAT=05.03.2024",
                     "2301040/0/2210 uor=10 kpol=104512 srk=3: 1000 0 NR=7 NOM=15 DAT=05.03.2024",
                     "2301040/0/2240 uor=10 kpol=104512 srk=3: -500.5 200 NR=7 NOM=15 DAT=05.03.2024",
                     "2302010/0/2210 uor=10 kpol=104513 srk=3: 300 0 NR=7 NOM=15 DAT=05.03.2024"}));

    // The special-fund part keeps the rows with a special-fund amount.
    EXPECT_EQ(builder.acFormKoshtZmFV2Sf(QStringLiteral("ДБ")), BuildOutcome::Built);
    // The second build starts the progress lines afresh, so its text is at index 0.
    EXPECT_EQ(progress.lines.value(0),
              QStringLiteral("Формування даних для реєстру змін зведення показників спеціального фонду ..."));
    // With the rows of 1000 and 300 gone, every level shrinks to the one row left: -500.5 and 200.
    // The group 2302 disappears altogether instead of showing zeros.
    EXPECT_EQ(workRows(QStringLiteral("S101R")),
              (QStringList{"2300000/0/0 uor=-2 kpol=0 srk=1: -500.5 200 S101R=200",
                           "2301000/0/0 uor=-2 kpol=0 srk=1: -500.5 200 S101R=200",
                           "2301040/0/0 uor=-2 kpol=0 srk=1: -500.5 200 S101R=200",
                           "2301040/0/2240 uor=-2 kpol=0 srk=1: -500.5 200 S101R=200",
                           "2301040/0/2240 uor=10 kpol=104512 srk=3: -500.5 200 S101R=200"}));
    // Neither build may have reported anything to the user.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
}

TEST_F(EstimateChangeBuilders, ChangesThatCancelOutRollUpToAnExactZero)
{
    // In binary floating point 0.1 + 0.2 - 0.3 leaves about 5.5e-17, not 0, so plain addition of
    // doubles would not give the exact zero expected below.
    for (double g : {0.1, 0.2, -0.3})
        addChange({.kpk = 2301040, .kekv = 2210, .sums = general(g)});
    ASSERT_EQ(builder.acFormKoshtZmFV2(ScheduleKind::Allocations, QStringLiteral("ДБ"), pick(QStringLiteral("15"))),
              BuildOutcome::Built);
    const QStringList rows = workRows();
    // Four rolled-up rows (department, group, programme, code line) and three institution rows:
    // changes with identical codes are not merged at the lowest level.
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0], QStringLiteral("2300000/0/0 uor=-2 kpol=0 srk=1: 0 0"));
    // Index 3 is the code line, the last of the four rolled-up rows, so both ends of the roll-up
    // are checked.
    EXPECT_EQ(rows[3], QStringLiteral("2301040/0/2210 uor=-2 kpol=0 srk=1: 0 0"));
}

TEST_F(EstimateChangeBuilders, LoansGivenJoinTheAllocationsRegisterWhenTheirTableExists)
{
    // One change gives five rows: department, group, programme, code line and the institution's
    // own row.
    addChange({.kpk = 2301040, .kekv = 2210, .sums = general(100)});
    // Without a table of loans given the register holds the estimate rows alone.
    ASSERT_EQ(builder.acFormKoshtZmFV2(ScheduleKind::Allocations, QStringLiteral("ДБ"), pick(QStringLiteral("15"))),
              BuildOutcome::Built);
    EXPECT_EQ(workRows().size(), 5);
    // addChange creates the table of loans given on this first use, which is what changes the
    // result of the next build.
    addChange({.kpk = 2301040, .kekv = 4110, .sk = 20, .sums = general(40)}, ScheduleKind::LoansGiven);
    ASSERT_EQ(builder.acFormKoshtZmFV2(ScheduleKind::LoansGiven, QStringLiteral("ДБ"), pick(QStringLiteral("15"))),
              BuildOutcome::Built);
    // The same certificate is listed twice because the two entries differ in their last column, 10
    // for the estimate and 20 for the loans.
    EXPECT_EQ(shownLists.last(), (QStringList{"7 15 2024-03-05 10", "7 15 2024-03-05 20"}));
    // 100 from the allocations and 40 from the loans. The picker confirmed the entry with 10, so
    // that column does not limit which rows are summed.
    EXPECT_EQ(workRows().value(0), QStringLiteral("2300000/0/0 uor=-2 kpol=0 srk=1: 140 0"));
    // Loans repaid are a register of their own.
    addChange({.kpk = 2301040, .kekv = 4120, .sk = 21, .sums = general(-7)}, ScheduleKind::LoansRepaid);
    // The earlier 100 and 40 stay in their tables, yet the total is -7 alone, so this kind reads
    // nothing but its own table.
    ASSERT_EQ(builder.acFormKoshtZmFV2(ScheduleKind::LoansRepaid, QStringLiteral("ДБ"), pick(QStringLiteral("15"))),
              BuildOutcome::Built);
    EXPECT_EQ(workRows().value(0), QStringLiteral("2300000/0/0 uor=-2 kpol=0 srk=1: -7 0"));
}

TEST_F(EstimateChangeBuilders, LocalBudgetsGroupByTheirOwnRules)
{
    // Kept by function code: the budget total, then one row per function
    // group over programme code 0.
    addChange({.kvk = 1, .kpol = 31208, .vor = 1, .kfk = 10160, .kekv = 2111, .sums = general(100)});
    // Function codes are stored as numbers: 70101 stands for 070101 and belongs to group 070000,
    // shown as 70000. The budget total is 100 - 30 = 70, with 0 + 5 = 5 for the special fund.
    addChange({.kvk = 1, .kpol = 31208, .vor = 1, .kfk = 70101, .kekv = 2240, .sums = general(-30, 5)});
    ASSERT_EQ(builder.acFormKoshtZmFV2(ScheduleKind::Allocations, QStringLiteral("ТКВМБ"), pick(QStringLiteral("15"))),
              BuildOutcome::Built);
    // The levels follow the same order as for the state budget, with the function code doing the
    // grouping and the programme code left at 0 throughout.
    EXPECT_EQ(workRows(),
              (QStringList{"0/0/0 uor=-2 kpol=0 srk=1: 70 5", "0/10000/0 uor=-2 kpol=0 srk=1: 100 0",
                           "0/70000/0 uor=-2 kpol=0 srk=1: -30 5", "0/10160/0 uor=-2 kpol=0 srk=1: 100 0",
                           "0/70101/0 uor=-2 kpol=0 srk=1: -30 5", "0/10160/2111 uor=-2 kpol=0 srk=1: 100 0",
                           "0/70101/2240 uor=-2 kpol=0 srk=1: -30 5", "0/10160/2111 uor=10 kpol=31208 srk=3: 100 0",
                           "0/70101/2240 uor=10 kpol=31208 srk=3: -30 5"}));

    // Kept by programme code: the department by two digits, then the groups
    // of programmes by four (codes of six digits keep their leading zero);
    // the special-fund part groups alike, so each group adds up to the
    // lines it heads.
    ChangeReportsTest::Change c{.kvk = 6, .kpol = 204520, .vor = 1, .kekv = 2210, .sums = {}};
    // Read with seven digits these are 0611010, 0611020 and 0615031, so two fall into group 0611
    // and one into 0615.
    for (qint64 kpk : {611010, 611020, 615031}) {
        c.kpk = kpk;
        // The rows of certificate 15 above are still in the table; a number of its own keeps them
        // out of this build.
        c.nom = "21";
        // Each row has a special-fund amount, so the special-fund part keeps all three and must
        // repeat the same groups.
        c.sums = {{"SUTVG", 10}, {"SUTVSG", 1}, {"SUTVI", 1}};
        addChange(c);
    }
    ASSERT_EQ(builder.acFormKoshtZmFV2(ScheduleKind::Allocations, QStringLiteral("ПКВМБ"), pick(QStringLiteral("21"))),
              BuildOutcome::Built);
    QStringList rows = workRows();
    // Three rows of 10 and 1 make 30 and 3 for the department, two make 20 and 2 for 0611, and one
    // is left for 0615.
    EXPECT_EQ(rows.mid(0, 4),
              (QStringList{"610000/0/0 uor=-2 kpol=0 srk=1: 30 3",  // 06: the department
                           "611000/0/0 uor=-2 kpol=0 srk=1: 20 2",  // 0611
                           "615000/0/0 uor=-2 kpol=0 srk=1: 10 1", "611010/0/0 uor=-2 kpol=0 srk=1: 10 1"}));
    // Runs on the choice made in the build just before it; it takes no picker of its own.
    ASSERT_EQ(builder.acFormKoshtZmFV2Sf(QStringLiteral("ПКВМБ")), BuildOutcome::Built);
    rows = workRows();
    EXPECT_EQ(rows.mid(0, 3),
              (QStringList{"610000/0/0 uor=-2 kpol=0 srk=1: 30 3", "611000/0/0 uor=-2 kpol=0 srk=1: 20 2",
                           "615000/0/0 uor=-2 kpol=0 srk=1: 10 1"}));
}

// Department 06 of a budget kept by programme code (0611021 and 0612010,
// stored as six-digit numbers) beside department 61 (6111010): every group
// of either register, and of the main fund manager's special-fund register
// (its departments and their executors), sums its own department's rows.
TEST_F(EstimateChangeBuilders, AProgrammeCodeWithALeadingZeroStaysInItsOwnDepartment)
{
    // As bare numbers 611021 and 6111010 both begin with 611, so grouping by the leading digits of
    // the number would add 10 and 100 together. Only the seven-digit reading separates 0611 from
    // 6111.
    const struct {
        int kvk;
        int kpol;
        qint64 kpk;
        double sum;
    } rows[] = {{6, 204520, 611021, 10}, {6, 204520, 612010, 1}, {61, 204530, 6111010, 100}};
    // Both registers get identical rows, so any difference between the results below comes from
    // the register the builder was made for.
    for (const changereport::SourceRegister register_ :
         {changereport::SourceRegister::Ministry, changereport::SourceRegister::MainManager}) {
        // addChange picks its table through source, so this has to be set before the rows are
        // added.
        source = register_;
        for (const auto& r : rows)
            addChange({.nom = "21",
                       .kvk = r.kvk,
                       .kpol = r.kpol,
                       .vor = 1,
                       .kpk = r.kpk,
                       .kekv = 2210,
                       .sums = {{"SUTVG", r.sum}, {"SUTVSG", r.sum}, {"SUTVI", r.sum}}});
    }
    // The first two rows cut the code after three of its seven digits: 0611021 gives 061, stored
    // as 610000, and 6111010 gives 611, stored as 6110000. The other three cut after four digits.
    // Department 06 sums 10 + 1 = 11, department 61 only its 100.
    const QStringList groups = {"610000/0/0 uor=-2 kpol=0 srk=1: 11 11",     // department 06 alone
                                "6110000/0/0 uor=-2 kpol=0 srk=1: 100 100",  // department 61's executor
                                "611000/0/0 uor=-2 kpol=0 srk=1: 10 10",     // 0611, not 6111010
                                "612000/0/0 uor=-2 kpol=0 srk=1: 1 1", "6111000/0/0 uor=-2 kpol=0 srk=1: 100 100"};
    EstimateChangeBuilder ministry{dm().ADOConnection2, today.before()};
    ASSERT_EQ(ministry.acFormKoshtZmFV2(ScheduleKind::Allocations, QStringLiteral("ПКВМБ"), pick(QStringLiteral("21"))),
              BuildOutcome::Built);
    EXPECT_EQ(workRows().mid(0, 5), groups);
    ASSERT_EQ(ministry.acFormKoshtZmFV2Sf(QStringLiteral("ПКВМБ")), BuildOutcome::Built);
    // General and special amounts are equal in every row, so the special-fund part must give
    // exactly the same groups.
    EXPECT_EQ(workRows().mid(0, 5), groups);

    EstimateChangeBuilder manager{dm().ADOConnection2, today.before(), changereport::SourceRegister::MainManager};
    ASSERT_EQ(manager.acFormKoshtZmFV2(ScheduleKind::Allocations, QStringLiteral("ПКВМБ"), pick(QStringLiteral("21"))),
              BuildOutcome::Built);
    ASSERT_EQ(manager.acFormKoshtZmFV2Sf(QStringLiteral("ПКВМБ")), BuildOutcome::Built);
    // This register cuts after two digits and then after three: 0611021 gives 600000 and 610000,
    // while 6111010 gives 6100000 and 6110000. There is no four-digit level, so the fifth row is
    // already a programme.
    EXPECT_EQ(workRows().mid(0, 5),
              (QStringList{"600000/0/0 uor=-2 kpol=0 srk=1: 11 11",     // the departments: 06 by two digits
                           "6100000/0/0 uor=-2 kpol=0 srk=1: 100 100",  // 61, never 6
                           "610000/0/0 uor=-2 kpol=0 srk=1: 11 11",     // the executors by three
                           "6110000/0/0 uor=-2 kpol=0 srk=1: 100 100", "611021/0/0 uor=-2 kpol=0 srk=1: 10 10"}));
}

TEST_F(EstimateChangeBuilders, OneInstitutionsRegisterCarriesItsOwnCodesAndTheCertificate)
{
    addChange({.kpk = 2301040, .kekv = 2210, .sums = general(1000)});
    // Same certificate number as the row above under register number 9, so the picker needs the 7
    // below to be definite.
    addChange({.nr = 9, .kpk = 2302010, .kekv = 2240, .sums = {{"SUTVG", 20}, {"SUTVSG", 5}, {"SUTVI", 5}}});
    addChange({.kvk = 0, .kpk = 2302010, .kekv = 2210, .sums = general(999)});
    // Counts institutions, not rows: all three rows belong to 104512.
    EXPECT_EQ(builder.InstitutionCount(ScheduleKind::Allocations), 1);
    ASSERT_EQ(builder.acFormKoshtZmFI(ScheduleKind::Allocations, QStringLiteral("ДБ"), pick(QStringLiteral("15"), 7)),
              BuildOutcome::Built);
    EXPECT_EQ(shownLists[0], (QStringList{"7 15 2024-03-05 10", "9 15 2024-03-05 10"}));
    // Rolled-up rows carry the institution's own codes and srk=3 here, unlike the -2, 0 and 1 of
    // the summary register. Register number 7 was picked, yet the 20 and 5 of number 9 are
    // included (1000 + 20 = 1020), since both belong to certificate 15; every row then shows NR=7.
    EXPECT_EQ(
        workRows(QStringLiteral("NR VORR")),
        (QStringList{"2300000/0/0 uor=10 kpol=104512 srk=3: 1020 5 NR=7 VORR=0",
                     "2301000/0/0 uor=10 kpol=104512 srk=3: 1000 0 NR=7 VORR=0",
                     "2302000/0/0 uor=10 kpol=104512 srk=3: 20 5 NR=7 VORR=0",
                     "2301040/0/0 uor=10 kpol=104512 srk=3: 1000 0 NR=7 VORR=0",
                     "2302010/0/0 uor=10 kpol=104512 srk=3: 20 5 NR=7 VORR=0",
                     "2301040/0/2210 uor=10 kpol=104512 srk=3: 1000 0 NR=7 VORR=0",
                     "2302010/0/2240 uor=10 kpol=104512 srk=3: 20 5 NR=7 VORR=0"}));  // the chosen certificate's number

    // A local budget groups by function code, every group by four characters.
    ASSERT_EQ(builder.acFormKoshtZmFI(ScheduleKind::Allocations, QStringLiteral("МБ"), pick(QStringLiteral("15"), 7)),
              BuildOutcome::Built);
    // No department or group row comes first here; the table opens with the programme line itself.
    EXPECT_EQ(workRows().value(0), QStringLiteral("2301040/0/0 uor=10 kpol=104512 srk=3: 1000 0"));
}

TEST_F(EstimateChangeBuilders, ACancelledChoiceBuildsNothingAfterIt)
{
    addStateCertificate();
    ASSERT_EQ(builder.acFormKoshtZmFV2(ScheduleKind::Allocations, QStringLiteral("ДБ"), pick(QStringLiteral("15"))),
              BuildOutcome::Built);
    // The table of a successful build serves as the reference: a cancelled choice must leave it
    // exactly as it was.
    const QStringList before = workRows();
    EXPECT_EQ(builder.acFormKoshtZmFV2(ScheduleKind::Allocations, QStringLiteral("ДБ"), cancel()),
              BuildOutcome::Cancelled);
    EXPECT_EQ(workRows(), before);
    // The work table still holds usable rows, but the last choice was cancelled, so the
    // special-fund part must refuse to run on them.
    EXPECT_EQ(builder.acFormKoshtZmFV2Sf(QStringLiteral("ДБ")), BuildOutcome::Cancelled);
    EXPECT_EQ(builder.acFormKoshtZmFI(ScheduleKind::Allocations, QStringLiteral("ДБ"), cancel()),
              BuildOutcome::Cancelled);
    EXPECT_EQ(workRows(), before);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(EstimateChangeBuilders, AMissingTemplateStopsTheBuildAndNamesIt)
{
    addStateCertificate();
    struct Case {
        QString path;
        const char* message;
    };
    const Case cases[] = {
        {demo.file(QStringLiteral("Zmin.Dbf")), "Файл Zmin.Dbf не знайдено!"},
        {demo.file(QStringLiteral("Zzminr.Dbf")), "Файл Zzminr.Dbf не знайдено!"},
        {demo.ndi(QStringLiteral("ZKpk.Dbf")), "Файл NDI\\ZKpk.Dbf не знайдено!"},
    };
    // One template is taken away at a time and put back before the next round, so each build has a
    // single cause of failure and a single message.
    for (const Case& c : cases) {
        const QString saved = c.path + QStringLiteral(".saved");
        ASSERT_TRUE(QFile::rename(c.path, saved)) << c.path.toStdString();
        EXPECT_EQ(builder.acFormKoshtZmFV2(ScheduleKind::Allocations, QStringLiteral("ДБ"), pick(QStringLiteral("15"))),
                  BuildOutcome::Failed);
        // Taking the texts also empties the list, so the next round sees only its own message.
        EXPECT_EQ(messages.takeTexts(), QStringList{QString::fromUtf8(c.message)});
        // A failed build must not leave the progress window open.
        EXPECT_FALSE(progress.visible);
        ASSERT_TRUE(QFile::rename(saved, c.path));
    }
}

TEST_F(EstimateChangeBuilders, AnUnreadableChangeTableIsReported)
{
    // The fixture's constructor created this table, so it has to be removed to make the build fail
    // on reading it.
    QFile::remove(demo.file(changeTable()));
    EXPECT_EQ(builder.acFormKoshtZmFV2(ScheduleKind::Allocations, QStringLiteral("ДБ"), pick(QStringLiteral("15"))),
              BuildOutcome::Failed);
    EXPECT_EQ(builder.acFormKoshtZmFI(ScheduleKind::Allocations, QStringLiteral("ДБ"), pick(QStringLiteral("15"))),
              BuildOutcome::Failed);
    // One message for each of the two builders, with the same text.
    EXPECT_EQ(messages.takeTexts(),
              QStringList(2, QStringLiteral("Неможливо загрузити файл\n помилкова структура або невірні дані!")));
    // The failure comes before the certificate list, so the user is not asked to choose from a
    // table that cannot be read.
    EXPECT_TRUE(shownLists.isEmpty());
}

}  // namespace
