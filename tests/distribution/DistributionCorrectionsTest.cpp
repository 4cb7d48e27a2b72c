// Corrections of stored distribution lines in the register's grid: typed
// values and the cells' pickers, what reaches Vdd.dbf and what the buffer
// keeps.
#include "DistributionFixture.h"

#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "db/MemTable.h"
#include "demodb/DemoCodes.h"
#include "distribution/DistributionCorrections.h"
#include "distribution/DistributionRegister.h"

#include <QStringList>

namespace {

const QString kVdd = QStringLiteral("Vdd.dbf");

// A picker that chooses a row of its copy by a key, as the dictionary
// window leaves it current, and counts its calls.
struct FakePicker {
    // Null for the two account pickers: their choice is returned as it stands and no row is made
    // current.
    MemTable* copy = nullptr;
    QString keyField;
    QString choice;  // empty: the user cancels
    QStringList defaults;

    QString operator()(const QString& defaultText)
    {
        // Noted before the choice is looked at, so a cancelled pick still leaves a trace and an
        // empty list proves that the picker was never called.
        defaults << defaultText;
        // A cancelled pick hands back the text it was given, so to the caller the value looks
        // unchanged.
        if (choice.isEmpty())
            return defaultText;
        if (copy)
            copy->locate(keyField, choice.toLongLong());
        return choice;
    }
};

class DistributionCorrectionsTest : public DistributionTest {
protected:
    // Called after the test has added its lines. The pickers are passed as lambdas that go back to
    // the members: copies would not see a choice set later, and their notes of the defaults would
    // be lost to the test. They are given by position, so the order of the two account pickers
    // matters: credit, then payee.
    void open()
    {
        reg.open(QDate::currentDate());
        corrections = std::make_unique<DistributionCorrections>(
            sources, lines,
            DistributionCorrections::Pickers{[this](const QString& d) { return uor(d); },
                                             [this](const QString& d) { return vor(d); },
                                             [this](const QString& d) { return bank(d); },
                                             [this](const QString& d) { return credit(d); },
                                             [this](const QString& d) { return payee(d); }});
    }

    // Cuts off the deletion mark in front of the field. `record` counts from 0 and includes
    // deleted records; a number past the end gives an empty string, so an isEmpty() check proves
    // nothing if the index is wrong.
    QString stored(int record, const QString& field) { return records(kVdd, {field}).value(record).mid(1); }
    QString buffer(int row, const char16_t* field) const { return lines.value(row, field).toString(); }

    DistributionRegister reg{sources};
    MemTable& lines = reg.dxMemR_DR;
    std::unique_ptr<DistributionCorrections> corrections;
    // These three point at the data module's own copies, since the names stored beside a code come
    // from the row left current there.
    FakePicker uor{&dm().dxMemR_Uor, QStringLiteral("UOR"), {}, {}};
    FakePicker vor{&dm().dxMemR_Vor, QStringLiteral("VOR"), {}, {}};
    FakePicker bank{&dm().dxMemR_ZPB, QStringLiteral("MFO"), {}, {}};
    FakePicker credit;
    FakePicker payee;
};

// The two lines agree in all but their sums, so a write that looked only at recipient and KEKV
// would hit both. Whole records are compared byte for byte to show that the neighbour was left
// alone.
TEST_F(DistributionCorrectionsTest, TwoLinesSharingTheKeyAreCorrectedAndDeletedOneAtATime)
{
    // One recipient under one KEKV, paid by financing and by bills.
    addLine(kVdd, {{QStringLiteral("S0"), 100.0}, {QStringLiteral("S1"), 100.0}, {QStringLiteral("S2"), 0.0}});
    addLine(kVdd, {{QStringLiteral("S0"), 200.0}, {QStringLiteral("S1"), 0.0}, {QStringLiteral("S2"), 200.0}});
    open();
    const QByteArray financing = recordBytes(kVdd, 0);

    // S0 is the total and must follow: S1 of 0 and S2 of 250.40 give 250.4 in both S0 and S2.
    ASSERT_TRUE(corrections->cellTyped(1, QStringLiteral("S2"), QStringLiteral("250.40")));
    EXPECT_EQ(records(kVdd, {QStringLiteral("S0"), QStringLiteral("S1"), QStringLiteral("S2")}),
              QStringList({QStringLiteral(" 100.0|100.0|0.0"), QStringLiteral(" 250.4|0.0|250.4")}));
    EXPECT_EQ(recordBytes(kVdd, 0), financing);
    EXPECT_DOUBLE_EQ(lines.value(1, u"S2").toDouble(), 250.4);

    const QByteArray bills = recordBytes(kVdd, 1);
    lines.setCurrentRow(0);
    // The answer is put in the sink beforehand, because deleting asks for confirmation.
    sink.answers = {Answer::Yes};
    reg.deleteCurrent();
    // The deleted line stays in the file, marked "*" and with KVKD set to 3; the other keeps its
    // space and its 0.
    EXPECT_EQ(records(kVdd, {QStringLiteral("S0"), QStringLiteral("KVKD")}),
              QStringList({QStringLiteral("*100.0|3"), QStringLiteral(" 250.4|0")}));
    EXPECT_EQ(recordBytes(kVdd, 1), bills);
    EXPECT_TRUE(sink.texts().isEmpty());
}

TEST_F(DistributionCorrectionsTest, TypedValuesWriteTheirColumnsAndTheNamesThatFollow)
{
    struct Case {
        int row;
        const char* field;
        QString typed;
        QStringList storedFields;
        QString storedValues;  // of the fields, joined by "|"
        QString shown;         // what the buffer holds in the field
    };
    // Stored and shown values are listed apart because they can differ. "Лікарня №1" stays as
    // typed in the buffer but is stored with a Latin "i"; an emptied account is shown as one space
    // and stored as nothing. An emptied KEKV keeps its 2610, and a bank of "5" on a line of
    // another region becomes 0 instead of being refused.
    const Case cases[] = {
        {0,
         "Naz",
         QStringLiteral("до сплати"),
         {QStringLiteral("NAZ")},
         QStringLiteral("до сплати"),
         QStringLiteral("до сплати")},
        {0,
         "Nazb",
         QStringLiteral("Банк Київ"),
         {QStringLiteral("NAZB")},
         QStringLiteral("Банк Київ"),
         QStringLiteral("Банк Київ")},
        {0,
         "Polut",
         QStringLiteral("Лікарня №1"),
         {QStringLiteral("POLUT")},
         QStringLiteral("Лiкарня №1"),
         QStringLiteral("Лікарня №1")},
        {0, "Kekv", QStringLiteral("2210"), {QStringLiteral("KEKV")}, QStringLiteral("2210"), QStringLiteral("2210")},
        {0, "Kekv", QString(), {QStringLiteral("KEKV")}, QStringLiteral("2610"), QStringLiteral("2610")},
        {0,
         "S1",
         QStringLiteral("75"),
         {QStringLiteral("S0"), QStringLiteral("S1"), QStringLiteral("S2")},
         QStringLiteral("75.0|75.0|0.0"),
         QStringLiteral("75")},
        // Correcting one sum to 0: the line's sum is the two together.
        {1,
         "S2",
         QString(),
         {QStringLiteral("S0"), QStringLiteral("S1"), QStringLiteral("S2")},
         QStringLiteral("40.0|40.0|0.0"),
         QStringLiteral("0")},
        {0,
         "Kpol",
         QStringLiteral("104514"),
         {QStringLiteral("KPOL"), QStringLiteral("POLUT"), QStringLiteral("KOKPO")},
         QStringLiteral("104514|Центральна районна лiкарня|") + edrpouOf("0199351"),
         QStringLiteral("104514")},
        {0,
         "Mfo",
         QStringLiteral("322313"),
         {QStringLiteral("MFO"), QStringLiteral("NAZB")},
         QStringLiteral("322313|АТ \"Банк Вересень\""),
         QStringLiteral("322313")},
        // Without a bank on a line of another region the name goes too.
        {1,
         "Mfo",
         QStringLiteral("5"),
         {QStringLiteral("MFO"), QStringLiteral("NAZB")},
         QStringLiteral("0|"),
         QStringLiteral("0")},
        {1, "Nlsk", QStringLiteral("  "), {QStringLiteral("NLSK")}, QString(), QStringLiteral(" ")},
        {0,
         "Uor",
         QStringLiteral("26"),
         {QStringLiteral("UOR"), QStringLiteral("NOB")},
         QStringLiteral("26|ГУ Орвенти у м. Києвi"),
         QStringLiteral("26")},
        {0,
         "Vor",
         QStringLiteral("2"),
         {QStringLiteral("VOR"), QStringLiteral("NRA")},
         QStringLiteral("2|Бiлоцеркiвське управлiння Орвенти"),
         QStringLiteral("2")},
    };
    for (const Case& c : cases) {
        // Buffer and table are both emptied, so every case begins with the same two lines and
        // record numbers match buffer rows again.
        lines.clear();
        emptyTable(kVdd);
        addLine(kVdd, {{QStringLiteral("S2"), 0.0}, {QStringLiteral("S0"), 0.0}});
        // Region 26 and the sums 40 and 60 serve the cases of row 1: with S2 emptied, S0 must fall
        // to 40.
        addLine(kVdd, {{QStringLiteral("UOR"), 26}, {QStringLiteral("S1"), 40.0}, {QStringLiteral("S2"), 60.0}});
        open();
        // With two lines, 1 - row is the other one: row 0 watches record 1 and row 1 watches
        // record 0.
        const QByteArray untouched = recordBytes(kVdd, 1 - c.row);
        EXPECT_TRUE(corrections->cellTyped(c.row, QLatin1String(c.field), c.typed)) << c.field;
        EXPECT_EQ(records(kVdd, c.storedFields).value(c.row).mid(1), c.storedValues) << c.field;
        EXPECT_EQ(lines.value(c.row, QString::fromLatin1(c.field)).toString(), c.shown) << c.field;
        EXPECT_EQ(recordBytes(kVdd, 1 - c.row), untouched) << c.field;
        EXPECT_TRUE(sink.takeTexts().isEmpty()) << c.field;
    }
}

// All the corrections are made on one line without opening the register again, so each must leave
// the buffer fit for the next. A code that changed in the table but not in the buffer's key would
// leave the line impossible to find.
TEST_F(DistributionCorrectionsTest, NamesFollowTheirCodesInTheBuffer)
{
    addLine(kVdd);
    open();
    ASSERT_TRUE(corrections->cellTyped(0, QStringLiteral("Kpol"), QStringLiteral("104514")));
    // The recipient's name as the accounts table keeps it.
    EXPECT_EQ(buffer(0, u"POLUT"), QStringLiteral("Центральна районна лiкарня"));
    EXPECT_EQ(buffer(0, u"KOKPO"), edrpouOf("0199351"));
    ASSERT_TRUE(corrections->cellTyped(0, QStringLiteral("Mfo"), QStringLiteral("322313")));
    EXPECT_EQ(buffer(0, u"NAZB"), QStringLiteral("АТ \"Банк Вересень\""));
    ASSERT_TRUE(corrections->cellTyped(0, QStringLiteral("Uor"), QStringLiteral("26")));
    // The region's name is shown with the Ukrainian "і", although the table stores it with a Latin
    // one.
    EXPECT_EQ(buffer(0, u"NOB"), QStringLiteral("ГУ Орвенти у м. Києві"));
    // The key changed with the recipient: the next correction still finds
    // the line.
    ASSERT_TRUE(corrections->cellTyped(0, QStringLiteral("Naz"), QStringLiteral("вдруге")));
    EXPECT_EQ(stored(0, QStringLiteral("NAZ")), QStringLiteral("вдруге"));
}

TEST_F(DistributionCorrectionsTest, RefusedValuesAreShownAndNeitherStoredNorKept)
{
    addLine(kVdd);
    open();
    const QByteArray before = recordBytes(kVdd, 0);
    struct Case {
        const char* field;
        QString typed;
        const char* message;
    };
    // Each value fails in a different column's rule. The first depends on the line as well: it has
    // a sum in S2 already, and "0.00" still counts as entering one in S1.
    const Case cases[] = {
        {"S1", QStringLiteral("0.00"), "Одночасно не можна вводити суми на фінансування та оплату рахунків!"},
        {"Kekv", QStringLiteral("1234"), "Введений КЕКВ відсутній в довіднику!"},
        {"Mfo", QString(), "Відсутній код МФО!"},  // the own region needs a bank
        {"Nlsk", QString(), "Відсутній рахунок!"},
        {"Kpol", QStringLiteral("204520"), "Не вірний код одержувача(КПОЛ)!"},
    };
    for (const Case& c : cases) {
        // Taken before the attempt, since a refused value must give way to exactly what the cell
        // held, not to an empty cell.
        const QVariant shown = lines.value(0, QString::fromLatin1(c.field));
        EXPECT_FALSE(corrections->cellTyped(0, QLatin1String(c.field), c.typed)) << c.field;
        EXPECT_EQ(sink.takeTexts(), QStringList(QStringLiteral("Запис №1\n\n") + QString::fromUtf8(c.message)));
        EXPECT_EQ(lines.value(0, QString::fromLatin1(c.field)), shown) << c.field;
    }
    // Compared once after all the cases: a single write by any of them would show here.
    EXPECT_EQ(recordBytes(kVdd, 0), before);
}

TEST_F(DistributionCorrectionsTest, MarkedLinesAndDistrictsOfTheFirstLevelChangeOnlyInTheBuffer)
{
    addLine(kVdd);
    addLine(kVdd, {{QStringLiteral("KEKV"), 2210}});
    open();
    // The three columns of both lines as one text, to be compared at the end with the table after
    // every correction below.
    const QByteArray before =
        records(kVdd, {QStringLiteral("KEKV"), QStringLiteral("VOR"), QStringLiteral("KOD")}).join(u'/').toUtf8();

    lines.setCurrentRow(0);
    // Acts on the current row, which is why row 0 is made current first.
    reg.toggleMark();
    EXPECT_TRUE(corrections->cellTyped(0, QStringLiteral("Kekv"), QStringLiteral("1234")));  // not even checked
    EXPECT_EQ(buffer(0, u"KEKV"), QStringLiteral("1234"));
    reg.unmarkAll();
    EXPECT_EQ(stored(0, QStringLiteral("KEKV")), QStringLiteral("2610"));

    // An emptied code keeps its value on any line.
    reg.markAll();
    // Row 1 is marked too, and the emptied KEKV still falls back to its 2210.
    EXPECT_TRUE(corrections->cellTyped(1, QStringLiteral("Kekv"), QString()));
    EXPECT_EQ(buffer(1, u"KEKV"), QStringLiteral("2210"));
    reg.unmarkAll();

    WritableProgram().cxRiv = QStringLiteral("1");
    // At level 1 the district 2 is accepted without a message, yet the buffer goes on showing 0.
    EXPECT_TRUE(corrections->cellTyped(1, QStringLiteral("Vor"), QStringLiteral("2")));
    EXPECT_EQ(buffer(1, u"VOR"), QStringLiteral("0"));

    // The receipts code has no check and no write.
    EXPECT_TRUE(corrections->cellTyped(1, QStringLiteral("KOD"), QStringLiteral("25010100")));
    EXPECT_EQ(buffer(1, u"KOD"), QStringLiteral("25010100"));

    EXPECT_EQ(records(kVdd, {QStringLiteral("KEKV"), QStringLiteral("VOR"), QStringLiteral("KOD")}).join(u'/').toUtf8(),
              before);
    EXPECT_TRUE(sink.texts().isEmpty());
}

TEST_F(DistributionCorrectionsTest, ACorrectionThatNoLongerFindsItsLineIsReported)
{
    addLine(kVdd);
    open();
    // Changes the programme code in the table while the buffer keeps the old one. The correction
    // looks its line up by the old value and finds none, as when the table is changed from
    // elsewhere.
    dm().ADOConnection2.execute(QStringLiteral("UPDATE \"Vdd.dbf\" SET KPK = 2301040"));
    EXPECT_FALSE(corrections->cellTyped(0, QStringLiteral("Naz"), QStringLiteral("нове")));
    const QStringList texts = sink.takeTexts();
    // Stops the test when the count is wrong, as the next line takes texts[0].
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("не знайдено в базі розподілів"))) << texts[0].toStdString();
    // With nothing written, the typed text must not stay in the buffer either, or the grid would
    // show what the table does not hold.
    EXPECT_TRUE(lines.value(0, u"NAZ").toString().isEmpty());
    EXPECT_TRUE(stored(0, QStringLiteral("NAZ")).isEmpty());
}

// The steps build on one another: the region picked first decides the districts offered later, and
// the account picked in the middle is the default of the last account pick. A step moved or left
// out changes what the later ones expect.
TEST_F(DistributionCorrectionsTest, PickersChangeTheBufferFirstAndThenCheckAndWrite)
{
    addLine(kVdd);
    addLine(kVdd, {{QStringLiteral("KEKV"), 2210}, {QStringLiteral("MFO"), 0}, {QStringLiteral("UOR"), 26}});
    open();

    uor.choice = QStringLiteral("26");
    corrections->pickerPressed(0, QStringLiteral("Uor"));
    // The picker is offered the code the cell held before the pick.
    EXPECT_EQ(uor.defaults, QStringList(QStringLiteral("10")));
    EXPECT_EQ(buffer(0, u"NOB"), QStringLiteral("ГУ Орвенти у м. Києві"));
    EXPECT_EQ(records(kVdd, {QStringLiteral("UOR"), QStringLiteral("NOB")}).value(0),
              QStringLiteral(" 26|ГУ Орвенти у м. Києвi"));

    // A cancelled pick changes nothing.
    const QByteArray before = recordBytes(kVdd, 0);
    bank.choice.clear();
    corrections->pickerPressed(0, QStringLiteral("Mfo"));
    EXPECT_EQ(bank.defaults, QStringList(QStringLiteral("614053")));
    EXPECT_EQ(recordBytes(kVdd, 0), before);

    // The account picker follows the sums, and needs a bank.
    const QString second = classicAccount(QStringLiteral("614053"), QStringLiteral("35120230107014"));
    credit.choice = second;
    // Row 1 has a bank of 0, so the picker must not open, although a choice is ready; the empty
    // list of defaults proves it.
    corrections->pickerPressed(1, QStringLiteral("Nlsk"));
    EXPECT_TRUE(credit.defaults.isEmpty());
    // Row 0 has a bank and a sum in S2, so the credit picker is asked and the payee one is not.
    corrections->pickerPressed(0, QStringLiteral("Nlsk"));
    EXPECT_EQ(credit.defaults, QStringList(recipientAccount()));
    EXPECT_TRUE(payee.defaults.isEmpty());
    EXPECT_EQ(stored(0, QStringLiteral("NLSK")), second);

    vor.choice = QStringLiteral("5");
    corrections->pickerPressed(0, QStringLiteral("Vor"));  // the districts of region 26: 0 and 5
    EXPECT_EQ(vor.defaults, QStringList(QStringLiteral("0")));
    EXPECT_EQ(buffer(0, u"NRA"), QStringLiteral("Печерське управління Орвенти"));
    EXPECT_EQ(records(kVdd, {QStringLiteral("VOR"), QStringLiteral("NRA")}).value(0),
              QStringLiteral(" 5|Печерське управлiння Орвенти"));

    // A refused pick stays in the buffer, is shown and is not stored.
    payee.choice = QStringLiteral("12345");
    // Set in the buffer alone, and that is enough: with S2 at 0 the same cell now calls the payee
    // picker.
    lines.setValue(0, lines.fieldIndex(u"S2"), 0.0);
    corrections->pickerPressed(0, QStringLiteral("Nlsk"));
    EXPECT_EQ(payee.defaults, QStringList(second));
    EXPECT_EQ(sink.takeTexts(), QStringList(QStringLiteral("Запис №1\n\nНе повністю заданий рахунок!")));
    // Here a pick differs from a typed value, which would have been put back: the buffer keeps
    // "12345" while the table still holds the account picked before.
    EXPECT_EQ(buffer(0, u"NLSK"), QStringLiteral("12345"));
    EXPECT_EQ(stored(0, QStringLiteral("NLSK")), second);

    // A deleted line takes the pick in the buffer only; the district picker
    // is for ordinary lines of the district levels.
    lines.setValue(1, lines.fieldIndex(u"KVKD"), 3);
    bank.choice = QStringLiteral("322313");
    corrections->pickerPressed(1, QStringLiteral("Mfo"));
    EXPECT_EQ(buffer(1, u"MFO"), QStringLiteral("322313"));
    EXPECT_EQ(stored(1, QStringLiteral("MFO")), QStringLiteral("0"));
    // Emptied so that the check below covers just the next two calls: a deleted line, and an
    // ordinary one at level 1. Neither may open the picker.
    vor.defaults.clear();
    corrections->pickerPressed(1, QStringLiteral("Vor"));
    WritableProgram().cxRiv = QStringLiteral("1");
    corrections->pickerPressed(0, QStringLiteral("Vor"));
    EXPECT_TRUE(vor.defaults.isEmpty());
    EXPECT_TRUE(sink.texts().isEmpty());
}

}  // namespace
