// The logic of the annual and monthly change row dialogs over the demo
// database and its changes of 2025: the opening, the checks of the fields,
// the certificate totals, the save check and the save through the register.
#include "ChangesFixture.h"

#include "changes/AnnualChangeEntry.h"
#include "changes/MonthlyChangeEntry.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "db/SqlQuery.h"
#include "dbf/DbfFile.h"
#include "dbf/TableFiles.h"
#include "reference/ui/RowCodesDialog.h"
#include "support/ExchangeSupport.h"

#include <QFile>

namespace {

using testsupport::hryvnias;

const QString kAllocations = QStringLiteral("1 - асигнування");
const QString kLoansGiven = QStringLiteral("2 - надання кредитів");
const QString kMinistryTable = QStringLiteral("Zminv_25.dbf");

class ChangeEntryTest : public ChangesTest {
protected:
    ChangeEntryTest()
    {
        ministry.setKindText(kAllocations);
        manager.setKindText(kAllocations);
        sink.shown.clear();
    }

    ChangeRegister& registerOf(EditMode mode)
    {
        return mode == EditMode::Add || mode == EditMode::Change ? ministry : manager;
    }

    // The register loaded and prepared as its add or change command does.
    void prepare(EditMode mode, bool annual)
    {
        ChangeRegister& reg = registerOf(mode);
        ASSERT_TRUE(reg.load(ChangeRegister::allCertificates()));
        if (IsAddMode(mode))
            annual ? reg.prepareAnnualRow() : reg.prepareMonthlyRow();
        else
            reg.prepareChange();
        sink.shown.clear();
    }

    // A new row of certificate "31" with the codes of the demo's first unit
    // and the economic code 2120.
    template <typename Entry>
    void fillNew(Entry& entry, const char* nom = "31")
    {
        ChangeCertificateFields& c = entry.certificate();
        c.nr = 4;
        c.nom = QString::fromUtf8(nom);
        c.dat = QDate(2025, 6, 2);
        RowCodeFields& f = entry.fields();
        f.kpk = QStringLiteral("2301040");
        f.uor = QStringLiteral("10");
        f.kpol = QStringLiteral("104512");
        f.srk = QStringLiteral("3");
        f.kekv = QStringLiteral("2120");
    }

    RowCodeSources codes() { return RowCodeDataModuleSources(); }
};

TEST_F(ChangeEntryTest, AnAnnualRowStoresItsSpecialFundFromItsPartsEvenWhenSavedInsideAPart)
{
    prepare(EditMode::Add, true);
    AnnualChangeEntry entry(codes(), dm().ADOConnection2, ministry, ministry.dxMemZminv_gg);
    entry.open(EditMode::Add);
    EXPECT_EQ(entry.sk(), 10);
    EXPECT_EQ(entry.caption(), QStringLiteral("Зміни річного кошторису асигнувань за довідками Мінфіну"));
    fillNew(entry);
    AnnualChangeEntry::Amounts& a = entry.amounts();
    a.fees[0] = hryvnias("100");
    a.ownOther[1] = hryvnias("50");
    a.sutvi = hryvnias("25");  // typed, the field not left: F4 saves at once
    const RowSave saved = entry.save();
    ASSERT_TRUE(saved.saved) << sink.texts().join(u"; ").toStdString();
    EXPECT_EQ(sink.takeTexts(), QStringList{"Запис внесено в базу змін кошторисів !"});

    QStringList months{"SUTVR"};
    for (int m = 1; m <= 12; ++m)
        months << QStringLiteral("SUTV%1").arg(m);
    EXPECT_EQ(rowsOf(kMinistryTable, {"SUTVS", "S101", "SUTVD", "S202", "SUTVI", "SUTVSG", "SK", "VOR"},
                     QStringLiteral("WHERE NOM = '31'")),
              QStringList{"SUTVS=100.00|S101=100.00|SUTVD=50.00|S202=50.00|SUTVI=25.00|SUTVSG=175.00|SK=10|VOR=0"});
    for (const QString& month : months)
        EXPECT_EQ(rowsOf(kMinistryTable, {month}, QStringLiteral("WHERE NOM = '31'")),
                  QStringList{month + QStringLiteral("=0.00")});

    // The dialog is cleared for the next row of the certificate; the totals
    // now hold the row just saved.
    EXPECT_TRUE(entry.fields().kekv.isEmpty());
    EXPECT_EQ(entry.amounts().sutvsg, Money());
    EXPECT_EQ(entry.certificate().nom, QStringLiteral("31"));
    EXPECT_EQ(entry.fields().kpol, QStringLiteral("104512"));
    EXPECT_EQ(entry.specialTotal(), hryvnias("175"));
    EXPECT_EQ(saved.focus, RowField::Kpk);
}

TEST_F(ChangeEntryTest, AMonthlyRowStoresTheSumOfItsMonthsAndTheCodeOfItsFund)
{
    ministry.setKindText(kLoansGiven);
    prepare(EditMode::Add, false);
    MonthlyChangeEntry entry(codes(), dm().ADOConnection2, ministry, ministry.dxMemZminv_gg);
    entry.open(EditMode::Add);
    EXPECT_EQ(entry.sk(), 22);
    EXPECT_EQ(entry.caption(), QStringLiteral("Зміни помісячного плану надання кредитів за довідками Мінфіну "));
    fillNew(entry);
    entry.setSpecialFund(true);
    EXPECT_EQ(entry.sk(), 23);
    entry.months()[0] = hryvnias("100");
    entry.months()[1] = hryvnias("200");
    entry.months()[2] = hryvnias("-50");
    entry.monthLeft();
    EXPECT_EQ(entry.yearTotal(), hryvnias("250"));
    ASSERT_TRUE(entry.save().saved) << sink.texts().join(u"; ").toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("Zmink_25.dbf"), {"SK", "SUTVR", "SUTV1", "SUTV3", "SUTVG", "SUTVSG"}),
              QStringList{"SK=23|SUTVR=250.00|SUTV1=100.00|SUTV3=-50.00|SUTVG=0.00|SUTVSG=0.00"});
    // The fund stays chosen for the next row.
    EXPECT_TRUE(entry.specialFund());
    EXPECT_EQ(entry.sk(), 23);
    entry.setSpecialFund(false);
    EXPECT_EQ(entry.sk(), 22);
}

TEST_F(ChangeEntryTest, AStoredMonthlyRowKeepsItsFundAndCaption)
{
    struct Case {
        EditMode mode;
        int sk;
        const char* caption;
        bool special;
    };
    const Case cases[] = {
        {EditMode::Change, 25, "Зміни помісячного плану повернення кредитів за довідками Мінфіну", true},
        {EditMode::Change, 22, "Зміни помісячного плану надання кредитів за довідками Мінфіну", false},
        {EditMode::MainManagerChange, 12, "Зміни помісячного плану асигнувань за довідками ГРК", true},
        {EditMode::MainManagerChange, 24, "Зміни помісячного плану повернення кредитів за довідками ГРК", false},
    };
    for (const Case& c : cases) {
        ChangeRegister& reg = registerOf(c.mode);
        addChangeRow(reg.yearTableName(), {{"NOM", QStringLiteral("M%1").arg(c.sk)}, {"SK", c.sk}});
        ASSERT_TRUE(reg.load(QStringLiteral("M%1").arg(c.sk)));
        MonthlyChangeEntry entry(codes(), dm().ADOConnection2, reg, reg.dxMemZminv_gg);
        entry.open(c.mode);
        EXPECT_EQ(entry.caption(), QString::fromUtf8(c.caption)) << c.sk;
        EXPECT_EQ(entry.specialFund(), c.special) << c.sk;
        entry.setSpecialFund(!c.special);
        EXPECT_EQ(entry.sk(), c.sk) << c.sk;
    }
}

TEST_F(ChangeEntryTest, CaptionsAndRowCodesOfANewRowFollowTheRegisterAndItsKind)
{
    struct Case {
        EditMode mode;
        const char* kind;
        int annualSk;
        const char* annual;
        int monthlySk;
        const char* monthly;
    };
    const Case cases[] = {
        {EditMode::Add, "1 - асигнування", 10, "Зміни річного кошторису асигнувань за довідками Мінфіну", 11,
         "Зміни помісячного плану асигнувань за довідками Мінфіну"},
        {EditMode::Add, "3 - повернення кредитів ", 21,
         "Зміни річного кошторису повернення кредитів за довідками Мінфіну", 24,
         "Зміни помісячног плану повернення кредитів за довідками Мінфіну"},
        {EditMode::MainManagerAdd, "2 - надання кредитів", 20,
         "Зміни річного кошторису надання кредитів за довідками ГРК", 22,
         "Зміни помісячного плану надання кредитів за довідками ГРК"},
        {EditMode::MainManagerAdd, "3 - повернення кредитів ", 21,
         "Зміни річного кошторису повернення кредитів за довідками ГРК", 24,
         "Зміни помісячного плану повернення кредитів за довідками ГРК"},
    };
    for (const Case& c : cases) {
        registerOf(c.mode).setKindText(QString::fromUtf8(c.kind));
        AnnualChangeEntry annual(codes(), dm().ADOConnection2, registerOf(c.mode), registerOf(c.mode).dxMemZminv_gg);
        annual.open(c.mode);
        EXPECT_EQ(annual.sk(), c.annualSk);
        EXPECT_EQ(annual.caption(), QString::fromUtf8(c.annual));
        MonthlyChangeEntry monthly(codes(), dm().ADOConnection2, registerOf(c.mode), registerOf(c.mode).dxMemZminv_gg);
        monthly.open(c.mode);
        EXPECT_EQ(monthly.sk(), c.monthlySk);
        EXPECT_EQ(monthly.caption(), QString::fromUtf8(c.monthly));
        EXPECT_EQ(annual.mode(), c.mode);
        EXPECT_EQ(monthly.mode(), c.mode);
    }
}

TEST_F(ChangeEntryTest, ASecondRowOfTheSameCertificateAndCodesIsRefused)
{
    prepare(EditMode::Add, true);
    addChangeRow(kMinistryTable, {{"NOM", QStringLiteral("31")}, {"KPOL", 123}, {"KEKV", 2120}, {"NR", 3}});
    AnnualChangeEntry entry(codes(), dm().ADOConnection2, ministry, ministry.dxMemZminv_gg);
    entry.open(EditMode::Add);
    fillNew(entry);
    entry.fields().kpol = QStringLiteral("123");
    const int before = ministry.dxMemZminv_gg.rowCount();
    EXPECT_FALSE(entry.save().saved);
    EXPECT_EQ(sink.takeTexts(),
              QStringList{
                  "Виявлено помилки:\n\nПо розпоряднику: 00123; КПК: 2301040; КФК: 0; КЕКВ: 2120; № довідки: 31 "
                  "показники змін кошторису раніше внесені в базу!"});
    EXPECT_EQ(ministry.dxMemZminv_gg.rowCount(), before);
    EXPECT_EQ(rowsOf(kMinistryTable, {"NOM"}, QStringLiteral("WHERE NOM = '31'")).size(), 1);

    // Another register number does not make it another row.
    entry.certificate().nr = 5;
    EXPECT_FALSE(entry.save().saved);
    EXPECT_EQ(sink.takeTexts().size(), 1);
}

TEST_F(ChangeEntryTest, AChangeOfAStoredRowLooksForADuplicateOnlyWhenItsKeyChanges)
{
    // A second row of certificate "15" with codes the first row may take.
    addChangeRow(kMinistryTable, {{"NOM", QStringLiteral("15")}, {"KPOL", 104513}, {"KPK", 2301070}, {"KEKV", 2250}});
    struct Case {
        const char* what;
        std::function<void(AnnualChangeEntry&)> change;
        bool saved;
    };
    const Case cases[] = {
        {"NR", [](AnnualChangeEntry& e) { e.certificate().nr = 9; }, true},
        {"UOR", [](AnnualChangeEntry& e) { e.fields().uor = QStringLiteral("26"); }, true},
        {"date", [](AnnualChangeEntry& e) { e.certificate().dat = QDate(2025, 1, 2); }, true},
        {"amount", [](AnnualChangeEntry& e) { e.amounts().sutvg = hryvnias("5"); }, true},
        {"KEKV to the other row's", [](AnnualChangeEntry& e) { e.fields().kekv = QStringLiteral("2250"); }, false},
        {"NOM to another certificate", [](AnnualChangeEntry& e) { e.certificate().nom = QStringLiteral("40"); }, true},
    };
    for (const Case& c : cases) {
        prepare(EditMode::Change, true);
        rowWith(ministry.dxMemZminv_gg, {{"KEKV", 2240}});
        AnnualChangeEntry entry(codes(), dm().ADOConnection2, ministry, ministry.dxMemZminv_gg);
        entry.open(EditMode::Change);
        c.change(entry);
        EXPECT_EQ(entry.save().saved, c.saved) << c.what << ": " << sink.texts().join(u"; ").toStdString();
        sink.shown.clear();
    }
    // The number changed last: the row found by the old number now belongs to
    // the new certificate.
    EXPECT_EQ(rowsOf(kMinistryTable, {"NOM", "NR", "UOR", "SUTVG"}, QStringLiteral("WHERE KEKV = 2240")),
              QStringList{"NOM=40|NR=9|UOR=26|SUTVG=5.00"});
}

TEST_F(ChangeEntryTest, TheSaveRefusesACutOrEmptyCertificateAndATooHighRegisterNumber)
{
    struct Case {
        int nr;
        const char* nom;
        QDate dat;
        const char* line;
    };
    const Case cases[] = {
        {4, "", QDate(2025, 6, 2), "Не задано номер довідки змін розпису !"},
        {4, "12345678901", QDate(2025, 6, 2), "Довжина номера довідки змін розпису не може перевищувати 10 символів."},
        {4, "12345678…", QDate(2025, 6, 2), "Довжина номера довідки змін розпису не може перевищувати 10 символів."},
        {4, "31", QDate(), "Не вказано дату довідки змін розпису!"},
        {1000, "31", QDate(2025, 6, 2), "Значення реквізиту \"№ реєстру змін\" не може бути більше 999 !"},
    };
    prepare(EditMode::Add, true);
    for (const Case& c : cases) {
        AnnualChangeEntry entry(codes(), dm().ADOConnection2, ministry, ministry.dxMemZminv_gg);
        entry.open(EditMode::Add);
        fillNew(entry);
        entry.certificate().nr = c.nr;
        entry.certificate().nom = QString::fromUtf8(c.nom);
        entry.certificate().dat = c.dat;
        EXPECT_FALSE(entry.save().saved) << c.line;
        EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Виявлено помилки:\n\n") + QString::fromUtf8(c.line)})
            << c.line;
    }
    EXPECT_TRUE(rowsOf(kMinistryTable, {"NOM"}, QStringLiteral("WHERE NOM = '31' OR NR = 1000")).isEmpty());
}

TEST_F(ChangeEntryTest, MissingCodesAndADuplicateAreReportedAsTheirDialogsDo)
{
    addChangeRow(kMinistryTable, {{"NOM", QStringLiteral("31")}, {"KEKV", 2120}});
    addChangeRow(kMinistryTable, {{"NOM", QStringLiteral("31")}, {"KEKV", 2120}, {"SK", 11}});
    const QString levelLine = QStringLiteral("\nВідсутній рівень розпорядника !");

    prepare(EditMode::Add, true);
    AnnualChangeEntry annual(codes(), dm().ADOConnection2, ministry, ministry.dxMemZminv_gg);
    annual.open(EditMode::Add);
    fillNew(annual);
    annual.fields().srk.clear();
    EXPECT_FALSE(annual.save().saved);
    QStringList shown = sink.takeTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Виявлено помилки:\n") + levelLine
                                    + QStringLiteral("\nПо розпоряднику")))
        << shown[0].toStdString();

    prepare(EditMode::Add, false);
    MonthlyChangeEntry monthly(codes(), dm().ADOConnection2, ministry, ministry.dxMemZminv_gg);
    monthly.open(EditMode::Add);
    fillNew(monthly);
    monthly.fields().srk.clear();
    EXPECT_FALSE(monthly.save().saved);
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Виявлено помилки:\n") + levelLine});
    monthly.fields().srk = QStringLiteral("3");
    EXPECT_FALSE(monthly.save().saved);
    shown = sink.takeTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(
        shown[0].endsWith(QStringLiteral("; № довідки: 31  показники змін місячного плану раніше внесені в базу!")))
        << shown[0].toStdString();
}

TEST_F(ChangeEntryTest, AUnitOfTheNetworkWithABlankLevelHasNoneAndItsRowIsRefused)
{
    // The unit 104512 of department 10 with its level blank in Fpo.dbf; the
    // unit 104513 with a level of 0, which is a level the file holds.
    const QString fpo = tablefiles::find(demo.path(), QStringLiteral("Fpo.dbf")).value();
    const QStringList units = testsupport::DbfColumn(fpo, QStringLiteral("KPOL"));
    testsupport::PutFieldBytes(fpo, int(units.indexOf(QStringLiteral("104512"))), QStringLiteral("SRK"), "");
    testsupport::PutFieldBytes(fpo, int(units.indexOf(QStringLiteral("104513"))), QStringLiteral("SRK"), "0");
    const QString levelLine = QStringLiteral("\nВідсутній рівень розпорядника !");
    struct Case {
        const char* kpol;
        const char* level;
    };
    for (const Case& c : {Case{"104512", ""}, Case{"104513", "0"}}) {
        SCOPED_TRACE(c.kpol);
        prepare(EditMode::Add, true);
        AnnualChangeEntry annual(codes(), dm().ADOConnection2, ministry, ministry.dxMemZminv_gg);
        annual.open(EditMode::Add);
        fillNew(annual);
        annual.fields().uor = QStringLiteral("10");
        ASSERT_FALSE(annual.uorLeft());
        annual.fields().kpol = QString::fromLatin1(c.kpol);
        ASSERT_FALSE(annual.kpolLeft());
        EXPECT_EQ(annual.fields().srk, QString::fromLatin1(c.level));
        const int rows = ministry.dxMemZminv_gg.rowCount();
        const bool saved = annual.save().saved;
        const QStringList shown = sink.takeTexts();
        if (*c.level == 0) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(shown, QStringList{QStringLiteral("Виявлено помилки:\n") + levelLine});
            EXPECT_EQ(ministry.dxMemZminv_gg.rowCount(), rows);
        } else {
            EXPECT_TRUE(saved) << shown.join(u'|').toStdString();
        }
    }
    // Any other reading takes the blank for 0, as sums are added.
    SqlQuery other(dm().ADOConnection2, QStringLiteral("SELECT SUM(SRK) AS S FROM \"Fpo.dbf\" WHERE KPOL = 104512"));
    other.open();
    EXPECT_EQ(other.value(u"S"), QVariant(qlonglong(0)));
}

TEST_F(ChangeEntryTest, TheSumsOfARowReachTheTableToTheKopeckAtTheirWidestAndSmallest)
{
    prepare(EditMode::Add, true);
    AnnualChangeEntry annual(codes(), dm().ADOConnection2, ministry, ministry.dxMemZminv_gg);
    annual.open(EditMode::Add);
    fillNew(annual);
    annual.amounts().sutvg = hryvnias("-0.01");
    annual.amounts().fees[0] = hryvnias("999999999999.99");
    annual.amounts().ownOther[0] = hryvnias("-99999999999.99");
    annual.feesLeft();
    annual.ownOtherLeft();
    annual.specialFundLeft();
    ASSERT_TRUE(annual.save().saved) << sink.texts().join(u'|').toStdString();
    const QString table = tablefiles::find(demo.path(), kMinistryTable).value();
    // The bytes of the row saved last, as the file holds them.
    const DbfFile file = DbfFile::open(table);
    QByteArray record(file.recordLength(), ' ');
    file.readRecord(file.recordCount() - 1, record.data());
    const auto stored = [&](const char* field) {
        const DbfField& f = file.fields().at(std::size_t(file.fieldIndex(QString::fromLatin1(field))));
        return QByteArray(record.constData() + f.offset, f.length).trimmed();
    };
    EXPECT_EQ(stored("SUTVG"), "-0.01");
    EXPECT_EQ(stored("S101"), "999999999999.99");
    EXPECT_EQ(stored("S201"), "-99999999999.99");
    EXPECT_EQ(stored("SUTVSG"), "900000000000.00");
}

TEST_F(ChangeEntryTest, AFailedSaveLeavesTheBufferAsTheTableIs)
{
    prepare(EditMode::Add, true);
    const QStringList before = bufferRows(ministry.dxMemZminv_gg, {"NOM", "KEKV", "SUTVG"});
    makeReadOnly(kMinistryTable);
    AnnualChangeEntry added(codes(), dm().ADOConnection2, ministry, ministry.dxMemZminv_gg);
    added.open(EditMode::Add);
    fillNew(added);
    EXPECT_FALSE(added.save().saved);
    EXPECT_EQ(sink.takeTexts().size(), 1);
    EXPECT_EQ(bufferRows(ministry.dxMemZminv_gg, {"NOM", "KEKV", "SUTVG"}), before);

    rowWith(ministry.dxMemZminv_gg, {{"KEKV", 2111}});
    ministry.prepareChange();
    AnnualChangeEntry changed(codes(), dm().ADOConnection2, ministry, ministry.dxMemZminv_gg);
    changed.open(EditMode::Change);
    changed.amounts().sutvg = hryvnias("1");
    EXPECT_FALSE(changed.save().saved);
    EXPECT_EQ(sink.takeTexts().size(), 1);
    EXPECT_EQ(bufferRows(ministry.dxMemZminv_gg, {"NOM", "KEKV", "SUTVG"}), before);
}

TEST_F(ChangeEntryTest, ANewRowTakesTheCertificateStoredLastAndTheOwnDepartment)
{
    prepare(EditMode::Add, true);
    AnnualChangeEntry entry(codes(), dm().ADOConnection2, ministry, ministry.dxMemZminv_gg);
    entry.open(EditMode::Add);
    // The row stored last, not the highest number.
    EXPECT_EQ(entry.certificate().nr, 2);
    EXPECT_EQ(entry.certificate().nom, QStringLiteral("15"));
    EXPECT_EQ(entry.certificate().dat, QDate(2025, 5, 20));
    EXPECT_EQ(entry.fields().kvk, QStringLiteral("230"));
    EXPECT_EQ(entry.fields().budget, QStringLiteral("9900000000"));
    EXPECT_EQ(entry.fields().kfk, QStringLiteral("0"));
    EXPECT_EQ(entry.fields().uor, QStringLiteral("10"));  // three units there: none taken
    EXPECT_TRUE(entry.fields().kpol.isEmpty());
    // The totals follow the amounts only once they have been read.
    entry.amounts().sutvg = hryvnias("10");
    EXPECT_EQ(entry.generalTotal(), Money());
    ASSERT_FALSE(entry.nomLeft());
    EXPECT_EQ(entry.generalTotal(), hryvnias("12010"));

    // An empty year table leaves the certificate fields empty.
    manager.setKindText(QStringLiteral("3 - повернення кредитів "));
    AnnualChangeEntry empty(codes(), dm().ADOConnection2, manager, manager.dxMemZminv_gg);
    empty.open(EditMode::MainManagerAdd);
    EXPECT_TRUE(empty.certificate().nom.isEmpty());
    EXPECT_FALSE(empty.certificate().dat.isValid());
}

TEST_F(ChangeEntryTest, TheOwnDepartmentComesFromTheSettingsByItsLength)
{
    struct Case {
        const char* obl;
        const char* riv;
        const char* uor;
        const char* kpol;  // the department's single unit, or empty
    };
    const Case cases[] = {{"2600", "2", "26", "2601"},
                          {"260", "2", "02", ""},
                          {"", "3", "00", ""},
                          {"5", "2", "5", ""},
                          {"26", "1", "", ""}};
    testsupport::addRow(QStringLiteral("Fpo.dbf"), {{"KPOL", 2601}, {"UOR", 26}, {"SRK", 2}, {"KVK", 230}});
    for (const Case& c : cases) {
        WritableProgram().cxObl = QString::fromUtf8(c.obl);
        WritableProgram().cxRiv = QString::fromUtf8(c.riv);
        AnnualChangeEntry entry(codes(), dm().ADOConnection2, ministry, ministry.dxMemZminv_gg);
        entry.open(EditMode::Add);
        EXPECT_EQ(entry.fields().uor, QString::fromUtf8(c.uor)) << c.obl;
        EXPECT_EQ(entry.fields().kpol, QString::fromUtf8(c.kpol)) << c.obl;
    }
}

TEST_F(ChangeEntryTest, LeavingADepartmentOfSeveralUnitsEmptiesTheUnitOnlyInTheMinistryAddMode)
{
    for (EditMode mode : {EditMode::Add, EditMode::MainManagerAdd, EditMode::Change}) {
        prepare(mode, true);
        AnnualChangeEntry entry(codes(), dm().ADOConnection2, registerOf(mode), registerOf(mode).dxMemZminv_gg);
        entry.open(mode);
        entry.fields().kpol = QStringLiteral("104513");
        entry.fields().srk = QStringLiteral("3");
        entry.fields().uor = QStringLiteral(" 10 ");
        EXPECT_FALSE(entry.uorLeft()) << int(mode);
        EXPECT_EQ(entry.fields().uor, QStringLiteral("10"));
        EXPECT_EQ(entry.fields().kpol.isEmpty(), mode == EditMode::Add) << int(mode);
        EXPECT_EQ(entry.fields().srk.isEmpty(), mode == EditMode::Add) << int(mode);
    }
}

TEST_F(ChangeEntryTest, TheCertificateFieldsAreCheckedWhenLeft)
{
    AnnualChangeEntry entry(codes(), dm().ADOConnection2, ministry, ministry.dxMemZminv_gg);
    entry.open(EditMode::Add);
    struct Case {
        int nr;
        bool refused;
    };
    for (const Case& c : {Case{1000, true}, Case{999, false}, Case{0, false}, Case{-5, false}}) {
        entry.certificate().nr = c.nr;
        EXPECT_EQ(entry.nrLeft().has_value(), c.refused) << c.nr;
    }
    EXPECT_EQ(sink.takeTexts(), QStringList{"Значення реквізиту \"№ реєстру змін\" не може бути більше 999 !"});

    entry.certificate().nom = QStringLiteral("  ");
    EXPECT_EQ(entry.nomLeft(), RowField::Number);
    entry.certificate().nom = QStringLiteral(" 12345678901 ");
    EXPECT_EQ(entry.nomLeft(), RowField::Number);
    entry.certificate().dat = QDate();
    EXPECT_EQ(entry.datLeft(), RowField::Date);
    EXPECT_EQ(sink.takeTexts(), (QStringList{"Не задано номер довідки змін розпису !",
                                             "Довжина номера довідки змін розпису не може перевищувати 10 символів.",
                                             "Не вказано дату довідки змін розпису!"}));
    EXPECT_EQ(entry.certificate().nom, QStringLiteral("12345678901"));
}

TEST_F(ChangeEntryTest, InAChangeModeTheTotalsLeaveOutTheRowsOwnOpeningSums)
{
    prepare(EditMode::Change, true);
    rowWith(ministry.dxMemZminv_gg, {{"KEKV", 2210}});
    AnnualChangeEntry entry(codes(), dm().ADOConnection2, ministry, ministry.dxMemZminv_gg);
    entry.open(EditMode::Change);
    EXPECT_EQ(entry.caption(), QStringLiteral("Зміни річного кошторису асигнувань за довідками Мінфіну"));
    // Certificate "12": 50000 and -2000 in the general fund, 1500 special.
    EXPECT_EQ(entry.generalTotal(), hryvnias("48000"));
    EXPECT_EQ(entry.specialTotal(), hryvnias("1500"));
    entry.amounts().sutvg = hryvnias("-1000");
    EXPECT_EQ(entry.generalTotal(), hryvnias("49000"));
    entry.amounts().fees[1] = hryvnias("500");
    entry.feesLeft();
    entry.specialFundLeft();
    EXPECT_EQ(entry.amounts().sutvs, hryvnias("2000"));
    EXPECT_EQ(entry.specialTotal(), hryvnias("2000"));
}

}  // namespace

namespace {

TEST_F(ChangeEntryTest, TheOtherReceiptsOfARowAreOfferedForAnIndividualEstimateOfAllocations)
{
    struct Case {
        const char* vrosp;
        const char* kind;
        bool offered;
    };
    const Case cases[] = {{"інд.", "1 - асигнування", true},
                          {"звед.", "1 - асигнування", false},
                          {"інд.", "2 - надання кредитів", false}};
    for (const Case& c : cases) {
        WritableProgram().Vrosp = QString::fromUtf8(c.vrosp);
        manager.setKindText(QString::fromUtf8(c.kind));
        AnnualChangeEntry entry(codes(), dm().ADOConnection2, manager, manager.dxMemZminv_gg);
        entry.open(EditMode::MainManagerAdd);
        EXPECT_EQ(entry.offersOtherReceipts(), c.offered) << c.vrosp << c.kind;
    }
}

TEST_F(ChangeEntryTest, TheOtherReceiptsNeedTheRowsCodesAndRaiseTheSpecialFundWithThem)
{
    WritableProgram().Vrosp = QStringLiteral("інд.");
    ministry.setKindText(kAllocations);
    AnnualChangeEntry entry(codes(), dm().ADOConnection2, ministry, ministry.dxMemZminv_gg);
    entry.open(EditMode::Add);
    fillNew(entry);
    entry.fields().kekv.clear();
    EXPECT_FALSE(entry.otherReceiptsKey());
    EXPECT_EQ(sink.takeTexts(), QStringList{"Попередньо потрібно заповнити дані змін кошторису!"});

    if (const auto copy = tablefiles::find(demo.path(), QStringLiteral("kldoh.dbf")))
        QFile::remove(*copy);
    entry.fields().kekv = QStringLiteral("2210");
    const std::optional<OtherReceiptsKey> key = entry.otherReceiptsKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->nom, QStringLiteral("31"));
    EXPECT_EQ(key->kpol, 104512);
    EXPECT_EQ(key->kpk, 2301040);
    EXPECT_EQ(key->kfk, 0);
    EXPECT_EQ(key->kekv, 2210);
    EXPECT_EQ(key->sk, 10);
    EXPECT_EQ(key->kvk, 230);
    // The names of the codes are read from fresh copies in the database folder.
    EXPECT_TRUE(tablefiles::find(demo.path(), QStringLiteral("kldoh.dbf")));

    entry.amounts().fees[0] = hryvnias("100");
    entry.feesLeft();
    entry.amounts().sutvi = hryvnias("150");
    entry.specialFundLeft();
    entry.otherReceiptsRaised(hryvnias("200"));
    EXPECT_EQ(entry.amounts().sutvi, hryvnias("200"));
    EXPECT_EQ(entry.amounts().sutvsg, hryvnias("300"));

    // The items lie in the table of the register the dialog was opened from,
    // of the year that register took (the fixture's 2025, not the clock's).
    for (const auto& [mode, name] :
         {std::pair{EditMode::Add, "Zmnvf_25.dbf"}, std::pair{EditMode::Change, "Zmnvf_25.dbf"},
          std::pair{EditMode::MainManagerAdd, "Zmnvg_25.dbf"},
          std::pair{EditMode::MainManagerChange, "Zmnvg_25.dbf"}}) {
        ChangeRegister& reg = registerOf(mode);
        AnnualChangeEntry opened(codes(), dm().ADOConnection2, reg, reg.dxMemZminv_gg);
        opened.open(mode);
        EXPECT_EQ(opened.otherReceiptsTable().fileName, QLatin1String(name)) << int(mode);
        EXPECT_TRUE(opened.otherReceiptsTable().changeRows);
    }
}

}  // namespace
