// The builders of the change certificates of one institution over change
// rows of this year's tables in the demo database: what the work tables hold
// when each pair is printed.
#include "ChangeCertificatesFixture.h"

#include "budget/YearTables.h"
#include "budget/certificates/BasisText.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "db/SqlQuery.h"
#include "dbf/TableFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using changereport::SourceRegister;

const QString kCertificate = QStringLiteral("ZmnriTmp.dbf");
const QString kPlan = QStringLiteral("ZminmTmp.dbf");
const QString kSpecialFundPlan = QStringLiteral("ZmmsiTmp.dbf");

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ChangeCertificateBuilders : public ChangeCertificatesTest {
protected:
    // A certificate of fees for institution 104512 and
    // programme 2301040: fees on 25010100 and 25010300, one revenue code, no
    // financing, changes on 2111 and 2112, and on 2210 one that adds up to 0.
    void addFeesCertificate()
    {
        addChange({.kpk = 2301040, .kekv = 2111, .sums = {{"SUTVG", 1000}}});
        addChange({.kpk = 2301040,
                   .kekv = 2112,
                   .sums = {{"SUTVG", 200}, {"SUTVSG", 300}, {"SUTVS", 300}, {"S101", 100}, {"S103", 200}}});
        addChange({.kpk = 2301040, .kekv = 2210, .sums = {{"SUTVG", 100}, {"SUTVSG", -100}, {"SUTVI", -100}}});
        addOtherReceipt({.kfd = 24060300, .sutvf = -100});
    }

    BuildOutcome buildEstimate(const QString& nom = QStringLiteral("15"), int kpol = 104512)
    {
        return builder.acFormKoshtZmI2(Program().VidB, pickOf(nom, kpol), snapshotOf(kCertificate));
    }
};

TEST_F(ChangeCertificateBuilders, TheEstimateCertificateListsItsRowsInPrintOrder)
{
    addFeesCertificate();
    addChange({.nom = "16", .kpol = 104513, .kpk = 2302010, .kekv = 2111, .sums = {{"SUTVG", 5}}});
    ASSERT_EQ(buildEstimate(), BuildOutcome::Built);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    // The list offers each certificate of each institution with its name.
    ASSERT_EQ(shownLists.size(), 1);
    EXPECT_EQ(shownLists[0],
              (QStringList{QStringLiteral("7 15 2024-03-05 10 104512 Обласний центр медичної статистики"),
                           QStringLiteral("7 16 2024-03-05 10 104513 Обласна клінічна лікарня")}));
    EXPECT_EQ(progress.lines, QStringList{QStringLiteral(
                                  "КПК: 2301040. Формування даних для звіту про зміни індивідуального кошторису ...")});
    ASSERT_EQ(snapshots.size(), 1);
    EXPECT_EQ(printed[0].kpk, 2301040);
    EXPECT_EQ(printed[0].kfk, 0);
    EXPECT_EQ(
        snapshots[0],
        (QStringList{
            "10: 1300 200 1500 НАДХОДЖЕННЯ - усього",
            "11: 1300 300 1500 Надходження коштів до спеціального фонду бюджету",  // without the other receipts
            "18: 0 0 0 у тому числі:", "25010000: 0 300 300",
            "25010100: 0 100 100 Плата за послуги, що надаються бюджетними установами згідно з їх основною діяльністю",
            "25010300: 0 200 200 Плата за оренду майна бюджетних установ",
            "14: 0 -100 -100 доходи (розписати за кодами класифікації доходів бюджету)",
            "24060300: 0 -100 -100 Інші надходження",
            "15: 0 0 0 Фінансування(розписати за кодами класифікації фінансування за типом боргового зобов\"язання)",
            "36: 0 0 0 Фінансування****",
            "16: 0 0 0 повернення кредитів до бюджету (розписати за кодами програмної класифікації видатків та "
            "кредитування бюджету, класифікації кредитування бюджету",
            "17: 1300 200 1500 ВИДАТКИ ТА НАДАННЯ КРЕДИТІВ-усього", "18: 0 0 0 у тому числі:",
            "2000: 1300 200 1500 Поточні видатки",  // 2210 (+100, -100) adds up to 0: no 2200, 2210
            "2100: 1200 300 1500 Оплата праці і нарахування на заробітну плату", "2111: 1000 0 1000 Заробітна плата",
            "2112: 200 300 500 Грошове забезпечення військовослужбовців"}));

    // The fixed rows carry the pair's keys; the financing heading without
    // financing rows carries none (it is never printed with the title).
    SqlQuery keys(dm().ADOConnection2,
                  QStringLiteral("SELECT KEKVR, KPKR, KVKR, KPOLR, NOMR, DATR, SKR FROM \"ZmnriTmp.dbf\""));
    keys.open();
    for (int row = 0; row < keys.rows().rowCount(); ++row) {
        const qint64 code = keys.rows().value(row, 0).toLongLong();
        const bool keyed = code != 15;
        EXPECT_EQ(keys.rows().value(row, 1).toLongLong(), keyed ? 2301040 : 0) << code;
        EXPECT_EQ(keys.rows().value(row, 2).toLongLong(), keyed ? 230 : 0) << code;
        EXPECT_EQ(keys.rows().value(row, 3).toLongLong(), keyed ? 104512 : 0) << code;
        if (keyed) {
            EXPECT_EQ(keys.rows().value(row, 4).toString().trimmed(), QStringLiteral("15")) << code;
        }
        EXPECT_EQ(keys.rows().value(row, 5).toDate(), QDate(2024, 3, 5)) << code;
    }
    // The fixed names are kept with the Latin I and i and "·" for ї.
    SqlQuery stored(dm().ADOConnection2, QStringLiteral("SELECT NKEKVR FROM \"ZmnriTmp.dbf\" WHERE KEKVR = 14"));
    stored.open();
    EXPECT_EQ(stored.rows().value(0, 0).toString().trimmed(),
              QStringLiteral("доходи (розписати за кодами класифiкацi· доходiв бюджету)"));
}

TEST_F(ChangeCertificateBuilders, RepaymentLendingAndFinancingRows)
{
    const QString lending = YearTableName(YearTableFamily::Change, ScheduleKind::LoansGiven);
    const QString repayment = YearTableName(YearTableFamily::Change, ScheduleKind::LoansRepaid);
    addChange({.kpk = 2301040, .kekv = 2111, .sums = {{"SUTVG", 1000}}});
    addChange({.kpk = 2301040, .kekv = 4112, .sk = 20, .sums = {{"SUTVG", 40}}}, ScheduleKind::LoansGiven);
    addChange({.kpk = 2301040, .kekv = 4113, .sk = 20, .sums = {{"SUTVG", 10}, {"SUTVSG", 5}}},
              ScheduleKind::LoansGiven);
    addChange({.kpk = 2301040, .kekv = 4122, .sk = 21, .sums = {{"SUTVG", -30}}}, ScheduleKind::LoansRepaid);
    addChange({.kpk = 2301040, .kekv = 4121, .sk = 21, .sums = {{"SUTVG", -20}}}, ScheduleKind::LoansRepaid);
    addOtherReceipt({.kfb = 602100, .sutvf = 50});
    addOtherReceipt({.kfb = 602400, .sutvf = 20});
    const QString receipts = demo.file(YearTableName(YearTableFamily::ChangeOtherReceipts, ScheduleKind::Allocations));
    const QByteArray before = contentsOf(receipts);

    ASSERT_EQ(buildEstimate(), BuildOutcome::Built);
    ASSERT_EQ(snapshots.size(), 1);
    EXPECT_EQ(
        snapshots[0],
        (QStringList{
            "10: 1050 5 1055 НАДХОДЖЕННЯ - усього",  // allocations and lending together
            "11: 1050 5 1055 Надходження коштів до спеціального фонду бюджету",
            "18: 0 0 0 у тому числі:", "14: 0 0 0 доходи (розписати за кодами класифікації доходів бюджету)",
            "15: 0 70 70 Фінансування(розписати за кодами класифікації фінансування за типом боргового зобов\"язання)",
            "36: 0 50 50 Фінансування****", "602100: 0 50 50 На початок періоду",
            "602400: 0 20 20 Кошти, що передаються із загального фонду бюджету до бюджету розвитку (спеціального "
            "фонду)",
            "16: -50 0 -50 повернення кредитів до бюджету (розписати за кодами програмної класифікації видатків та "
            "кредитування, класифікації кредитування",
            "4121: -20 0 -20", "4122: -30 0 -30", "17: 1050 5 1055 ВИДАТКИ ТА НАДАННЯ КРЕДИТІВ-усього",
            "18: 0 0 0 у тому числі:", "2000: 1000 0 1000 Поточні видатки",
            "2100: 1000 0 1000 Оплата праці і нарахування на заробітну плату", "2111: 1000 0 1000 Заробітна плата",
            "4112: 40 0 40", "4113: 10 5 15"}));
    SqlQuery other(dm().ADOConnection2, QStringLiteral("SELECT SUTVIR, S101R FROM \"ZmnriTmp.dbf\" WHERE KEKVR = 36"));
    other.open();
    EXPECT_EQ(other.rows().value(0, 0).toDouble(), 50.0);
    EXPECT_EQ(other.rows().value(0, 1).toDouble(), 0.0);
    // The other receipts' year table is only read.
    EXPECT_EQ(contentsOf(receipts), before);

    // Repayment rows of the institution under another certificate only: no
    // repayment heading at all, never one over no rows with empty keys.
    QFile::remove(demo.file(repayment));
    ASSERT_TRUE(CreateMissingYearTable(demo.path(), repayment));
    addChange({.nom = "16", .kpk = 2301040, .kekv = 4121, .sk = 21, .sums = {{"SUTVG", -20}}},
              ScheduleKind::LoansRepaid);
    QFile::remove(demo.file(lending));
    ASSERT_EQ(buildEstimate(), BuildOutcome::Built);
    ASSERT_EQ(snapshots.size(), 2);
    for (const QString& row : snapshots[1])
        EXPECT_FALSE(row.startsWith(QStringLiteral("16:")) || row.startsWith(QStringLiteral("4121:")))
            << row.toStdString();
    // Without lending the totals hold the allocations alone.
    EXPECT_EQ(snapshots[1].value(0), QStringLiteral("10: 1000 0 1000 НАДХОДЖЕННЯ - усього"));
}

TEST_F(ChangeCertificateBuilders, EachEconomicCodeIsListedOnce)
{
    // A change on 3120 itself (an imported row can carry one) is a tens group
    // and a code at once; it is listed, and summed, once.
    addChange({.kpk = 2301040, .kekv = 3120, .sums = {{"SUTVG", 70}}});
    addChange({.kpk = 2301040, .kekv = 3122, .sums = {{"SUTVG", 30}}});
    addChange({.kpk = 2301040, .kekv = 2800, .sums = {{"SUTVG", 5}}});
    ASSERT_EQ(buildEstimate(), BuildOutcome::Built);
    ASSERT_EQ(snapshots.size(), 1);
    const QStringList rows = snapshots[0].mid(snapshots[0].lastIndexOf(QStringLiteral("18: 0 0 0 у тому числі:")) + 1);
    EXPECT_EQ(rows, (QStringList{"2000: 5 0 5 Поточні видатки",
                                 "2800: 5 0 5 Інші поточні видатки",  // one 2800, no hundreds group of its own
                                 "3000: 100 0 100 Капітальні видатки", "3100: 100 0 100 Придбання основного капіталу",
                                 "3120: 100 0 100 Капітальне будівництво (придбання)",
                                 "3122: 30 0 30 Капітальне будівництво (придбання) інших об'єктів"}));
    SqlQuery list(dm().ADOConnection2,
                  QStringLiteral("SELECT KEKVR, COUNT(*) FROM \"KekvTmp.Dbf\" GROUP BY KEKVR HAVING COUNT(*) > 1"));
    list.open();
    EXPECT_TRUE(list.rows().isEmpty());
}

TEST_F(ChangeCertificateBuilders, EveryPairIsBuiltAndPrintedBeforeTheNext)
{
    addChange({.kpk = 2301070, .kekv = 2111, .sums = {{"SUTVG", 7}}});
    addChange({.kpk = 2301040, .kekv = 2111, .sums = {{"SUTVG", 4}}});
    addChange({.kvk = 0, .kpk = 2302010, .kekv = 2111, .sums = {{"SUTVG", 9}}});  // being deleted: no pair
    WritableProgram().VidB = QStringLiteral("ТКВМБ");
    QStringList lines;
    ASSERT_EQ(builder.acFormKoshtZmI2(QStringLiteral("ТКВМБ"), pickOf(QStringLiteral("15")),
                                      [&](const CertificatePair& pair) {
                                          printed << pair;
                                          lines << progress.lines;
                                          snapshots << certificateRows();
                                      }),
              BuildOutcome::Built);
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[0].kpk, 2301040);
    EXPECT_EQ(printed[1].kpk, 2301070);
    EXPECT_EQ(snapshots[0].value(0), QStringLiteral("10: 4 0 4"));
    EXPECT_EQ(snapshots[1].value(0), QStringLiteral("10: 7 0 7"));
    // Budgets kept by function code name the function code.
    EXPECT_EQ(lines.value(0),
              QStringLiteral("КФК: 0. Формування даних для звіту про зміни індивідуального кошторису ..."));
}

TEST_F(ChangeCertificateBuilders, NothingIsBuiltWithoutAChosenCertificateOrALivePair)
{
    addChange({.kpk = 2301040, .kekv = 2111, .sums = {{"SUTVG", 4}}});
    addChange({.nom = "16", .kvk = 0, .kpk = 2301040, .kekv = 2111, .sums = {{"SUTVG", 4}}});
    EXPECT_EQ(builder.acFormKoshtZmI2(Program().VidB, cancel(), snapshotOf(kCertificate)), BuildOutcome::Cancelled);
    EXPECT_EQ(buildEstimate(QStringLiteral("16")), BuildOutcome::Built);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_FALSE(tablefiles::find(demo.path(), kCertificate));
}

TEST_F(ChangeCertificateBuilders, AMissingTemplateStopsTheRunAndNamesIt)
{
    enum class Certificate { Estimate, Plan, SpecialFundPlan };
    struct Case {
        const char* templateName;
        Certificate certificate;
    };
    const Case cases[] = {{"Zzminri1.Dbf", Certificate::Estimate},
                          {"Zzminr.Dbf", Certificate::Estimate},
                          {"Zzminri.Dbf", Certificate::Estimate},
                          {"NDI\\ZKekv.Dbf", Certificate::Estimate},
                          {"Zzminm.Dbf", Certificate::Plan},
                          {"Zzminmsi.Dbf", Certificate::SpecialFundPlan},
                          {"Zzminms1.Dbf", Certificate::SpecialFundPlan},
                          {"NDI\\ZKekv.Dbf", Certificate::SpecialFundPlan}};
    addChange({.kpk = 2301040, .kekv = 2111, .sums = {{"SUTVG", 4}}});
    addChange({.kpk = 2301070, .kekv = 2111, .sums = {{"SUTVG", 4}}});
    addChange({.kpk = 2301040, .kekv = 2110, .sk = 11, .sums = {{"SUTVR", 4}, {"SUTV1", 4}}});
    addChange({.kpk = 2301040, .kekv = 2111, .sk = 12, .sums = {{"SUTVR", 4}, {"SUTV1", 4}}});
    addChange({.kpk = 2301070, .kekv = 2111, .sk = 12, .sums = {{"SUTVR", 4}, {"SUTV1", 4}}});
    const auto build = [this](Certificate certificate) {
        switch (certificate) {
        case Certificate::Plan:
            return builder.acFormPlanZmZFI2(Program().VidB, pickOf(QStringLiteral("15")), snapshotOf(kPlan));
        case Certificate::SpecialFundPlan:
            return builder.acFormPlanZmSFI2(Program().VidB, pickOf(QStringLiteral("15")), snapshotOf(kSpecialFundPlan));
        case Certificate::Estimate:
            break;
        }
        return buildEstimate();
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.templateName);
        const QString path = *tablefiles::find(demo.path(), name);
        const QString aside = path + QStringLiteral(".aside");
        ASSERT_TRUE(QFile::rename(path, aside));
        printed.clear();
        const BuildOutcome outcome = build(c.certificate);
        EXPECT_EQ(outcome, BuildOutcome::Failed) << c.templateName;
        EXPECT_TRUE(printed.isEmpty()) << c.templateName;  // not even the first pair
        EXPECT_EQ(messages.takeTexts(), QStringList{QStringLiteral("Файл %1 не знайдено!").arg(name)});
        EXPECT_FALSE(progress.visible);
        ASSERT_TRUE(QFile::rename(aside, path));
    }
}

TEST_F(ChangeCertificateBuilders, ReferenceCopiesFollowTheReferenceFolder)
{
    addChange({.kpk = 2301040, .kekv = 2111, .sums = {{"SUTVG", 4}}});
    const QString reference = demo.ndi(QStringLiteral("Klstt.dbf"));
    const QString copy = demo.file(QStringLiteral("Klstt.Dbf"));
    // An older copy of other contents is replaced whole.
    ASSERT_TRUE(QFile::copy(demo.ndi(QStringLiteral("Klvid.dbf")), copy));
    QFile old(copy);
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QFileInfo(reference).lastModified().addSecs(-60), QFileDevice::FileModificationTime));
    old.close();
    ASSERT_EQ(buildEstimate(), BuildOutcome::Built);
    EXPECT_EQ(contentsOf(copy), contentsOf(reference));
    EXPECT_EQ(snapshots.value(0).last(), QStringLiteral("2111: 4 0 4 Заробітна плата"));

    // A copy that cannot be written, its name a folder's, stops the run
    // with a message naming it.
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_TRUE(QDir(demo.path()).mkdir(QStringLiteral("Klstt.Dbf")));
    printed.clear();
    EXPECT_EQ(buildEstimate(), BuildOutcome::Failed);
    EXPECT_TRUE(printed.isEmpty());
    const QStringList shown = messages.takeTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Klstt.Dbf"))) << shown[0].toStdString();
}

TEST_F(ChangeCertificateBuilders, TheMainFundManagersCertificatesReadItsOwnTables)
{
    const QString managerTable = YearTableName(YearTableFamily::ManagerChange, ScheduleKind::Allocations);
    ASSERT_TRUE(CreateMissingYearTable(demo.path(), managerTable));
    ASSERT_TRUE(CreateMissingYearTable(demo.path(), YearTableName(YearTableFamily::ManagerChangeOtherReceipts,
                                                                  ScheduleKind::Allocations)));
    testsupport::addRow(managerTable, {{"BUDGET", QStringLiteral("9900000000")},
                                       {"SRK", 3},
                                       {"NR", 1},
                                       {"NOM", QStringLiteral("Г-3")},
                                       {"DAT", QDate(2024, 4, 2)},
                                       {"KVK", 230},
                                       {"KPOL", 104512},
                                       {"UOR", 10},
                                       {"VOR", 0},
                                       {"KPK", 2301040},
                                       {"KFK", 0},
                                       {"KEKV", 2111},
                                       {"SK", 10},
                                       {"SUTVG", 8}});
    addChange({.kpk = 2301040, .kekv = 2111, .sums = {{"SUTVG", 4}}});
    ChangeCertificateBuilder manager(dm().ADOConnection2, SourceRegister::MainManager, today.before());
    EXPECT_EQ(manager.basisMode(), kMainManagerBasisMode);
    EXPECT_EQ(builder.basisMode(), kMinistryBasisMode);
    ASSERT_EQ(manager.acFormKoshtZmI2(Program().VidB, pickOf(QStringLiteral("Г-3")), snapshotOf(kCertificate)),
              BuildOutcome::Built);
    ASSERT_EQ(shownLists.size(), 1);
    EXPECT_EQ(shownLists[0].size(), 1);
    EXPECT_EQ(snapshots.value(0).value(0), QStringLiteral("10: 8 0 8 НАДХОДЖЕННЯ - усього"));
}

// ---- The general-fund plan certificate ---------------------------------------------

TEST_F(ChangeCertificateBuilders, ThePlanCertificateHasARowForEachOfTheNineCodes)
{
    addChange(
        {.kpk = 2301040, .kekv = 2110, .sk = 11, .sums = {{"SUTVR", 1500.25}, {"SUTV1", 1000}, {"SUTV3", 500.25}}});
    addChange({.kpk = 2301040, .kekv = 2210, .sk = 11, .sums = {{"SUTVR", 90}, {"SUTV2", 90}}});
    addChange({.kpk = 2301040, .kekv = 2120, .sk = 11, .sums = {{"SUTVR", 30}, {"SUTV2", 30}}});
    // An imported file may bring a second row on a code: one line with both.
    addChange({.kpk = 2301040, .kekv = 2120, .sk = 11, .sums = {{"SUTVR", 99}, {"SUTV2", 99}}});
    addChange({.kpk = 2301040, .kekv = 2111, .sums = {{"SUTVG", 5}}});  // annual rows are not listed
    ASSERT_EQ(builder.acFormPlanZmZFI2(Program().VidB, pickOf(QStringLiteral("15")), snapshotOf(kPlan)),
              BuildOutcome::Built);
    ASSERT_EQ(shownLists.size(), 1);
    EXPECT_EQ(shownLists[0],
              QStringList{QStringLiteral("7 15 2024-03-05 11 104512 Обласний центр медичної статистики")});
    EXPECT_EQ(progress.lines, QStringList{QStringLiteral(
                                  "КПК: 2301040. Формування даних для звіту про зміни плану асигнувань загального "
                                  "фонду бюджету ...")});
    ASSERT_EQ(snapshots.size(), 1);
    // In the order of the dictionary (the demo's own codes first, then those
    // the test added); no 2210.
    EXPECT_EQ(
        snapshots[0],
        (QStringList{"2110 2301040/0 230: 1500.25 1000 0 500.25 0 0 0 0 0 0 0 0 0",
                     "2120 2301040/0 230: 129 0 129 0 0 0 0 0 0 0 0 0 0",
                     "2270 2301040/0 230: 0 0 0 0 0 0 0 0 0 0 0 0 0", "2282 2301040/0 230: 0 0 0 0 0 0 0 0 0 0 0 0 0",
                     "2220 2301040/0 230: 0 0 0 0 0 0 0 0 0 0 0 0 0", "2230 2301040/0 230: 0 0 0 0 0 0 0 0 0 0 0 0 0",
                     "2281 2301040/0 230: 0 0 0 0 0 0 0 0 0 0 0 0 0", "2700 2301040/0 230: 0 0 0 0 0 0 0 0 0 0 0 0 0",
                     "5000 2301040/0 230: 0 0 0 0 0 0 0 0 0 0 0 0 0"}));
    // The database folder's copy of the dictionary names the rows.
    EXPECT_TRUE(tablefiles::find(demo.path(), QStringLiteral("Klstt.Dbf")));
}

// ---- The special-fund plan certificate -------------------------------------------

TEST_F(ChangeCertificateBuilders, TheSpecialFundPlanCertificateOfTheMinistrysRegister)
{
    addChange({.kpk = 2301040, .kekv = 2111, .sk = 12, .sums = {{"SUTVR", 100}, {"SUTV1", 100}}});
    addChange({.kpk = 2301040, .kekv = 5000, .sk = 12, .sums = {{"SUTVR", 7}, {"SUTV2", 7}}});
    // Money moved between months with no change of the year: this register
    // leaves the code out, though the total counts it.
    addChange({.kpk = 2301040, .kekv = 2210, .sk = 12, .sums = {{"SUTV1", -50}, {"SUTV4", 50}}});
    addOtherReceipt({.kfd = 24060300, .sutvf = 30, .months = {{"SUTVF1", 30}}});
    addOtherReceipt({.kfb = 602100, .sutvf = 50, .months = {{"SUTVF2", 50}}});
    // The loans tables hold rows of the pair and institution under another
    // certificate only: no repayment heading, nothing added to the total.
    addChange({.nom = "16", .kpk = 2301040, .kekv = 4121, .sk = 25, .sums = {{"SUTVR", -20}, {"SUTV5", -20}}},
              ScheduleKind::LoansRepaid);
    addChange({.nom = "16", .kpk = 2301040, .kekv = 4112, .sk = 23, .sums = {{"SUTVR", 40}, {"SUTV6", 40}}},
              ScheduleKind::LoansGiven);
    // No print has copied the revenue and financing codes into the folder yet.
    for (const char* dictionary : {"kldoh.dbf", "klfin.dbf"})
        ASSERT_FALSE(tablefiles::find(demo.path(), QString::fromLatin1(dictionary))) << dictionary;

    ASSERT_EQ(builder.acFormPlanZmSFI2(Program().VidB, pickOf(QStringLiteral("15")), snapshotOf(kSpecialFundPlan)),
              BuildOutcome::Built);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(shownLists.value(0),
              QStringList{QStringLiteral("7 15 2024-03-05 12 104512 Обласний центр медичної статистики")});
    EXPECT_EQ(progress.lines,
              QStringList{QStringLiteral(
                  "КПК: 2301040. Формування даних для звіту про зміни до плану спеціального фонду бюджету ...")});
    ASSERT_EQ(snapshots.size(), 1);
    const QString zeros = QStringLiteral("0 0 0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(
        snapshots[0],
        (QStringList{
            "14 10: 80 30 50 0 0 0 0 0 0 0 0 0 0 ІНШІ НАДХОДЖЕННЯ - усього", "18 10: " + zeros + " у тому числі:",
            "14 10: 30 30 0 0 0 0 0 0 0 0 0 0 0 Доходи (розписати за кодами класифікації доходів бюджету)",
            "24060300 10: 30 30 0 0 0 0 0 0 0 0 0 0 0 Інші надходження",
            "15 10: 50 0 50 0 0 0 0 0 0 0 0 0 0 Фінансування(розписати за кодами класифікації фінансування за типом "
            "боргового зобов\"язання)",
            "602100 10: 50 0 50 0 0 0 0 0 0 0 0 0 0 На початок періоду",
            "10 12: 107 50 7 0 50 0 0 0 0 0 0 0 0 ВИДАТКИ ТА НАДАННЯ КРЕДИТІВ - усього",
            "18 12: " + zeros + " у тому числі:",
            "2000 12: 100 50 0 0 50 0 0 0 0 0 0 0 0 Поточні видатки",  // 2210's months within its group
            "2100 12: 100 100 0 0 0 0 0 0 0 0 0 0 0 Оплата праці і нарахування на заробітну плату",
            "2111 12: 100 100 0 0 0 0 0 0 0 0 0 0 0 Заробітна плата",
            "5000 12: 7 0 7 0 0 0 0 0 0 0 0 0 0 Інші видатки"}));
    // The names came from copies the builder made from NDI.
    for (const char* dictionary : {"kldoh.dbf", "klfin.dbf", "Klstt.dbf"})
        EXPECT_TRUE(tablefiles::find(demo.path(), QString::fromLatin1(dictionary))) << dictionary;
}

}  // namespace
