// The orders register's logic: opening, the number rule, new orders, the
// load and its header, the date, marks, deletion by record and key, the
// source account, the territory and the budget whose network code does not
// fit the lines.
#include "OrdersFixture.h"

#include "core/settings/ProgramValues.h"
#include "datamodule/Tdm.h"
#include "db/MemTable.h"
#include "distribution/orders/OrderRegister.h"

#include <QDir>

namespace {

class OrderRegisterTest : public OrdersTest {
protected:
    OrderRegister orders{sources, Program().NameTer};
    MemTable& lines = orders.dxMemR_OR;
};

TEST_F(OrderRegisterTest, NewProposesTheLargestNumberPlusOne)
{
    struct Case {
        const char* name;
        QStringList numbers;  // the lines' numbers in file order
        QString lastLine;     // what opening shows
        QString proposed;
    };
    const Case cases[] = {
        {"an empty table", {}, QString(), QStringLiteral("1")},
        // The last physical line belongs to order 3, which New would propose
        // again as 4 if it took the last line's number.
        {"the last line in an earlier order", {"3", "5", "3"}, QStringLiteral("3"), QStringLiteral("6")},
        {"text that is no number", {"2", "A7", "10"}, QStringLiteral("10"), QStringLiteral("11")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(demo.file(QStringLiteral("Order.dbf")));
        QFile::copy(demo.file(QStringLiteral("Zorder.Dbf")), demo.file(QStringLiteral("Order.dbf")));
        for (const QString& number : c.numbers)
            addLine({{QStringLiteral("NRGL"), number}});
        OrderRegister reg(sources, Program().NameTer);
        MemTable& lines = reg.dxMemR_OR;
        reg.open();
        EXPECT_EQ(reg.numberText(), c.lastLine);
        EXPECT_EQ(reg.date().isValid(), !c.numbers.isEmpty());
        EXPECT_FALSE(reg.headerEditable());

        reg.startNew(QDate(2025, 4, 1));
        EXPECT_EQ(reg.numberText(), c.proposed);
        EXPECT_EQ(reg.date(), QDate(2025, 4, 1));
        EXPECT_TRUE(reg.headerEditable());
        EXPECT_EQ(reg.budget(), QStringLiteral("1051000000"));
        EXPECT_EQ(lines.rowCount(), 0);
        reg.close();
    }
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join(u'|').toStdString();
}

TEST_F(OrderRegisterTest, TheNumberListHoldsEveryNumberAndDateInOrderOfNumber)
{
    addLine({{QStringLiteral("NRGL"), QStringLiteral("12")}});
    addLine({{QStringLiteral("NRGL"), QStringLiteral("3")}});
    addLine({{QStringLiteral("NRGL"), QStringLiteral("3")}, {QStringLiteral("DAGL"), QDate(2009, 3, 6)}});
    orders.open();
    QStringList entries;
    for (const auto& n : orders.numbers())
        entries << n.number + u' ' + n.date.toString(Qt::ISODate);
    EXPECT_EQ(entries, (QStringList{"3 2009-03-05", "3 2009-03-06", "12 2009-03-05"}));

    // Choosing the second entry of number 3 takes its own date.
    orders.numberChosen(1);
    EXPECT_EQ(orders.numberText(), QStringLiteral("3"));
    EXPECT_EQ(orders.date(), QDate(2009, 3, 6));
    EXPECT_EQ(orders.rememberedDate(), QDate(2009, 3, 6));
}

TEST_F(OrderRegisterTest, ATypedNumberIsReadAsAWholeNumberEverywhere)
{
    addLine({{QStringLiteral("NRGL"), QStringLiteral("12")}, {QStringLiteral("KEKV"), 2111}});
    addLine({{QStringLiteral("NRGL"), QStringLiteral("12")}, {QStringLiteral("KEKV"), 2120}});
    addLine({{QStringLiteral("NRGL"), QStringLiteral("1")}, {QStringLiteral("KEKV"), 2240}});
    orders.open();

    // " 012" loads order 12, and the date typed then goes onto its lines only.
    orders.setNumberText(QStringLiteral(" 012"));
    ASSERT_TRUE(orders.load());
    EXPECT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(orders.account(), sourceAccount());
    EXPECT_EQ(orders.budget(), QStringLiteral("1051000000"));
    EXPECT_EQ(orders.territory(), Program().NameTer);
    orders.setDate(QDate(2009, 4, 1));
    orders.dateLeft();
    EXPECT_EQ(records({"NRGL", "KEKV", "DAGL"}),
              (QStringList{" 12|2111|2009-04-01", " 12|2120|2009-04-01", " 1|2240|2009-03-05"}));
    // The loaded lines carry the date now stored, for the order file.
    EXPECT_EQ(lines.value(0, u"DAGL").toDate(), QDate(2009, 4, 1));

    // " 012" deletes in order 12 too (the line is named by its record).
    lines.setCurrentRow(1);
    sink.answers = {Answer::Yes};
    orders.deleteCurrent();
    EXPECT_EQ(records({"NRGL", "KEKV"}), (QStringList{" 12|2111", "*12|2120", " 1|2240"}));
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join(u'|').toStdString();

    // Text that is no order number is refused, and nothing is read or written.
    for (const char* typed : {"12a", "100000", "-3"}) {
        SCOPED_TRACE(typed);
        orders.setNumberText(QString::fromLatin1(typed));
        EXPECT_FALSE(orders.load());
        EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Номер розпорядження \"%1\" невірний: потрібне ціле "
                                                               "число від 0 до 99999 !")
                                                    .arg(QLatin1String(typed))});
        EXPECT_EQ(lines.rowCount(), 2);
        orders.setDate(QDate(2009, 5, 1));
        orders.dateLeft();
        EXPECT_EQ(orders.date(), QDate(2009, 4, 1));
        sink.takeTexts();
        EXPECT_FALSE(orders.prepareNewLine());
        sink.takeTexts();
    }
    orders.setNumberText(QStringLiteral("  "));
    EXPECT_FALSE(orders.load());
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Потрібно задати номер розпорядження !")});
}

TEST_F(OrderRegisterTest, MarksLiveInTheBufferAndOnlyAnUnmarkedLineIsDeleted)
{
    // Two lines with one key (number, code, KEKV, programme): each is its
    // own record.
    addLine();
    addLine({{QStringLiteral("S0"), 200.0}});
    addLine({{QStringLiteral("KEKV"), 2120}});
    orders.open();
    orders.setNumberText(QStringLiteral("3"));
    ASSERT_TRUE(orders.load());

    lines.setCurrentRow(2);
    orders.toggleMark();
    sink.answers = {Answer::Yes};
    orders.deleteCurrent();  // marked: nothing happens, nothing is asked
    EXPECT_TRUE(sink.questions.isEmpty());

    lines.setCurrentRow(1);
    sink.answers = {Answer::No};
    orders.deleteCurrent();
    EXPECT_EQ(sink.questions, QStringList{QStringLiteral("Ви бажаєте вилучити запис\n з бази розпоряджень ?")});
    EXPECT_EQ(lines.value(1, u"KVKD").toInt(), 0);
    sink.answers = {Answer::Yes};
    orders.deleteCurrent();
    EXPECT_EQ(lines.value(1, u"KVKD").toInt(), 3);
    EXPECT_EQ(records({"KVKD", "S0"}), (QStringList{" 0|100.0", "*3|200.0", " 0|100.0"}));

    // Marking all skips the deleted line; the table never holds a mark.
    orders.markAll();
    QStringList marks;
    for (int row = 0; row < lines.rowCount(); ++row)
        marks << lines.value(row, u"KVKD").toString();
    EXPECT_EQ(marks, (QStringList{"4", "3", "4"}));
    orders.unmarkAll();
    EXPECT_EQ(lines.value(0, u"KVKD").toInt(), 0);
    EXPECT_EQ(records({"KVKD"}), (QStringList{" 0", "*3", " 0"}));
}

TEST_F(OrderRegisterTest, ADeletionThatCannotReachItsLineNamesItAndAsksForALoad)
{
    addLine();
    addLine({{QStringLiteral("KEKV"), 2120}});
    orders.open();
    orders.setNumberText(QStringLiteral("3"));
    ASSERT_TRUE(orders.load());
    // The second line was changed behind the register's back.
    dm().ADOConnection2.execute(QStringLiteral("UPDATE \"Order.dbf\" SET KEKV = 2210 WHERE rowid = 1"));
    lines.setCurrentRow(1);
    ASSERT_EQ(lines.value(1, u"KEKV").toInt(), 2120);
    sink.answers = {Answer::Yes};
    orders.deleteCurrent();
    EXPECT_EQ(sink.takeTexts(),
              QStringList{
                  QStringLiteral("Запис №2 (КЕКВ 2120, одержувач ") + managerCode()
                  + QStringLiteral(") не знайдено в базі розпоряджень.\n"
                                   "Його змінено або вилучено після завантаження; завантажте розпорядження ще раз.")});
    EXPECT_EQ(lines.value(1, u"KVKD").toInt(), 0);
    EXPECT_EQ(records({"KVKD", "KEKV"}), (QStringList{" 0|2111", " 0|2210"}));
}

TEST_F(OrderRegisterTest, TheSourceAccountLoadsTheRecipientsAndTheDepartmentalCodes)
{
    orders.open();
    // Only the accounts of orders are sources.
    EXPECT_EQ(dm().dxMemAccD.rowCount(), 2);
    orders.startNew(QDate::currentDate());
    orders.setAccount(sourceAccount());
    orders.accountChanged();
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(orders.fundText(), QStringLiteral("0"));
    // The four kinds of recipient accounts (353, 354, 31, 32), any programme,
    // and the city council's account of the budget kept by function code.
    EXPECT_EQ(dm().dxMemAccKr.rowCount(), 5);
    EXPECT_GE(dm().dxMemAccKr.find({QStringLiteral("Account")}, {managerAccount()}), 0);
    EXPECT_EQ(dm().dxMemKvkMB.rowCount(), 5);

    orders.setAccount(QStringLiteral("31420000000000"));
    orders.accountChanged();
    EXPECT_EQ(sink.takeTexts(),
              QStringList{QStringLiteral("Рахунок не внесено в довідник рахунків для розпорядження!")});
    EXPECT_EQ(dm().dxMemAccKr.rowCount(), 5);  // loaded all the same

    // Adding lines needs an account.
    orders.setAccount(QStringLiteral(" "));
    EXPECT_FALSE(orders.prepareNewLine());
    EXPECT_EQ(sink.takeTexts(),
              QStringList{QStringLiteral("Не вказано рахунок, з якого здійснюється розпорядження !")});
    orders.setAccount(sourceAccount());
    EXPECT_TRUE(orders.prepareNewLine());
}

TEST_F(OrderRegisterTest, TheTerritoryLeftIsOfferedByNewAndLoad)
{
    addLine({{QStringLiteral("NRGL"), QStringLiteral("12")}});
    orders.open();
    orders.startNew(QDate::currentDate());
    EXPECT_EQ(orders.territory(), QStringLiteral("Київська область"));
    orders.setTerritory(QStringLiteral("м. Фастів"));
    orders.territoryLeft();
    // The settings are the window's to write.
    EXPECT_EQ(Program().NameTer, QStringLiteral("Київська область"));

    orders.setTerritory(QStringLiteral("typed, never left"));
    orders.startNew(QDate::currentDate());
    EXPECT_EQ(orders.territory(), QStringLiteral("м. Фастів"));
    orders.setTerritory(QStringLiteral("typed, never left"));
    orders.setNumberText(QStringLiteral("12"));
    ASSERT_TRUE(orders.load());
    EXPECT_EQ(orders.territory(), QStringLiteral("м. Фастів"));
}

TEST_F(OrderRegisterTest, ABudgetWhoseNetworkCodeDoesNotFitTheLinesRefusesThem)
{
    // The state budget's network code 104512 has six digits; KOKPOR holds five.
    chooseBudget(QStringLiteral("9900000000"));
    orders.open();
    const QString refusal = QStringLiteral(
        "Код розпорядника (КПОЛ) 104512 обраного бюджету не вміщується в поле KOKPOR файлу Order.dbf (не більше 5 "
        "цифр)!\nДодавати записи до розпоряджень неможливо: виправте код в довіднику бюджетів.");
    EXPECT_EQ(sink.takeTexts(), QStringList{refusal});
    orders.startNew(QDate::currentDate());
    EXPECT_EQ(sink.takeTexts(), QStringList{refusal});
    orders.setAccount(sourceAccount());
    EXPECT_FALSE(orders.prepareNewLine());
    EXPECT_EQ(sink.takeTexts(), QStringList{refusal});

    // Another budget, then New: lines can be added again.
    chooseBudget(QStringLiteral("1051000000"));
    orders.startNew(QDate::currentDate());
    EXPECT_TRUE(sink.takeTexts().isEmpty());
    orders.setAccount(sourceAccount());
    EXPECT_TRUE(orders.prepareNewLine());
}

}  // namespace
