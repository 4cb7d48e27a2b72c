// The builders of the registers of changes to the monthly plans over change
// rows of this year's tables in the demo database: what ZminmTmp.dbf holds
// afterwards.
#include "ChangeReportsFixture.h"

#include "budget/certificates/PlanChangeBuilders.h"
#include "datamodule/Tdm.h"
#include "db/MemTable.h"

#include <QFile>

namespace {

// The year total and January of a monthly change row.
QVariantMap months(double year, double january)
{
    return {{"SUTVR", year}, {"SUTV1", january}};
}

class PlanChangeBuilders : public ChangeReportsTest {
protected:
    // A picker that confirms the first certificate of that row code.
    CertificateChoice pickRowCode(int sk)
    {
        return [this, sk](MemTable& list) {
            shownLists << QStringList{};
            for (int row = 0; row < list.rowCount(); ++row) {
                if (list.value(row, list.fieldIndex(QStringLiteral("SK"))).toLongLong() == sk) {
                    list.setCurrentRow(row);
                    return list.value(row, list.fieldIndex(QStringLiteral("NOM"))).toString();
                }
            }
            return QString();
        };
    }

    // Certificate 15 of department 230: two programmes that differ in their
    // fourth digit, two institutions, general-fund rows and one of the
    // special fund, a row being deleted and an annual row; certificate 16.
    void addStateCertificate()
    {
        addChange({.kpol = 104512, .kpk = 2301040, .kekv = 2110, .sk = 11, .sums = months(1200, 100)});
        addChange({.kpol = 104512, .kpk = 2301040, .kekv = 2120, .sk = 11, .sums = months(264, 22)});
        addChange({.kpol = 104513, .kpk = 2302010, .kekv = 2110, .sk = 11, .sums = months(600, 50)});
        addChange({.kvk = 0, .kpol = 104513, .kpk = 2302010, .kekv = 2120, .sk = 11, .sums = months(999, 999)});
        addChange({.kpol = 104512, .kpk = 2301040, .kekv = 2110, .sk = 12, .sums = months(80, 8)});
        addChange({.kpol = 104512, .kpk = 2301040, .kekv = 2110, .sk = 10, .sums = {{"SUTVG", 5000}}});
        addChange({.nr = 8,
                   .nom = "16",
                   .dat = QDate(2024, 4, 1),
                   .kpol = 104514,
                   .vor = 1,
                   .kpk = 2301040,
                   .kekv = 2110,
                   .sk = 11,
                   .sums = months(50, 5)});
    }

    PlanChangeBuilder builder{dm().ADOConnection2, today.before()};
};

TEST_F(PlanChangeBuilders, StateCertificateRollsUpItsDepartmentGroupsProgrammesAndCodes)
{
    addStateCertificate();
    ASSERT_EQ(builder.acFormPlanZmZf(ScheduleKind::Allocations, QStringLiteral("ДБ"), pick(QStringLiteral("15"))),
              BuildOutcome::Built);
    // The monthly rows only; each fund of a certificate is a certificate of its own.
    ASSERT_EQ(shownLists.size(), 1);
    EXPECT_EQ(shownLists[0], (QStringList{"7 15 2024-03-05 11", "7 15 2024-03-05 12", "8 16 2024-04-01 11"}));
    EXPECT_EQ(progress.lines, QStringList{QStringLiteral(
                                  "Формування даних для звіту про зміни розподілу показників поміс. плану ...")});
    EXPECT_EQ(planWorkRows(QStringLiteral("NR NOM SKR SUTV12R")),
              (QStringList{
                  "2300000/0/0 uor=-2 kpol=0 srk=1: 2064 172 NR=7 NOM=15 SKR=11 SUTV12R=0",  // the department: "230%"
                  "2301000/0/0 uor=-2 kpol=0 srk=1: 1464 122 NR=7 NOM=15 SKR=11 SUTV12R=0",  // "2301%"
                  "2302000/0/0 uor=-2 kpol=0 srk=1: 600 50 NR=7 NOM=15 SKR=11 SUTV12R=0",    // "2302%"
                  "2301040/0/0 uor=-2 kpol=0 srk=1: 1464 122 NR=7 NOM=15 SKR=11 SUTV12R=0",
                  "2302010/0/0 uor=-2 kpol=0 srk=1: 600 50 NR=7 NOM=15 SKR=11 SUTV12R=0",
                  "2301040/0/2110 uor=-2 kpol=0 srk=1: 1200 100 NR=7 NOM=15 SKR=11 SUTV12R=0",
                  "2301040/0/2120 uor=-2 kpol=0 srk=1: 264 22 NR=7 NOM=15 SKR=11 SUTV12R=0",
                  "2302010/0/2110 uor=-2 kpol=0 srk=1: 600 50 NR=7 NOM=15 SKR=11 SUTV12R=0",
                  "2301040/0/2110 uor=10 kpol=104512 srk=3: 1200 100 NR=7 NOM=15 SKR=11 SUTV12R=0",
                  "2301040/0/2120 uor=10 kpol=104512 srk=3: 264 22 NR=7 NOM=15 SKR=11 SUTV12R=0",
                  "2302010/0/2110 uor=10 kpol=104513 srk=3: 600 50 NR=7 NOM=15 SKR=11 SUTV12R=0"}));

    // The special-fund certificate of the same number holds its own rows alone.
    ASSERT_EQ(builder.acFormPlanZmZf(ScheduleKind::Allocations, QStringLiteral("ДБ"), pickRowCode(12)),
              BuildOutcome::Built);
    EXPECT_EQ(
        planWorkRows(QStringLiteral("SKR")),
        (QStringList{"2300000/0/0 uor=-2 kpol=0 srk=1: 80 8 SKR=12", "2301000/0/0 uor=-2 kpol=0 srk=1: 80 8 SKR=12",
                     "2301040/0/0 uor=-2 kpol=0 srk=1: 80 8 SKR=12", "2301040/0/2110 uor=-2 kpol=0 srk=1: 80 8 SKR=12",
                     "2301040/0/2110 uor=10 kpol=104512 srk=3: 80 8 SKR=12"}));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
}

TEST_F(PlanChangeBuilders, LocalBudgetsRollUpByTheirOwnClassification)
{
    // Kept by function code: the whole certificate first, then one row per
    // function group over programme code 0.
    addChange({.kvk = 1, .kpol = 31208, .vor = 1, .kfk = 10160, .kekv = 2111, .sk = 11, .sums = months(100, 10)});
    addChange({.kvk = 1, .kpol = 31208, .vor = 1, .kfk = 70101, .kekv = 2240, .sk = 11, .sums = months(-30, -3)});
    ASSERT_EQ(builder.acFormPlanZmZf(ScheduleKind::Allocations, QStringLiteral("ТКВМБ"), pick(QStringLiteral("15"))),
              BuildOutcome::Built);
    EXPECT_EQ(planWorkRows(),
              (QStringList{"0/0/0 uor=-2 kpol=0 srk=1: 70 7", "0/10000/0 uor=-2 kpol=0 srk=1: 100 10",
                           "0/70000/0 uor=-2 kpol=0 srk=1: -30 -3", "0/10160/0 uor=-2 kpol=0 srk=1: 100 10",
                           "0/70101/0 uor=-2 kpol=0 srk=1: -30 -3", "0/10160/2111 uor=-2 kpol=0 srk=1: 100 10",
                           "0/70101/2240 uor=-2 kpol=0 srk=1: -30 -3", "0/10160/2111 uor=10 kpol=31208 srk=3: 100 10",
                           "0/70101/2240 uor=10 kpol=31208 srk=3: -30 -3"}));

    // Kept by programme code of six digits (a leading zero): the department
    // (its hundred thousands, 0600000) sums all of 06, never less than it
    // was drawn from; then the thousands 0611 and 0615. Department 61's
    // code 6111010 falls in none of them.
    for (qint64 kpk : {611010, 611020, 615031})
        addChange({.nom = "21",
                   .kvk = 6,
                   .kpol = 204520,
                   .vor = 1,
                   .kpk = kpk,
                   .kekv = 2210,
                   .sk = 11,
                   .sums = months(10, 1)});
    addChange({.nom = "21",
               .kvk = 61,
               .kpol = 204530,
               .vor = 1,
               .kpk = 6111010,
               .kekv = 2210,
               .sk = 11,
               .sums = months(100, 100)});
    ASSERT_EQ(builder.acFormPlanZmZf(ScheduleKind::Allocations, QStringLiteral("ПКВМБ"), pick(QStringLiteral("21"))),
              BuildOutcome::Built);
    EXPECT_EQ(planWorkRows().mid(0, 7),
              (QStringList{"600000/0/0 uor=-2 kpol=0 srk=1: 30 3", "6100000/0/0 uor=-2 kpol=0 srk=1: 100 100",
                           "611000/0/0 uor=-2 kpol=0 srk=1: 20 2", "615000/0/0 uor=-2 kpol=0 srk=1: 10 1",
                           "6111000/0/0 uor=-2 kpol=0 srk=1: 100 100", "611010/0/0 uor=-2 kpol=0 srk=1: 10 1",
                           "611020/0/0 uor=-2 kpol=0 srk=1: 10 1"}));

    // The main fund manager's register of the same rows: the department by
    // two digits, its executor's group by three, the thousands by four.
    source = changereport::SourceRegister::MainManager;
    for (qint64 kpk : {611010, 611020, 615031})
        addChange({.nom = "21",
                   .kvk = 6,
                   .kpol = 204520,
                   .vor = 1,
                   .kpk = kpk,
                   .kekv = 2210,
                   .sk = 11,
                   .sums = months(10, 1)});
    addChange({.nom = "21",
               .kvk = 61,
               .kpol = 204530,
               .vor = 1,
               .kpk = 6111010,
               .kekv = 2210,
               .sk = 11,
               .sums = months(100, 100)});
    PlanChangeBuilder manager{dm().ADOConnection2, today.before(), changereport::SourceRegister::MainManager};
    ASSERT_EQ(manager.acFormPlanZmZf(ScheduleKind::Allocations, QStringLiteral("ПКВМБ"), pick(QStringLiteral("21"))),
              BuildOutcome::Built);
    EXPECT_EQ(planWorkRows().mid(0, 5),
              (QStringList{"610000/0/0 uor=-2 kpol=0 srk=1: 30 3", "6110000/0/0 uor=-2 kpol=0 srk=1: 100 100",
                           "611000/0/0 uor=-2 kpol=0 srk=1: 20 2", "615000/0/0 uor=-2 kpol=0 srk=1: 10 1",
                           "6111000/0/0 uor=-2 kpol=0 srk=1: 100 100"}));
}

TEST_F(PlanChangeBuilders, AGroupOverNoRowsHoldsZerosInTheSummaryAndBlanksInTheIndividualRegister)
{
    // A function code that is not a whole ten thousands: its groups sum no row.
    addChange({.kpk = 2301040, .kfk = 10, .kekv = 2110, .sk = 11, .sums = months(40, 4)});
    ASSERT_EQ(builder.acFormPlanZmZf(ScheduleKind::Allocations, QStringLiteral("ДБ"), pick(QStringLiteral("15"))),
              BuildOutcome::Built);
    EXPECT_EQ(planWorkRows(QStringLiteral("BUDGETR KVKR SKR")).value(0),
              QStringLiteral("2300000/10/0 uor=-2 kpol=0 srk=1: 0 0 BUDGETR=0 KVKR=0 SKR=0"));
    ASSERT_EQ(builder.acFormPlanZmZfI(ScheduleKind::Allocations, QStringLiteral("ДБ"), pick(QStringLiteral("15"))),
              BuildOutcome::Built);
    // Blank columns: the budget empty, the codes and sums read as 0.
    EXPECT_EQ(planWorkRows(QStringLiteral("BUDGETR")).value(0),
              QStringLiteral("2300000/10/0 uor=0 kpol=0 srk=0: 0 0 BUDGETR="));
}

TEST_F(PlanChangeBuilders, OneInstitutionsRegisterCarriesItsCodesAndTheCertificate)
{
    addChange({.kpk = 2301040, .kekv = 2110, .sk = 11, .sums = months(1200, 100)});
    addChange({.nr = 9, .kpk = 2302010, .kekv = 2120, .sk = 11, .sums = months(24, 2)});
    addChange({.kvk = 0, .kpk = 2302010, .kekv = 2110, .sk = 11, .sums = months(999, 9)});
    EXPECT_EQ(builder.InstitutionCount(ScheduleKind::Allocations), 1);
    ASSERT_EQ(builder.acFormPlanZmZfI(ScheduleKind::Allocations, QStringLiteral("ДБ"), pick(QStringLiteral("15"), 7)),
              BuildOutcome::Built);
    EXPECT_EQ(shownLists[0], (QStringList{"7 15 2024-03-05 11", "9 15 2024-03-05 11"}));
    EXPECT_EQ(
        planWorkRows(QStringLiteral("NR VORR")),
        (QStringList{"2300000/0/0 uor=10 kpol=104512 srk=3: 1224 102 NR=7 VORR=0",
                     "2301000/0/0 uor=10 kpol=104512 srk=3: 1200 100 NR=7 VORR=0",
                     "2302000/0/0 uor=10 kpol=104512 srk=3: 24 2 NR=7 VORR=0",
                     "2301040/0/0 uor=10 kpol=104512 srk=3: 1200 100 NR=7 VORR=0",
                     "2302010/0/0 uor=10 kpol=104512 srk=3: 24 2 NR=7 VORR=0",
                     "2301040/0/2110 uor=10 kpol=104512 srk=3: 1200 100 NR=7 VORR=0",
                     "2302010/0/2120 uor=10 kpol=104512 srk=3: 24 2 NR=7 VORR=0"}));  // the chosen certificate's number

    // A local budget groups by function code, every group by four characters.
    ASSERT_EQ(builder.acFormPlanZmZfI(ScheduleKind::Allocations, QStringLiteral("МБ"), pick(QStringLiteral("15"), 7)),
              BuildOutcome::Built);
    EXPECT_EQ(planWorkRows().value(0), QStringLiteral("2301040/0/0 uor=10 kpol=104512 srk=3: 1200 100"));
}

TEST_F(PlanChangeBuilders, EachKindOfScheduleListsItsOwnMonthlyRows)
{
    addChange({.kpk = 2301040, .kekv = 2110, .sk = 11, .sums = months(10, 1)});
    addChange({.kpk = 2301040, .kekv = 4110, .sk = 22, .sums = months(40, 4)}, ScheduleKind::LoansGiven);
    addChange({.kpk = 2301040, .kekv = 4110, .sk = 23, .sums = months(4, 0)}, ScheduleKind::LoansGiven);
    addChange({.kpk = 2301040, .kekv = 4110, .sk = 20, .sums = {{"SUTVG", 40}}}, ScheduleKind::LoansGiven);
    addChange({.kpk = 2301040, .kekv = 4120, .sk = 24, .sums = months(-7, -7)}, ScheduleKind::LoansRepaid);
    ASSERT_EQ(builder.acFormPlanZmZf(ScheduleKind::LoansGiven, QStringLiteral("ДБ"), pick(QStringLiteral("15"))),
              BuildOutcome::Built);
    EXPECT_EQ(shownLists.last(), (QStringList{"7 15 2024-03-05 22", "7 15 2024-03-05 23"}));
    EXPECT_EQ(planWorkRows().value(0), QStringLiteral("2300000/0/0 uor=-2 kpol=0 srk=1: 40 4"));
    ASSERT_EQ(builder.acFormPlanZmZf(ScheduleKind::LoansRepaid, QStringLiteral("ДБ"), pick(QStringLiteral("15"))),
              BuildOutcome::Built);
    EXPECT_EQ(shownLists.last(), QStringList{"7 15 2024-03-05 24"});
    EXPECT_EQ(planWorkRows().value(0), QStringLiteral("2300000/0/0 uor=-2 kpol=0 srk=1: -7 -7"));
}

TEST_F(PlanChangeBuilders, ACancelledChoiceOrAMissingTableBuildsNothing)
{
    addStateCertificate();
    ASSERT_EQ(builder.acFormPlanZmZf(ScheduleKind::Allocations, QStringLiteral("ДБ"), pick(QStringLiteral("15"))),
              BuildOutcome::Built);
    const QStringList before = planWorkRows();
    EXPECT_EQ(builder.acFormPlanZmZf(ScheduleKind::Allocations, QStringLiteral("ДБ"), cancel()),
              BuildOutcome::Cancelled);
    EXPECT_EQ(builder.acFormPlanZmZfI(ScheduleKind::Allocations, QStringLiteral("ДБ"), cancel()),
              BuildOutcome::Cancelled);
    EXPECT_EQ(planWorkRows(), before);
    EXPECT_TRUE(messages.texts().isEmpty());

    struct Case {
        QString path;
        const char* message;
    };
    const Case cases[] = {
        {demo.file(QStringLiteral("Zzminm.Dbf")), "Файл Zzminm.Dbf не знайдено!"},
        {demo.ndi(QStringLiteral("ZKpk.Dbf")), "Файл NDI\\ZKpk.Dbf не знайдено!"},
    };
    for (const Case& c : cases) {
        const QString saved = c.path + QStringLiteral(".saved");
        ASSERT_TRUE(QFile::rename(c.path, saved)) << c.path.toStdString();
        EXPECT_EQ(builder.acFormPlanZmZf(ScheduleKind::Allocations, QStringLiteral("ДБ"), pick(QStringLiteral("15"))),
                  BuildOutcome::Failed);
        EXPECT_EQ(messages.takeTexts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_FALSE(progress.visible);
        ASSERT_TRUE(QFile::rename(saved, c.path));
    }

    // Loans repaid have no table this year: the failure is told, no list shows.
    shownLists.clear();
    EXPECT_EQ(builder.acFormPlanZmZfI(ScheduleKind::LoansRepaid, QStringLiteral("ДБ"), pick(QStringLiteral("15"))),
              BuildOutcome::Failed);
    EXPECT_EQ(messages.takeTexts(),
              QStringList{QStringLiteral("Неможливо загрузити файл\n помилкова структура або невірні дані!")});
    EXPECT_TRUE(shownLists.isEmpty());
}

}  // namespace
