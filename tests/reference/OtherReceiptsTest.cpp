// The other receipts of an annual row itemised by revenue and financing
// codes, as the dialogs of estimate rows and of change rows share them, over
// the demo database: items written at once, their checks, the largest item
// against the row's other receipts, and deletion, also of an item another
// program changed meanwhile.
#include "reference/OtherReceipts.h"

#include "budget/YearTables.h"
#include "core/settings/ProgramValues.h"
#include "core/values/ValueTexts.h"
#include "core/registers/RowState.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "support/DemoFolder.h"
#include "support/OpenedDemoFolder.h"
#include "support/TestSupport.h"

#include <QFile>

#include <memory>

#include <gtest/gtest.h>

namespace {

using testsupport::hryvnias;

const QDate kToday(2025, 6, 10);
const QString kRevenueAdded = QStringLiteral("Запис внесено в базу змін інших надходжень ( доходи, фінансування )!");

class OtherReceiptsTest : public ::testing::Test {
protected:
    OtherReceiptsTest()
    {
        for (YearTableFamily family : {YearTableFamily::ChangeOtherReceipts, YearTableFamily::OtherReceipts})
            CreateMissingYearTable(demo.path(), YearTableName(family, ScheduleKind::Allocations, kToday));
        RefreshCodeNameCopies(demo.path());
        key.budget = QStringLiteral("9900000000");
        key.nr = 1;
        key.nom = QStringLiteral("12");
        key.dat = QDate(2025, 3, 14);
        key.uor = 10;
        key.srk = 3;
        key.kvk = 230;
        key.kpol = 104512;
        key.kpk = 2301040;
        key.kekv = 2210;
    }

    OtherReceiptsSources sources() { return {dm().ADOConnection2, dm().ADOConnection1, dm().dxMemR_FPO}; }
    static OtherReceiptsTable changes() { return {QStringLiteral("Zmnvf_25.dbf"), true}; }

    // A new item added with its code and amounts by month ("Sutvf1" ...) or
    // its amount ("SUTVF"), written by the next add or save.
    static void addItem(OtherReceiptsEditor& editor, const char* code, const QVariantMap& amounts)
    {
        ASSERT_TRUE(editor.add());
        const int row = editor.rows().currentRow();
        ASSERT_TRUE(editor.editCell(row, QStringLiteral("Kr"), QString::fromLatin1(code)));
        for (auto it = amounts.begin(); it != amounts.end(); ++it)
            ASSERT_TRUE(editor.editCell(row, it.key(), it.value()));
    }

    int state(const OtherReceiptsEditor& editor, int row) const
    {
        return int(RowStateOf(editor.rows().value(row, u"OP")));
    }

    testsupport::OpenedDemoFolder demo;
    testsupport::RecordingSink sink;
    OtherReceiptsKey key;
};

TEST_F(OtherReceiptsTest, TheRowsOtherReceiptsAreRaisedToItsLargestItemNotToTheirTotal)
{
    OtherReceiptsEditor editor(sources(), changes(), key);
    editor.open();
    addItem(editor, "25010100", {{"Sutvf1", "100"}});
    addItem(editor, "25010200", {{"Sutvf2", "200"}});
    EXPECT_EQ(sink.takeTexts(), QStringList{kRevenueAdded});  // the second add wrote the first item

    // The new current item is written first and the dialog stays open.
    OtherReceiptsEditor::SaveResult result = editor.save(hryvnias("150"));
    EXPECT_FALSE(result.close);
    ASSERT_TRUE(result.raisedTo);
    EXPECT_EQ(*result.raisedTo, hryvnias("200"));
    EXPECT_EQ(sink.takeTexts(), (QStringList{kRevenueAdded, "УВАГА!!! Сума інші надходження менша за 200"}));
    EXPECT_EQ(testsupport::tableRows(QStringLiteral("Zmnvf_25.dbf"),
                                     {"KFD", "KFB", "SUTVF", "SUTVF2", "NOM", "KPOL", "VOR", "SK"}),
              (QStringList{"KFD=25010100|KFB=0|SUTVF=100.00|SUTVF2=0.00|NOM=12|KPOL=104512|VOR=0|SK=10",
                           "KFD=25010200|KFB=0|SUTVF=200.00|SUTVF2=200.00|NOM=12|KPOL=104512|VOR=0|SK=10"}));
    EXPECT_EQ(editor.total(), hryvnias("300"));

    // Other receipts at or above the largest item stay; the dialog closes.
    result = editor.save(hryvnias("250"));
    EXPECT_TRUE(result.close);
    EXPECT_FALSE(result.raisedTo);
    EXPECT_TRUE(sink.takeTexts().isEmpty());
}

TEST_F(OtherReceiptsTest, WithoutItemsTheLargestCountsAsZero)
{
    OtherReceiptsEditor editor(sources(), changes(), key);
    editor.open();
    EXPECT_FALSE(editor.save(hryvnias("0")).raisedTo);
    const OtherReceiptsEditor::SaveResult result = editor.save(hryvnias("-5"));
    ASSERT_TRUE(result.raisedTo);
    EXPECT_EQ(*result.raisedTo, Money());
    EXPECT_EQ(sink.takeTexts(), QStringList{"УВАГА!!! Сума інші надходження менша за 0"});
}

TEST_F(OtherReceiptsTest, AMonthOfAStoredItemIsWrittenWithTheAnnualSumAtOnce)
{
    key.nom = QStringLiteral("12'А");  // a quote in the number is a value like any other
    {
        OtherReceiptsEditor editor(sources(), changes(), key);
        editor.open();
        addItem(editor, "25020100", {{"Sutvf1", "100"}, {"Sutvf2", "50"}});
        ASSERT_TRUE(editor.save(hryvnias("150")).close == false);
    }
    sink.shown.clear();
    OtherReceiptsEditor editor(sources(), changes(), key);
    editor.open();
    ASSERT_EQ(editor.rows().rowCount(), 1);
    EXPECT_EQ(editor.rows().value(0, u"N_kr").toString(), QStringLiteral("Благодійні внески, гранти та дарунки"));
    ASSERT_TRUE(editor.editCell(0, QStringLiteral("Sutvf3"), QStringLiteral("1 000")));
    EXPECT_EQ(testsupport::tableRows(QStringLiteral("Zmnvf_25.dbf"), {"SUTVF3", "SUTVF", "NOM"}),
              QStringList{"SUTVF3=1000.00|SUTVF=1150.00|NOM=12'А"});
    EXPECT_EQ(editor.rows().value(0, u"SUTVF").toDouble(), 1150.0);

    // A month that is no number is refused and changes nothing.
    EXPECT_FALSE(editor.editCell(0, QStringLiteral("Sutvf4"), QStringLiteral("abc")));
    EXPECT_EQ(sink.takeTexts().size(), 1);
    EXPECT_EQ(testsupport::tableRows(QStringLiteral("Zmnvf_25.dbf"), {"SUTVF4", "SUTVF"}),
              QStringList{"SUTVF4=0.00|SUTVF=1150.00"});

    // A deleted item keeps a typed month in the grid only.
    sink.answers = {Answer::Yes};
    editor.deleteCurrent();
    EXPECT_EQ(sink.questions,
              QStringList{"Ви бажаєте вилучити запис \n з бази змін інших надходжень ( доходи, фінансування ) ?"});
    EXPECT_EQ(state(editor, 0), int(RowState::Deleted));
    EXPECT_TRUE(testsupport::tableRows(QStringLiteral("Zmnvf_25.dbf"), {"NOM"}).isEmpty());
    ASSERT_TRUE(editor.editCell(0, QStringLiteral("Sutvf5"), QStringLiteral("7")));
    EXPECT_EQ(editor.rows().value(0, u"SUTVF").toDouble(), 1150.0);
}

TEST_F(OtherReceiptsTest, NewItemsAreCheckedAndACodeIsStoredOncePerKind)
{
    OtherReceiptsEditor editor(sources(), changes(), key);
    editor.open();
    ASSERT_TRUE(editor.add());
    // The new item, still empty, is refused by the next add.
    EXPECT_FALSE(editor.add());
    EXPECT_EQ(sink.takeTexts(), QStringList{"Не вказано код класифікації доходів!"});
    EXPECT_EQ(editor.rows().rowCount(), 1);

    struct Case {
        const char* code;
        const char* month;
        const char* message;
    };
    const Case cases[] = {{"11111111", "5", "Не вірний код класифікації доходів!"},
                          {"25010100", "0", "Відсутня сума доходу!"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(editor.editCell(0, QStringLiteral("Kr"), QString::fromLatin1(c.code)));
        ASSERT_TRUE(editor.editCell(0, QStringLiteral("Sutvf1"), QString::fromLatin1(c.month)));
        EXPECT_FALSE(editor.save(Money()).close);
        EXPECT_EQ(sink.takeTexts(), QStringList{QString::fromUtf8(c.message)});
    }
    ASSERT_TRUE(editor.editCell(0, QStringLiteral("Sutvf1"), QStringLiteral("10")));
    addItem(editor, "25010100", {{"Sutvf1", "20"}});  // the add writes the first item
    EXPECT_FALSE(editor.add());
    EXPECT_EQ(sink.takeTexts(),
              (QStringList{kRevenueAdded, "Цей код доходів вже внесено в базу змін інших надходжень!"}));

    // The financing items of the row stand beside its revenue items.
    ASSERT_TRUE(editor.setKind(ReceiptKind::Financing));
    EXPECT_EQ(editor.rows().rowCount(), 0);  // the unwritten item is dropped with the kind
    EXPECT_EQ(editor.dxMemR_DF.rowCount(), 3);
    addItem(editor, "602100", {{"Sutvf1", "30"}});
    EXPECT_FALSE(editor.save(hryvnias("100")).close);
    EXPECT_EQ(editor.rows().value(0, u"N_kr").toString(), QStringLiteral("На початок періоду"));
    EXPECT_EQ(testsupport::tableRows(QStringLiteral("Zmnvf_25.dbf"), {"KFD", "KFB", "SUTVF"}),
              (QStringList{"KFD=25010100|KFB=0|SUTVF=10.00", "KFD=0|KFB=602100|SUTVF=30.00"}));
}

TEST_F(OtherReceiptsTest, AChangedCodeRewritesOnlyTheItemThatHeldIt)
{
    // Another institution's item with the same codes, which the writes of
    // this row's items must never reach.
    OtherReceiptsKey other = key;
    other.kpol = 104513;
    {
        OtherReceiptsEditor editor(sources(), changes(), other);
        editor.open();
        addItem(editor, "25010100", {{"Sutvf1", "5"}});
        editor.save(Money());
    }
    OtherReceiptsEditor editor(sources(), changes(), key);
    editor.open();
    addItem(editor, "25010100", {{"Sutvf1", "100"}});
    addItem(editor, "25010200", {{"Sutvf1", "200"}});
    editor.save(hryvnias("500"));
    sink.shown.clear();

    EXPECT_FALSE(editor.editCell(0, QStringLiteral("Kr"), QStringLiteral("99999999")));
    EXPECT_FALSE(editor.editCell(0, QStringLiteral("Kr"), QString()));
    EXPECT_EQ(sink.takeTexts(),
              (QStringList{"Не вірний код класифікації доходів!", "Не вказано код класифікації доходів!"}));
    ASSERT_TRUE(editor.editCell(0, QStringLiteral("Kr"), QStringLiteral("25010300")));
    EXPECT_EQ(editor.rows().value(0, u"N_kr").toString(), QStringLiteral("Плата за оренду майна бюджетних установ"));
    EXPECT_EQ(testsupport::tableRows(QStringLiteral("Zmnvf_25.dbf"), {"KPOL", "KFD", "SUTVF"}),
              (QStringList{"KPOL=104513|KFD=25010100|SUTVF=5.00", "KPOL=104512|KFD=25010300|SUTVF=100.00",
                           "KPOL=104512|KFD=25010200|SUTVF=200.00"}));

    // Deleting this row's item leaves the other institution's.
    editor.rows().setCurrentRow(0);
    sink.answers = {Answer::Yes};
    editor.deleteCurrent();
    EXPECT_EQ(testsupport::tableRows(QStringLiteral("Zmnvf_25.dbf"), {"KPOL", "KFD"}),
              (QStringList{"KPOL=104513|KFD=25010100", "KPOL=104512|KFD=25010200"}));
}

TEST_F(OtherReceiptsTest, ANewItemDeletedIsOnlyMarkedAndAFailedDeletionKeepsTheItem)
{
    OtherReceiptsEditor editor(sources(), changes(), key);
    editor.open();
    addItem(editor, "25010100", {{"Sutvf1", "100"}});
    sink.answers = {Answer::Yes};
    editor.deleteCurrent();
    EXPECT_EQ(state(editor, 0), int(RowState::Deleted));
    EXPECT_TRUE(testsupport::tableRows(QStringLiteral("Zmnvf_25.dbf"), {"KFD"}).isEmpty());

    addItem(editor, "25010200", {{"Sutvf1", "100"}});
    editor.save(hryvnias("100"));
    ASSERT_TRUE(QFile::setPermissions(demo.file(QStringLiteral("Zmnvf_25.dbf")), QFileDevice::ReadOwner));
    dm().ADOConnection2.reconnect();
    sink.shown.clear();
    sink.answers = {Answer::Yes};
    editor.deleteCurrent();
    const QStringList shown = sink.takeTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Запис не вилучено з бази:\n"))) << shown[0].toStdString();
    EXPECT_EQ(state(editor, 1), int(RowState::Stored));
    EXPECT_EQ(editor.rows().value(1, u"Kvk").toInt(), 230);
}

TEST_F(OtherReceiptsTest, AnItemAnotherProgramGaveAnotherCodeIsNotShownAsDeleted)
{
    OtherReceiptsEditor editor(sources(), changes(), key);
    editor.open();
    addItem(editor, "25010100", {{"Sutvf1", "100"}});
    editor.save(hryvnias("100"));
    // Another program changes the item's code after the window loaded it:
    // the deletion reaches no item, says so, and the item stays live in the
    // table and in the window.
    SqlConnection(demo.path())
        .execute(QStringLiteral("UPDATE \"Zmnvf_25.dbf\" SET KFD = 25010300 WHERE KFD = 25010100"));
    sink.shown.clear();
    sink.answers = {Answer::Yes};
    editor.deleteCurrent();
    EXPECT_EQ(sink.takeTexts(),
              QStringList{
                  "Запис з кодом 25010100 не знайдено в базі; його змінено або вилучено. Відкрийте вікно ще раз."});
    EXPECT_EQ(state(editor, 0), int(RowState::Stored));
    EXPECT_EQ(testsupport::tableRows(QStringLiteral("Zmnvf_25.dbf"), {"KFD", "KVK"}),
              QStringList{"KFD=25010300|KVK=230"});
}

// Another program changes a stored item after the window loaded it: a month
// typed in the window does not write its annual sum, or the month, over
// what the other stored, and is refused as for an item changed since; a
// month the other stored just as typed lets it go in, and so does the next
// month of the same window.
TEST_F(OtherReceiptsTest, AMonthDoesNotWriteOverWhatAnotherProgramStoredSinceTheLoad)
{
    struct Case {
        const char* name;
        const char* elsewhere;  // the other program's SET
        bool saved;
        const char* stored;  // the months and the sum after month 3 is typed as 5
    };
    const Case cases[] = {
        {"another month and the sum", "SUTVF2 = 70, SUTVF = 170", false,
         "SUTVF1=100.00|SUTVF2=70.00|SUTVF3=0.00|SUTVF=170.00"},
        {"the same month", "SUTVF3 = 9, SUTVF = 129", false, "SUTVF1=100.00|SUTVF2=20.00|SUTVF3=9.00|SUTVF=129.00"},
        {"the month as typed", "SUTVF3 = 5, SUTVF = 125", true, "SUTVF1=100.00|SUTVF2=20.00|SUTVF3=5.00|SUTVF=125.00"},
    };
    const QStringList months{"SUTVF1", "SUTVF2", "SUTVF3", "SUTVF"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SqlConnection(demo.path()).execute(QStringLiteral("DELETE FROM \"Zmnvf_25.dbf\""));
        {
            // The item stored, then changed in the window that stored it.
            OtherReceiptsEditor first(sources(), changes(), key);
            first.open();
            addItem(first, "25010100", {{"Sutvf1", "100"}});
            first.save(hryvnias("100"));
            ASSERT_TRUE(first.editCell(0, QStringLiteral("Sutvf2"), QStringLiteral("20")));
        }
        OtherReceiptsEditor editor(sources(), changes(), key);
        editor.open();
        ASSERT_EQ(editor.rows().rowCount(), 1);
        SqlConnection(demo.path())
            .execute(QStringLiteral("UPDATE \"Zmnvf_25.dbf\" SET ") + QString::fromLatin1(c.elsewhere));
        sink.shown.clear();

        EXPECT_EQ(editor.editCell(0, QStringLiteral("Sutvf3"), QStringLiteral("5")), c.saved);
        EXPECT_EQ(testsupport::tableRows(QStringLiteral("Zmnvf_25.dbf"), months),
                  QStringList{QString::fromUtf8(c.stored)});
        if (!c.saved) {
            EXPECT_EQ(sink.takeTexts(), QStringList{"Запис з кодом 25010100 не знайдено в базі; його змінено або "
                                                    "вилучено. Відкрийте вікно ще раз."});
            EXPECT_EQ(editor.rows().value(0, u"Sutvf3").toDouble(), 0.0);
            EXPECT_EQ(editor.rows().value(0, u"SUTVF").toDouble(), 120.0);
            continue;
        }
        EXPECT_TRUE(sink.shown.empty());
        EXPECT_TRUE(editor.editCell(0, QStringLiteral("Sutvf4"), QStringLiteral("1")));
        EXPECT_EQ(testsupport::tableRows(QStringLiteral("Zmnvf_25.dbf"), {"SUTVF4", "SUTVF"}),
                  QStringList{"SUTVF4=1.00|SUTVF=126.00"});
    }
}

// Another program changes a stored item after the window loaded it: the
// window's deletion leaves it in the table, refuses as for an item changed
// since, and keeps it live; an item nobody touched goes, and so does one
// whose sum the other wrote back as loaded, or one the window itself
// changed last.
TEST_F(OtherReceiptsTest, ADeletionDoesNotRemoveAnItemAnotherProgramChangedSinceTheLoad)
{
    struct Case {
        const char* name;
        const char* elsewhere;  // the other program's SET; none: untouched
        bool changedHere;       // month 3 typed as 5 in the window first
        bool deleted;
    };
    const Case cases[] = {
        {"untouched", nullptr, false, true},
        {"a month and the sum changed elsewhere", "SUTVF2 = 70, SUTVF = 170", false, false},
        {"the department changed elsewhere", "KVK = 231", false, false},
        {"the sum written back as loaded", "SUTVF = SUTVF", false, true},
        {"a month changed in the window", nullptr, true, true},
        {"changed in the window, then elsewhere", "SUTVF3 = 9, SUTVF = 129", true, false},
    };
    const QStringList columns{"KFD", "KVK", "SUTVF1", "SUTVF2", "SUTVF3", "SUTVF"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SqlConnection(demo.path()).execute(QStringLiteral("DELETE FROM \"Zmnvf_25.dbf\""));
        {
            OtherReceiptsEditor first(sources(), changes(), key);
            first.open();
            addItem(first, "25010100", {{"Sutvf1", "100"}, {"Sutvf2", "20"}});
            first.save(hryvnias("120"));
        }
        OtherReceiptsEditor editor(sources(), changes(), key);
        editor.open();
        ASSERT_EQ(editor.rows().rowCount(), 1);
        if (c.changedHere) {
            ASSERT_TRUE(editor.editCell(0, QStringLiteral("Sutvf3"), QStringLiteral("5")));
        }
        if (c.elsewhere)
            SqlConnection(demo.path())
                .execute(QStringLiteral("UPDATE \"Zmnvf_25.dbf\" SET ") + QString::fromLatin1(c.elsewhere));
        const QStringList stored = testsupport::tableRows(QStringLiteral("Zmnvf_25.dbf"), columns);
        ASSERT_EQ(stored.size(), 1);
        sink.shown.clear();
        sink.answers = {Answer::Yes};

        editor.deleteCurrent();
        if (c.deleted) {
            EXPECT_TRUE(sink.shown.empty()) << sink.texts().join('|').toStdString();
            EXPECT_TRUE(testsupport::tableRows(QStringLiteral("Zmnvf_25.dbf"), columns).isEmpty());
            EXPECT_EQ(state(editor, 0), int(RowState::Deleted));
            continue;
        }
        EXPECT_EQ(sink.takeTexts(),
                  QStringList{
                      "Запис з кодом 25010100 не знайдено в базі; його змінено або вилучено. Відкрийте вікно ще раз."});
        EXPECT_EQ(testsupport::tableRows(QStringLiteral("Zmnvf_25.dbf"), columns), stored);
        EXPECT_EQ(state(editor, 0), int(RowState::Stored));
        EXPECT_EQ(editor.rows().value(0, u"Kvk").toInt(), 230);
    }
}

// The two tables the dialogs keep items in, with the item each case starts
// from and the amount cell a change types into.
struct ItemTable {
    const char* name;
    bool changeRows;
    const char* file;
    QVariantMap amounts;  // the item's amounts as added in the window
    const char* cell;     // the cell typed into, with `typed`
    const char* typed;
    QStringList shown;  // the columns the expected rows name
};

const ItemTable kItemTables[] = {
    {"estimate rows", false, "Zvdbf_25.dbf", {{"SUTVF", "700"}}, "SUTVF", "600", {"KVK", "SUTVF"}},
    {"change rows",
     true,
     "Zmnvf_25.dbf",
     {{"Sutvf1", "100"}, {"Sutvf2", "20"}},
     "Sutvf3",
     "5",
     {"KVK", "SUTVF3", "SUTVF"}},
};

class OtherReceiptsRecordTest : public OtherReceiptsTest {
protected:
    OtherReceiptsTable tableOf(const ItemTable& t) const { return {QString::fromLatin1(t.file), t.changeRows}; }

    // The window that stored the item 25010100 in the emptied table.
    std::unique_ptr<OtherReceiptsEditor> storingWindow(const ItemTable& t)
    {
        SqlConnection(demo.path())
            .execute(QStringLiteral("DELETE FROM ") + QuotedFileName(QString::fromLatin1(t.file)));
        auto window = std::make_unique<OtherReceiptsEditor>(sources(), tableOf(t), key);
        window->open();
        addItem(*window, "25010100", t.amounts);
        window->save(hryvnias("1000"));
        sink.shown.clear();
        return window;
    }

    // A window opened on what the table holds.
    std::unique_ptr<OtherReceiptsEditor> openedWindow(const ItemTable& t)
    {
        auto window = std::make_unique<OtherReceiptsEditor>(sources(), tableOf(t), key);
        window->open();
        return window;
    }

    // Another program writes the table's one item a second time, with the
    // `changed` columns in place of its own.
    void writeAgainElsewhere(const ItemTable& t, const QVariantMap& changed)
    {
        SqlConnection other(demo.path());
        const QString file = QuotedFileName(QString::fromLatin1(t.file));
        SqlQuery read(other, QStringLiteral("SELECT * FROM ") + file);
        read.open();
        ASSERT_EQ(read.rows().rowCount(), 1);
        QVariantMap values;
        for (int c = 0; c < read.rows().fieldCount(); ++c)
            values.insert(read.rows().fieldName(c), read.rows().value(0, c));
        for (auto it = changed.begin(); it != changed.end(); ++it)
            values.insert(it.key(), it.value());
        QStringList parameters;
        for (const QString& column : values.keys())
            parameters << QLatin1Char(':') + column;
        other.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(file, values.keys().join(u", "), parameters.join(u", ")),
                      values);
    }
};

// Another program wrote the window's item a second time: the window's
// deletion or change reaches the one record it loaded (or stored) and shows,
// and the other stays as it is, whether the window shows it too or not.
TEST_F(OtherReceiptsRecordTest, ADeletionOrAChangeReachesTheOneItemTheWindowShows)
{
    enum class When { BeforeTheLoad, AfterTheLoad, AfterTheWindowStoredIt };
    enum class Action { Delete, Change };
    struct Case {
        const char* name;
        When when;
        QVariantMap elsewhere;  // the second item's columns unlike the first's
        Action action;
        // The table's rows afterwards, in the order of `shown`, per table.
        QStringList estimate;
        QStringList change;
    };
    const Case cases[] = {
        {"the same item written after the load, deleted",
         When::AfterTheLoad,
         {},
         Action::Delete,
         {"KVK=230|SUTVF=700.00"},
         {"KVK=230|SUTVF3=0.00|SUTVF=120.00"}},
        {"another amount written after the load, deleted",
         When::AfterTheLoad,
         {{"SUTVF", 900.0}},
         Action::Delete,
         {"KVK=230|SUTVF=900.00"},
         {"KVK=230|SUTVF3=0.00|SUTVF=900.00"}},
        {"the same item written after the load, changed",
         When::AfterTheLoad,
         {},
         Action::Change,
         {"KVK=230|SUTVF=600.00", "KVK=230|SUTVF=700.00"},
         {"KVK=230|SUTVF3=5.00|SUTVF=125.00", "KVK=230|SUTVF3=0.00|SUTVF=120.00"}},
        {"the same item loaded beside it, the first deleted",
         When::BeforeTheLoad,
         {},
         Action::Delete,
         {"KVK=230|SUTVF=700.00"},
         {"KVK=230|SUTVF3=0.00|SUTVF=120.00"}},
        {"the same item loaded beside it, the first changed",
         When::BeforeTheLoad,
         {},
         Action::Change,
         {"KVK=230|SUTVF=600.00", "KVK=230|SUTVF=700.00"},
         {"KVK=230|SUTVF3=5.00|SUTVF=125.00", "KVK=230|SUTVF3=0.00|SUTVF=120.00"}},
        {"the same item written after the window stored it, deleted",
         When::AfterTheWindowStoredIt,
         {},
         Action::Delete,
         {"KVK=230|SUTVF=700.00"},
         {"KVK=230|SUTVF3=0.00|SUTVF=120.00"}},
        {"the same item written after the window stored it, changed",
         When::AfterTheWindowStoredIt,
         {},
         Action::Change,
         {"KVK=230|SUTVF=600.00", "KVK=230|SUTVF=700.00"},
         {"KVK=230|SUTVF3=5.00|SUTVF=125.00", "KVK=230|SUTVF3=0.00|SUTVF=120.00"}},
    };
    for (const ItemTable& t : kItemTables) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(t.name) + ": " + c.name);
            const QString file = QString::fromLatin1(t.file);
            std::unique_ptr<OtherReceiptsEditor> editor = storingWindow(t);
            if (c.when == When::BeforeTheLoad)
                writeAgainElsewhere(t, c.elsewhere);
            if (c.when != When::AfterTheWindowStoredIt)
                editor = openedWindow(t);
            if (c.when != When::BeforeTheLoad)
                writeAgainElsewhere(t, c.elsewhere);
            const int shownRows = editor->rows().rowCount();
            editor->rows().setCurrentRow(0);

            if (c.action == Action::Delete) {
                sink.answers = {Answer::Yes};
                editor->deleteCurrent();
                EXPECT_EQ(state(*editor, 0), int(RowState::Deleted));
            } else {
                EXPECT_TRUE(editor->editCell(0, QString::fromLatin1(t.cell), QString::fromLatin1(t.typed)));
            }
            EXPECT_TRUE(sink.shown.empty()) << sink.texts().join('|').toStdString();
            EXPECT_EQ(testsupport::tableRows(file, t.shown), t.changeRows ? c.change : c.estimate);
            // The other item the window shows is still the table's.
            if (shownRows == 2) {
                EXPECT_EQ(state(*editor, 1), int(RowState::Stored));
                sink.answers = {Answer::Yes};
                editor->rows().setCurrentRow(1);
                editor->deleteCurrent();
                EXPECT_TRUE(sink.shown.empty()) << sink.texts().join('|').toStdString();
                EXPECT_EQ(testsupport::tableRows(file, t.shown).size(), c.action == Action::Delete ? 0 : 1);
            }
        }
    }
}

// Another program changes a column of the window's item that the grid does
// not show: the deletion refuses as for an item changed since, the table
// keeps the item and the window shows it live, for an item the window loaded
// and for one it stored itself.
TEST_F(OtherReceiptsRecordTest, ADeletionIsRefusedWhenAnUnshownColumnChangedElsewhere)
{
    struct Case {
        const char* column;
        QVariant value;
        bool changeRowsOnly;
    };
    const Case cases[] = {
        {"BUDGET", QStringLiteral("1052100000"), false},
        {"SRK", 4, false},
        {"UOR", 11, false},
        {"VOR", 5, false},
        {"NR", 2, true},
        {"DAT", QDate(2025, 3, 15), true},
    };
    const QStringList columns{"BUDGET", "SRK", "KVK", "UOR", "VOR", "KFD", "SUTVF"};
    for (const ItemTable& t : kItemTables) {
        for (const Case& c : cases) {
            if (c.changeRowsOnly && !t.changeRows)
                continue;
            for (const bool storedHere : {false, true}) {
                SCOPED_TRACE(std::string(t.name) + ": " + c.column + (storedHere ? ", stored here" : ", loaded"));
                const QString file = QString::fromLatin1(t.file);
                std::unique_ptr<OtherReceiptsEditor> editor = storingWindow(t);
                if (!storedHere)
                    editor = openedWindow(t);
                ASSERT_EQ(editor->rows().rowCount(), 1);
                SqlConnection(demo.path())
                    .execute(QStringLiteral("UPDATE %1 SET %2 = :value").arg(QuotedFileName(file), c.column),
                             {{QStringLiteral("value"), c.value}});
                QStringList compared = columns;
                if (t.changeRows)
                    compared << "NR"
                             << "DAT";
                const QStringList stored = testsupport::tableRows(file, compared);
                ASSERT_EQ(stored.size(), 1);
                sink.shown.clear();
                sink.answers = {Answer::Yes};

                editor->deleteCurrent();
                EXPECT_EQ(sink.takeTexts(), QStringList{"Запис з кодом 25010100 не знайдено в базі; його змінено "
                                                        "або вилучено. Відкрийте вікно ще раз."});
                EXPECT_EQ(testsupport::tableRows(file, compared), stored);
                EXPECT_EQ(state(*editor, 0), int(RowState::Stored));
                EXPECT_EQ(editor->rows().value(0, u"Kvk").toInt(), 230);
            }
        }
    }
}

TEST_F(OtherReceiptsTest, TheEstimatesItemsHaveOneAmountAndNoCertificate)
{
    const OtherReceiptsTable table{YearTableName(YearTableFamily::OtherReceipts, ScheduleKind::Allocations, kToday),
                                   false};
    OtherReceiptsEditor editor(sources(), table, key);
    editor.open();
    ASSERT_TRUE(editor.add());
    ASSERT_TRUE(editor.editCell(0, QStringLiteral("Kr"), QStringLiteral("25010100")));
    EXPECT_FALSE(editor.editCell(0, QStringLiteral("SUTVF"), QStringLiteral("0")));
    EXPECT_EQ(sink.takeTexts(), QStringList{"Відсутня сума доходу!"});
    ASSERT_TRUE(editor.editCell(0, QStringLiteral("SUTVF"), QStringLiteral("700")));
    ASSERT_TRUE(editor.add());
    ASSERT_TRUE(editor.editCell(1, QStringLiteral("Kr"), QStringLiteral("25010200")));
    ASSERT_TRUE(editor.editCell(1, QStringLiteral("SUTVF"), QStringLiteral("300")));
    // Another budget's item under the same codes is not the row's.
    testsupport::addRow(QStringLiteral("Zvdbf_25.dbf"), {{"BUDGET", QStringLiteral("1052100000")},
                                                         {"KVK", 230},
                                                         {"KPOL", 104512},
                                                         {"KPK", 2301040},
                                                         {"KFK", 0},
                                                         {"KEKV", 2210},
                                                         {"SK", 10},
                                                         {"KFD", 25010300},
                                                         {"KFB", 0},
                                                         {"SUTVF", 900.0}});
    const OtherReceiptsEditor::SaveResult result = editor.save(hryvnias("500"));
    ASSERT_TRUE(result.raisedTo);
    EXPECT_EQ(*result.raisedTo, hryvnias("700"));
    EXPECT_EQ(sink.takeTexts(), (QStringList{"Запис внесено в базу інших надходжень ( інші доходи, фінансування )!",
                                             "Запис внесено в базу інших надходжень ( інші доходи, фінансування )!",
                                             "УВАГА!!! Сума інші надходження менша за 700"}));
    EXPECT_EQ(testsupport::tableRows(QStringLiteral("Zvdbf_25.dbf"), {"KFD", "SUTVF", "KPOL", "KVK", "SK"}),
              (QStringList{"KFD=25010100|SUTVF=700.00|KPOL=104512|KVK=230|SK=10",
                           "KFD=25010300|SUTVF=900.00|KPOL=104512|KVK=230|SK=10",
                           "KFD=25010200|SUTVF=300.00|KPOL=104512|KVK=230|SK=10"}));

    // A stored amount is written at once.
    ASSERT_TRUE(editor.editCell(0, QStringLiteral("SUTVF"), QStringLiteral("600")));
    EXPECT_EQ(testsupport::tableRows(QStringLiteral("Zvdbf_25.dbf"), {"SUTVF"}),
              (QStringList{"SUTVF=600.00", "SUTVF=900.00", "SUTVF=300.00"}));
    sink.answers = {Answer::Yes};
    editor.deleteCurrent();
    EXPECT_EQ(sink.questions,
              QStringList{"Ви бажаєте вилучити запис \n з бази інших надходжень ( інші доходи, фінансування ) ?"});
}

TEST_F(OtherReceiptsTest, AStoredItemMayNotTakeTheCodeOfAnotherItemOfItsKind)
{
    const OtherReceiptsTable table{YearTableName(YearTableFamily::OtherReceipts, ScheduleKind::Allocations, kToday),
                                   false};
    OtherReceiptsEditor editor(sources(), table, key);
    editor.open();
    addItem(editor, "25010100", {{"SUTVF", "700"}});
    addItem(editor, "25010200", {{"SUTVF", "300"}});
    editor.save(hryvnias("1000"));
    sink.shown.clear();

    // The second item's code changed to the first one's: refused, nothing written.
    EXPECT_FALSE(editor.editCell(1, QStringLiteral("Kr"), QStringLiteral("25010100")));
    EXPECT_EQ(sink.takeTexts(), QStringList{"Цей код доходів вже внесено в базу інших надходжень!"});
    EXPECT_EQ(editor.rows().value(1, u"Kr").toLongLong(), 25010200);
    EXPECT_EQ(testsupport::tableRows(QStringLiteral("Zvdbf_25.dbf"), {"KFD", "KFB", "SUTVF"}),
              (QStringList{"KFD=25010100|KFB=0|SUTVF=700.00", "KFD=25010200|KFB=0|SUTVF=300.00"}));
    // Its own code typed again is no change.
    EXPECT_TRUE(editor.editCell(1, QStringLiteral("Kr"), QStringLiteral("25010200")));

    // A revenue item and a financing item of one number are two receipts.
    dm().ADOConnection1.execute(
        QStringLiteral("INSERT INTO \"Kldoh.dbf\" (KFK, NAMEP) VALUES (602100, 'Те саме число')"));
    ASSERT_TRUE(editor.setKind(ReceiptKind::Revenue));
    addItem(editor, "602100", {{"SUTVF", "40"}});
    editor.save(hryvnias("1000"));
    ASSERT_TRUE(editor.setKind(ReceiptKind::Financing));
    addItem(editor, "602100", {{"SUTVF", "50"}});
    editor.save(hryvnias("1000"));
    EXPECT_EQ(testsupport::tableRows(QStringLiteral("Zvdbf_25.dbf"), {"KFD", "KFB", "SUTVF"}),
              (QStringList{"KFD=25010100|KFB=0|SUTVF=700.00", "KFD=25010200|KFB=0|SUTVF=300.00",
                           "KFD=602100|KFB=0|SUTVF=40.00", "KFD=0|KFB=602100|SUTVF=50.00"}));
}

TEST_F(OtherReceiptsTest, TheFooterShowsKopecksOnlyWhenTheyAreKeptAndThereAreSome)
{
    struct Case {
        const char* sumK;
        const char* amount;
        const char* footer;
    };
    const Case cases[] = {{"коп.", "1234.5", "1 234.50"}, {"коп.", "1234", "1 234"}, {"грн.", "1234.5", "1 235"}};
    for (const Case& c : cases) {
        WritableProgram().SumK = QString::fromUtf8(c.sumK);
        OtherReceiptsEditor editor(sources(), changes(), key);
        editor.open();
        ASSERT_TRUE(editor.add());
        ASSERT_TRUE(editor.editCell(0, QStringLiteral("Sutvf1"), QString::fromLatin1(c.amount)));
        EXPECT_EQ(editor.footerText(), QString::fromUtf8(c.footer)) << c.sumK << c.amount;
    }
}

}  // namespace
