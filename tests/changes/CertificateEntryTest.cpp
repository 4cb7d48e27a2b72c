// The certificates of the Ministry of Finance: the logic of their two entry
// dialogs over the demo database and its certificates of 2025, the rows the
// register stores for them in thousands, and their deletion.
#include "ChangesFixture.h"

#include "changes/CertificateEntry.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "core/settings/SumFormat.h"
#include "datamodule/Tdm.h"
#include "reference/ui/RowCodesDialog.h"
#include "support/ExchangeSupport.h"
#include "support/Today.h"

namespace {

// The kind text decides which tables the register works with. In these tests "1" leads to Dvdrv_25
// for annual and Dvdmv_25 for monthly certificates, while "2" leads to Dvdmk_25 for the monthly
// ones.
const QString kAllocations = QStringLiteral("1 - асигнування");
const QString kLoansGiven = QStringLiteral("2 - надання кредитів");
const QString kStored = QStringLiteral("Запис внесено в базу довідок про зміни розпису !");

// Takes the sum as text, the way it is typed, so that 12.345 reaches Money without passing through
// a floating-point number. The text must be one that ParseThousands accepts, because the result is
// unwrapped without a check.
Money thousands(const char* text)
{
    return ParseThousands(QString::fromUtf8(text)).value();
}

// Gives the tests a Ministry register already set to allocations and lets them look at a row from
// two sides: the table on disk through column() and the register's buffer through annualRows() and
// monthlyRows().
class CertificateEntryTest : public ChangesTest {
protected:
    CertificateEntryTest()
    {
        ministry.setKindText(kAllocations);
        // Setting the kind may itself leave messages. They are dropped so that a test can compare
        // the complete list of what its own steps reported.
        sink.shown.clear();
    }

    // A new row of certificate "31" of 2 June on the demo programme and the
    // economic code 2240.
    static void fillNew(CertificateEntry& entry, const char* nmin = "31")
    {
        CertificateFields& c = entry.certificate();
        c.nmin = QString::fromUtf8(nmin);
        c.dtsp = QDate(2025, 6, 2);
        c.datvv = QDate(2025, 6, 10);
        // Both the programme and the function code are filled in on purpose; which of them is
        // stored and which becomes 0 is then up to the entry and the budget kind.
        RowCodeFields& f = entry.fields();
        f.kpk = QStringLiteral("2301040");
        f.kfk = QStringLiteral("150");
        f.kekv = QStringLiteral("2240");
    }

    // A certificate row written straight into a table of 2025.
    static void addCertificateRow(const QString& table, const QVariantMap& values)
    {
        QVariantMap row = {{"BUDGET", QStringLiteral("9900000000")},
                           {"DATVV", QDate(2025, 6, 1)},
                           {"NMIN", QStringLiteral("40")},
                           {"DTSP", QDate(2025, 6, 1)},
                           {"KVK", 230},
                           {"KPK", 2301040},
                           {"KFK", 0},
                           {"KEKV", 2110},
                           {"SK", 11}};
        // insert() replaces the value of a key that is already there, so the given values win over
        // the defaults and new fields are added.
        for (auto it = values.begin(); it != values.end(); ++it)
            row.insert(it.key(), it.value());
        testsupport::addRow(table, row);
    }

    QString annualTable() const { return QStringLiteral("Dvdrv_25.dbf"); }
    // Reads the file itself and not the buffer, so a row that was shown but never stored cannot
    // pass. Values come back as text, which lets the tests compare sums digit for digit.
    QStringList column(const QString& table, const char* field)
    {
        return testsupport::DbfColumn(demo.file(table), QString::fromLatin1(field));
    }

    RowCodeSources codes() { return RowCodeDataModuleSources(); }
    MemTable& annualRows() { return ministry.dxMemDvdrv_gg; }
    MemTable& monthlyRows() { return ministry.dxMemDvdmv_gg; }
};

// Saves one row for a state and one for a local budget with both codes filled in, then checks that
// just the code belonging to the budget is stored.
TEST_F(CertificateEntryTest, TheCertificateKeepsTheCodeOfItsBudgetAndItsThousandsDigitForDigit)
{
    struct Case {
        const char* budgetKind;
        bool functionCode;
        const char* kpk;
        const char* kfk;
    };
    const Case cases[] = {{"ДБ", false, "2301040", "0"}, {"МБ", true, "0", "150"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budgetKind);
        // The budget kind is set before the row is prepared and the entry created, so that both
        // work with the same classification.
        WritableProgram().BudgetKind = QString::fromUtf8(c.budgetKind);
        ASSERT_EQ(ministry.prepareCertificateRow(ChangeRegister::Tab::AnnualCertificates),
                  ChangeRegister::CertificateForm::Annual);
        AnnualCertificateEntry entry(codes(), dm().ADOConnection2, ministry, annualRows());
        entry.open(EditMode::Add);
        EXPECT_EQ(entry.usesFunctionCode(), c.functionCode);
        const int before = annualRows().rowCount();
        // The budget kind doubles as the certificate number, which lets the check on the last
        // stored row tell the two passes apart.
        fillNew(entry, c.budgetKind);
        entry.general() = thousands("12.345");
        entry.special() = thousands("-0.5");
        const RowSave saved = entry.save();
        ASSERT_TRUE(saved.saved) << sink.texts().join(u"; ").toStdString();
        // After a save the focus returns to the code that this budget uses: the function code for
        // "МБ", the programme code for "ДБ".
        EXPECT_EQ(saved.focus, c.functionCode ? RowField::Kfk : RowField::Kpk);
        EXPECT_EQ(sink.takeTexts(), QStringList{kStored});

        // The new record is appended, so last() picks it in each of the columns below. For "ДБ"
        // the pair is 2301040 and 0, for "МБ" it is 0 and 150.
        EXPECT_EQ(column(annualTable(), "NMIN").last(), QString::fromUtf8(c.budgetKind));
        EXPECT_EQ(column(annualTable(), "KPK").last(), QString::fromUtf8(c.kpk));
        EXPECT_EQ(column(annualTable(), "KFK").last(), QString::fromUtf8(c.kfk));
        EXPECT_EQ(column(annualTable(), "SUTVG").last(), QStringLiteral("12.345"));
        EXPECT_EQ(column(annualTable(), "SUTVSG").last(), QStringLiteral("-0.5"));
        EXPECT_EQ(column(annualTable(), "SK").last(), QStringLiteral("10"));
        EXPECT_EQ(column(annualTable(), "KVK").last(), QStringLiteral("230"));
        // The row stays in the register's buffer, naming its record.
        ASSERT_EQ(annualRows().rowCount(), before + 1);
        // A record number in the buffer ties the row shown to its record in the table.
        EXPECT_FALSE(annualRows().fieldValue(u"RECNO").isNull());
        // The dialog is ready for the next row of the certificate.
        EXPECT_TRUE(entry.fields().kekv.isEmpty());
        EXPECT_EQ(entry.general(), Money());
        EXPECT_EQ(entry.certificate().nmin, QString::fromUtf8(c.budgetKind));
    }
}

// Follows the totals of the annual dialog from opening, through leaving the number field, to a
// number that is too long.
TEST_F(CertificateEntryTest, TheOpeningPresetsTheCertificateStoredLastAndItsTotalsFollowTheSums)
{
    ministry.prepareCertificateRow(ChangeRegister::Tab::AnnualCertificates);
    // A row of "12" with another date counts in the total of "12" as well.
    addCertificateRow(
        annualTable(),
        {{"NMIN", QStringLiteral("12")}, {"DTSP", QDate(2025, 7, 1)}, {"KEKV", 2240}, {"SK", 10}, {"SUTVG", 10.0}});
    // The fixture's own day is fixed; the entry date is the clock's.
    const testsupport::Today clockDay;
    AnnualCertificateEntry entry(codes(), dm().ADOConnection2, ministry, annualRows());
    entry.open(EditMode::Add);
    EXPECT_EQ(entry.caption(), QStringLiteral("Довідка про зміни річного розпису асигнувань"));
    EXPECT_EQ(entry.sk(), 10);
    EXPECT_EQ(entry.certificate().nmin, QStringLiteral("12"));
    EXPECT_EQ(entry.certificate().dtsp, QDate(2025, 7, 1));
    EXPECT_TRUE(clockDay.is(entry.certificate().datvv));
    EXPECT_EQ(entry.fields().kvk, QStringLiteral("230"));
    EXPECT_EQ(entry.fields().budget, QStringLiteral("9900000000"));

    // Until the number is left the stored totals read 0.
    entry.general() = thousands("2.5");
    // Here the total is the typed 2.5 alone, though certificate "12" already has rows in the
    // table.
    EXPECT_EQ(entry.generalTotal(), thousands("2.5"));
    // An empty result means the number is in order and the focus may move on. The call also reads
    // the stored sums of the certificate, which is why the totals change after it.
    EXPECT_FALSE(entry.nominLeft());
    EXPECT_EQ(entry.generalTotal(), thousands("60.5"));  // 50 - 2 + 10 + 2.5
    EXPECT_EQ(entry.specialTotal(), thousands("1.5"));
    // General and special together: 60.5 + 1.5 = 62. The row total below stays at 2.5 because it
    // counts just the sums typed into this row.
    EXPECT_EQ(entry.overallTotal(), thousands("62"));
    EXPECT_EQ(entry.rowTotal(), thousands("2.5"));

    // A number of eleven characters is told once, and the totals are read.
    entry.certificate().nmin = QStringLiteral(" 12345678901 ");
    EXPECT_EQ(entry.nominLeft(), RowField::Number);
    EXPECT_EQ(sink.takeTexts(), QStringList{"Довжина номера довідки змін розпису не може перевищувати 10 символів."});
    EXPECT_EQ(entry.certificate().nmin, QStringLiteral("12345678901"));
    // The totals are read for the new number even though it was refused. No row is stored under
    // it, so the typed 2.5 is left.
    EXPECT_EQ(entry.generalTotal(), thousands("2.5"));
}

// Spoils one field at a time in a row that is otherwise complete, so that the message must consist
// of the heading and exactly one line.
TEST_F(CertificateEntryTest, TheSaveRefusesARowWithoutItsCodesNumberOrDates)
{
    struct Case {
        const char* name;
        // Changes the filled entry just before the save. Codes and numbers made of spaces count as
        // missing, as the first and third cases show.
        std::function<void(CertificateEntry&)> spoil;
        const char* line;
    };
    const Case cases[] = {
        {"no economic code", [](CertificateEntry& e) { e.fields().kekv = QStringLiteral(" "); }, "Відсутній КЕКВ!"},
        {"no programme code", [](CertificateEntry& e) { e.fields().kpk.clear(); }, "Відсутній КПК !"},
        {"no number", [](CertificateEntry& e) { e.certificate().nmin = QStringLiteral("  "); },
         "Не задано номер довідки змін розпису !"},
        {"a number cut", [](CertificateEntry& e) { e.certificate().nmin = QStringLiteral("12345678901"); },
         "Довжина номера довідки змін розпису не може перевищувати 10 символів."},
        {"no date", [](CertificateEntry& e) { e.certificate().dtsp = QDate(); },
         "Не вказано дату довідки змін розпису!"},
        {"no date of entry", [](CertificateEntry& e) { e.certificate().datvv = QDate(); },
         "Не вказано дату вводу довідки!"},
    };
    ministry.prepareCertificateRow(ChangeRegister::Tab::AnnualCertificates);
    // Both counts are taken before the loop; a refused save may add a row neither to the table nor
    // to the buffer.
    const int stored = column(annualTable(), "NMIN").size();
    const int buffered = annualRows().rowCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new entry for each case, so that the field spoiled in one does not carry over into the
        // next.
        AnnualCertificateEntry entry(codes(), dm().ADOConnection2, ministry, annualRows());
        entry.open(EditMode::Add);
        fillNew(entry);
        c.spoil(entry);
        EXPECT_FALSE(entry.save().saved);
        EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Виявлено помилки:\n\n") + QString::fromUtf8(c.line)});
        EXPECT_EQ(column(annualTable(), "NMIN").size(), stored);
        EXPECT_EQ(annualRows().rowCount(), buffered);
    }
    // A row whose sums are all 0 is a row all the same.
    AnnualCertificateEntry entry(codes(), dm().ADOConnection2, ministry, annualRows());
    entry.open(EditMode::Add);
    fillNew(entry);
    EXPECT_TRUE(entry.save().saved);
    EXPECT_EQ(column(annualTable(), "SUTVG").last(), QStringLiteral("0"));
}

// Makes the table refuse the insert and checks that the buffer is put back as it was, while the
// dialog keeps what was typed for another try.
TEST_F(CertificateEntryTest, AFailedInsertTakesTheRowOutOfTheBufferAndKeepsTheDialog)
{
    ministry.prepareCertificateRow(ChangeRegister::Tab::AnnualCertificates);
    // Loads the certificates first so that the buffer holds rows to compare; in an empty buffer,
    // damage to the other rows would go unnoticed.
    ASSERT_TRUE(ministry.load(ChangeRegister::allCertificates()));
    const QStringList before = bufferRows(annualRows(), {"NMIN", "KEKV", "SUTVG"});
    AnnualCertificateEntry entry(codes(), dm().ADOConnection2, ministry, annualRows());
    entry.open(EditMode::Add);
    // The table is locked only after the dialog has opened, so that the failure comes from the
    // insert and not from the reading done on opening.
    makeReadOnly(annualTable());
    fillNew(entry);
    entry.general() = thousands("1");
    EXPECT_FALSE(entry.save().saved);
    const QStringList shown = sink.takeTexts();
    ASSERT_EQ(shown.size(), 1);
    // Just the beginning of the message is compared, the part that names the table; the rest is
    // left open.
    EXPECT_TRUE(
        shown[0].startsWith(QStringLiteral("Запис не збережено в базі довідок про зміни розпису (Dvdrv_25.dbf)")))
        << shown[0].toStdString();
    EXPECT_EQ(bufferRows(annualRows(), {"NMIN", "KEKV", "SUTVG"}), before);
    // After a successful save these two fields would be empty. Here they must keep their values.
    EXPECT_EQ(entry.fields().kekv, QStringLiteral("2240"));
    EXPECT_EQ(entry.general(), thousands("1"));
}

// For loans given, the fund decides the row code: 22 for the general fund, 23 for the special one.
// Totals are kept apart by that code.
TEST_F(CertificateEntryTest, TheFundOfAMonthlyCertificateGivesItsRowCodeAndItsTotal)
{
    ministry.setKindText(kLoansGiven);
    const QString table = QStringLiteral("Dvdmk_25.dbf");
    // Both rows belong to certificate "40" and differ by fund. The totals must therefore read 5
    // and 7.25, never their sum of 12.25.
    addCertificateRow(table, {{"SK", 22}, {"KEKV", 4112}, {"SUTVR", 5.0}, {"SUTV1", 5.0}});
    addCertificateRow(table, {{"SK", 23}, {"KEKV", 4112}, {"SUTVR", 7.25}, {"SUTV2", 7.25}});
    ASSERT_EQ(ministry.prepareCertificateRow(ChangeRegister::Tab::MonthlyCertificates),
              ChangeRegister::CertificateForm::Monthly);
    MonthlyCertificateEntry entry(codes(), dm().ADOConnection2, ministry, monthlyRows());
    entry.open(EditMode::Add);
    EXPECT_EQ(entry.sk(), 22);
    EXPECT_EQ(entry.caption(), QStringLiteral("Довідка про зміни помісячного розпису надання кредитів"));
    EXPECT_EQ(entry.certificate().nmin, QStringLiteral("40"));
    EXPECT_FALSE(entry.nominLeft());
    EXPECT_EQ(entry.certificateTotal(), thousands("5"));

    // Switching the fund changes the row code and reads the total again at once, with no need to
    // leave the number field a second time.
    entry.setSpecialFund(true);
    EXPECT_EQ(entry.sk(), 23);
    EXPECT_EQ(entry.certificateTotal(), thousands("7.25"));
    // Keeps the number "40" but moves the date to 2 June, while the stored rows are of 1 June. The
    // total at the end still includes them, as it goes by the number.
    fillNew(entry, "40");
    entry.fields().kekv = QStringLiteral("4112");
    // Months typed, the last one still being typed when F4 saves.
    entry.months()[0] = thousands("1.001");
    // The list of months counts from 0, so index 11 is stored in SUTV12. The year is added up from
    // the months: 1.001 + 0.999 = 2, stored as "2".
    entry.months()[11] = thousands("0.999");
    ASSERT_TRUE(entry.save().saved) << sink.texts().join(u"; ").toStdString();
    EXPECT_EQ(column(table, "SK").last(), QStringLiteral("23"));
    EXPECT_EQ(column(table, "SUTVR").last(), QStringLiteral("2"));
    EXPECT_EQ(column(table, "SUTV1").last(), QStringLiteral("1.001"));
    EXPECT_EQ(column(table, "SUTV12").last(), QStringLiteral("0.999"));
    // The total of the special fund now holds the row.
    EXPECT_EQ(entry.certificateTotal(), thousands("9.25"));
}

// Checks when the register agrees to open a certificate dialog, which economic codes it then
// offers, and what happens when the kind text is not recognised.
TEST_F(CertificateEntryTest, ACertificateRowWantsAKindAndOneOfTheCertificateTabs)
{
    using Tab = ChangeRegister::Tab;
    using Form = ChangeRegister::CertificateForm;
    EXPECT_EQ(ministry.prepareCertificateRow(Tab::ChangeRows), Form::None);
    // The main manager's register has no certificate form, even on a tab that gives the Ministry's
    // register one.
    EXPECT_EQ(manager.prepareCertificateRow(Tab::AnnualCertificates), Form::None);

    // Kind 1 offers every code of annual rows on the annual certificates,
    // the plan groups on the monthly ones.
    const auto offered = [] {
        // Reads the code list that prepareCertificateRow fills in the data module, so it has to be
        // called again after each preparation.
        QStringList codes;
        const MemTable& list = dm().dxMemR_ZPK;
        for (int r = 0; r < list.rowCount(); ++r)
            codes << list.value(r, u"Kekv").toString();
        return codes;
    };
    ASSERT_EQ(ministry.prepareCertificateRow(Tab::AnnualCertificates), Form::Annual);
    EXPECT_EQ(ChangeRegister::kCertificateMode, EditMode::Add);
    EXPECT_TRUE(offered().contains(u"2800") && offered().contains(u"9000")) << offered().join(u' ').toStdString();
    EXPECT_FALSE(offered().contains(u"2110"));
    ASSERT_EQ(ministry.prepareCertificateRow(Tab::MonthlyCertificates), Form::Monthly);
    EXPECT_EQ(offered(), (QStringList{"2110", "2120", "2270", "2282"}));

    // A kind text that names no kind stores into no table.
    ministry.setKindText(QStringLiteral("4 - інше"));
    // Clears what came before, so that the two messages expected below are one from the
    // preparation and one from the attempt to save.
    sink.shown.clear();
    EXPECT_EQ(ministry.prepareCertificateRow(Tab::AnnualCertificates), Form::None);
    EXPECT_FALSE(ministry.saveAnnualCertificateRow(annualRows()));
    EXPECT_EQ(sink.takeTexts(),
              (QStringList{"Потрібно задати параметри відбору!", "Потрібно задати параметри відбору!"}));
    // Without a known kind there is no table name, so the caller gets an empty one and not the
    // table of some other kind.
    EXPECT_TRUE(ministry.certificateTableName(false).isEmpty());
}

// Deletes a row whose programme code is 0 and whose function code is 150, so the record has to be
// found by the codes of a local budget.
TEST_F(CertificateEntryTest, AMonthlyCertificateRowOfALocalBudgetIsDeletedByItsOwnCodes)
{
    WritableProgram().BudgetKind = QStringLiteral("МБ");
    WritableProgram().VidB = QStringLiteral("ПКВМБ");
    const QString table = QStringLiteral("Dvdmv_25.dbf");
    addCertificateRow(table, {{"NMIN", QStringLiteral("50")}, {"KPK", 0}, {"KFK", 150}, {"SUTVR", 3.0}});
    // Loading just certificate "50" leaves one row in the buffer, and first() then makes it the
    // current one, which is the row deleteCurrent() removes.
    ASSERT_TRUE(ministry.load(QStringLiteral("50")));
    ASSERT_EQ(monthlyRows().rowCount(), 1);
    monthlyRows().first();
    // The deletion asks for confirmation, so the answer has to be waiting before the call.
    sink.answers = {Answer::Yes};
    ministry.deleteCurrent(ChangeRegister::Tab::MonthlyCertificates);
    EXPECT_EQ(sink.questions,
              QStringList{"Ви бажаєте вилучити запис \nз бази довідок Мінфіну про зміни помісячного плану ?"});
    EXPECT_TRUE(rowsOf(table, {"NMIN"}, QStringLiteral("WHERE NMIN = '50'")).isEmpty());
    // The stored row had the departmental code 230. Reading 0 shows that the buffer no longer has
    // that row as its current one.
    EXPECT_EQ(monthlyRows().fieldValue(u"KVK").toInt(), 0);
}

}  // namespace
