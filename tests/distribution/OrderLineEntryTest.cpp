// The order line form's logic: the prefill, the field checks, the save check
// and its order, the row a line becomes in Order.dbf, where the departments
// and the programme code of a line come from, the widths of its columns and
// a failed insert.
#include "OrdersFixture.h"

#include "core/values/LetterMaps.h"
#include "support/Today.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "db/MemTable.h"
#include "demodb/DemoCodes.h"
#include "distribution/orders/OrderLineEntry.h"
#include "distribution/orders/OrderRegister.h"

#include <QFile>

namespace {

class OrderLineEntryTest : public OrdersTest {
protected:
    OrderLineEntryTest()
    {
        orders.open();
        orders.startNew(QDate(2009, 3, 5));
        orders.setAccount(sourceAccount());
        orders.accountChanged();
    }

    DistribEntryPickers pickers()
    {
        DistribEntryPickers p;
        const auto record = [this](const char* name) {
            return [this, name](const QString& d) {
                asked << QLatin1String(name) + u' ' + d;
                return choice.isEmpty() ? d : choice;
            };
        };
        p.kekv = record("kekv");
        p.mainUnit = record("mainUnit");
        p.kvkMb = record("kvkMb");
        p.creditAccount = record("creditAccount");
        return p;
    }
    // The line of the department under the account of programme 0611021,
    // ready to save.
    void fillLine(OrderLineEntry& entry)
    {
        DistribEntryFields& f = entry.fields();
        f.kpol = QStringLiteral("20451");
        ASSERT_FALSE(entry.leave(DistribField::Kpol));
        f.mfo = QStringLiteral("614053");
        f.kvk = QStringLiteral("6");
        f.kekv = QStringLiteral("2111");
        ASSERT_FALSE(entry.leave(DistribField::Kekv));
        f.nlsk = managerAccount();
        ASSERT_FALSE(entry.leave(DistribField::Nlsk));
        f.sum = Money::fromKopecks(15000);
    }

    OrderRegister orders{sources, Program().NameTer};
    MemTable& lines = orders.dxMemR_OR;
    QStringList asked;
    QString choice;
};

TEST_F(OrderLineEntryTest, OpensWithTheOrderTheBudgetsManagerAndTheExpenditureBank)
{
    const testsupport::Today today;
    OrderLineEntry entry(orders, lines, pickers());
    entry.open();
    const DistribEntryFields& f = entry.fields();
    EXPECT_EQ(f.nrgl, QStringLiteral("1"));
    EXPECT_EQ(f.dagl, QDate(2009, 3, 5));
    EXPECT_TRUE(today.is(f.operDate));
    EXPECT_EQ(f.account, sourceAccount());
    EXPECT_EQ(f.kvk, QStringLiteral("6"));
    // The budget's own name of its manager.
    EXPECT_EQ(f.kvkName, QStringLiteral("Департамент освіти і науки облдержадміністрації"));
    EXPECT_EQ(f.kpol, QStringLiteral("20451"));
    EXPECT_EQ(f.code, managerCode());
    EXPECT_EQ(f.polut, QStringLiteral("Департамент освіти і науки"));
    EXPECT_EQ(f.mfo, QStringLiteral("614053"));
    EXPECT_EQ(f.bankName, QStringLiteral("Орвента України (видатки)"));
    EXPECT_EQ(entry.vor(), 0);

    // A budget without a name of its manager: the local departmental codes'
    // name; the institution's own when they lack the code.
    const int row = dm().dxMemR_ZPBudg.currentRow();
    dm().dxMemR_ZPBudg.setValue(row, dm().dxMemR_ZPBudg.fieldIndex(u"NaVk"), QString());
    entry.open();
    EXPECT_EQ(entry.fields().kvkName, QStringLiteral("Орган з питань освіти і науки"));
    dm().dxMemR_ZPBudg.setValue(row, dm().dxMemR_ZPBudg.fieldIndex(u"KVK"), 99);
    entry.open();
    EXPECT_EQ(entry.fields().kvkName, Program().NameR);
}

TEST_F(OrderLineEntryTest, EachFieldRefusesWhatItCannotTakeAndKeepsTheFocus)
{
    OrderLineEntry entry(orders, lines, pickers());
    entry.open();
    DistribEntryFields& f = entry.fields();
    struct Case {
        DistribField field;
        QString DistribEntryFields::*member;
        QString typed;
        const char* message;  // empty: accepted
    };
    const Case cases[] = {
        {DistribField::Kpol, &DistribEntryFields::kpol, QStringLiteral("  "), "Відсутній код одержувача(КПОЛ)!"},
        {DistribField::Kpol, &DistribEntryFields::kpol, QStringLiteral("104513"),
         "Код одержувача(КПОЛ) відсутній в довіднику AccDisKr.dbf !"},
        {DistribField::Kpol, &DistribEntryFields::kpol, QStringLiteral("20 451"), ""},
        {DistribField::Kvk, &DistribEntryFields::kvk, QStringLiteral(" "), "Відсутній код відомства(КВК)!"},
        {DistribField::Kvk, &DistribEntryFields::kvk, QStringLiteral("99"),
         "Код відомства(КВК) відсутній в довіднику (Kvk_mb.dbf) !"},
        {DistribField::Kvk, &DistribEntryFields::kvk, QStringLiteral("7"), ""},
        {DistribField::Kekv, &DistribEntryFields::kekv, QString(), "Відсутній КЕКВ!"},
        {DistribField::Kekv, &DistribEntryFields::kekv, QStringLiteral("1234"), "Введений КЕКВ відсутній в довіднику!"},
        {DistribField::Kekv, &DistribEntryFields::kekv, QStringLiteral(" 2240 "), ""},
        {DistribField::Nlsk, &DistribEntryFields::nlsk, QString(), "Відсутній рахунок!"},
        {DistribField::Nlsk, &DistribEntryFields::nlsk, QStringLiteral("35410"), "Не повністю заданий рахунок!"},
        {DistribField::Nlsk, &DistribEntryFields::nlsk, QStringLiteral("35410061102150"), "Помилка значення рахунку!"},
        {DistribField::Code, &DistribEntryFields::code, QString(), "Помилка в ідентифікаційному коді одержувача"},
        {DistribField::Polut, &DistribEntryFields::polut, QStringLiteral(" "), "Відсутня назва одержувача!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " " + c.message);
        f.*c.member = c.typed;
        const auto focus = entry.leave(c.field);
        const QString message = QString::fromUtf8(c.message);
        if (message.isEmpty()) {
            EXPECT_FALSE(focus.has_value());
            EXPECT_TRUE(sink.takeTexts().isEmpty());
        } else {
            EXPECT_EQ(focus, c.field);
            EXPECT_EQ(sink.takeTexts(), QStringList{message});
        }
    }
    EXPECT_EQ(f.kpol, QStringLiteral("20451"));
    EXPECT_EQ(f.kvkName, QStringLiteral("Орган з питань охорони здоров'я"));
    EXPECT_EQ(f.kekvName, FixUkrLetters(MapUkrLettersSimple(QStringLiteral("Оплата послуг (крім комунальних)"))));

    // Without a bank the account is not tested; the picker says so.
    f.mfo = QStringLiteral(" ");
    f.nlsk = QStringLiteral("1");
    EXPECT_FALSE(entry.leave(DistribField::Nlsk));
    entry.pick(DistribField::Nlsk);
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Відсутній код МФО!")});
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(OrderLineEntryTest, TheSaveCheckGathersItsMessagesInOrder)
{
    OrderLineEntry entry(orders, lines, pickers());
    entry.open();
    DistribEntryFields& f = entry.fields();
    for (QString* text : {&f.kfk, &f.kekv, &f.kpol, &f.mfo, &f.nlsk, &f.code, &f.polut})
        text->clear();
    EXPECT_FALSE(entry.save().saved);
    EXPECT_EQ(sink.takeTexts(),
              QStringList{QStringLiteral(
                  "Виявлено помилки:\n\nВідсутній КПК !\nВідсутній КЕКВ!\nВідсутній код одержувача(КПОЛ) !\n"
                  "Відсутній код МФО!\nВідсутній рахунок!\nВідсутній ідентифікаційний код одержувача!\n"
                  "Відсутня назва одержувача!\nВідсутня сума !")});

    // What the columns of Order.dbf cannot hold is refused, naming the field.
    fillLine(entry);
    f.polut = QString(39, u'н');
    f.naz = QString(161, u'п');
    f.code = QStringLiteral("000000000000000");
    EXPECT_FALSE(entry.save().saved);
    EXPECT_EQ(sink.takeTexts(),
              QStringList{QStringLiteral("Виявлено помилки:\n\nПомилка в ідентифікаційному коді одержувача!\n"
                                         "Значення поля \"Код за ЕДРПОУ\" довше за 14 симв.!\n"
                                         "Значення поля \"Назва ГРК\" довше за 38 симв.!\n"
                                         "Значення поля \"Примітка\" довше за 160 симв.!")});
    EXPECT_EQ(lines.rowCount(), 0);

    // Measured as the columns store them: an ellipsis takes three points.
    fillLine(entry);
    f.polut = QString(37, u'н') + QStringLiteral("…");
    f.naz = QString(159, u'п') + QStringLiteral("…");
    EXPECT_FALSE(entry.save().saved);
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Виявлено помилки:\n\n"
                                                           "Значення поля \"Назва ГРК\" довше за 38 симв.!\n"
                                                           "Значення поля \"Примітка\" довше за 160 симв.!")});
    EXPECT_EQ(lines.rowCount(), 0);

    // At the network level 1 a line needs neither a bank nor an account; a
    // negative sum goes, a zero one does not.
    WritableProgram().cxRiv = QStringLiteral("1");
    fillLine(entry);
    f.mfo.clear();
    f.nlsk.clear();
    f.naz.clear();
    f.sum = Money::fromKopecks(0);
    EXPECT_FALSE(entry.save().saved);
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Виявлено помилки:\n\nВідсутня сума !")});
    f.sum = Money::fromKopecks(-2550);
    const DistribSave saved = entry.save();
    EXPECT_TRUE(saved.saved);
    EXPECT_EQ(saved.focus, DistribField::Kpol);
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Запис внесено в базу розпоряджень !")});
    EXPECT_EQ(records({"MFO", "NLSK", "S0"}), QStringList{QStringLiteral(" 0||-25.5")});
}

TEST_F(OrderLineEntryTest, ACodeOrAnAccountWiderThanItsColumnIsRefused)
{
    // A typical programme code of five characters in a budget by function,
    // an account of fifteen: TPKVKMB holds four, NLSK fourteen.
    WritableProgram().VidB = QStringLiteral("ТКВМБ");
    OrderLineEntry entry(orders, lines, pickers());
    entry.open();
    fillLine(entry);
    entry.fields().kfk = QStringLiteral("01010");
    entry.fields().nlsk = managerAccount() + u'1';
    EXPECT_FALSE(entry.save().saved);
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Виявлено помилки:\n\nПомилка значення рахунку!\n"
                                                           "Значення поля \"ТПКВКМБ\" довше за 4 симв.!\n"
                                                           "Значення поля \"№ рахунку в банку\" довше за 14 симв.!")});
    EXPECT_EQ(lines.rowCount(), 0);
    EXPECT_TRUE(records({"NRGL"}).isEmpty());
}

TEST_F(OrderLineEntryTest, ASavedLineIsTheRowOfOrderDbf)
{
    struct Case {
        const char* budget;
        const char* code;    // the line's programme code (cxKfk)
        const char* stored;  // TPKVKMB|KPK
        const char* kokpor;  // the demo budget's network code
    };
    const Case cases[] = {
        {"1051000000", "0813242", "3242|813242", "20451"},
        {"1051000000", "150", "0150|150", "20451"},
        {"1051000000", "611021", "1021|611021", "20451"},
        {"1052100000", "0160", "0160|0", "31208"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        chooseBudget(QLatin1String(c.budget));
        ASSERT_FALSE(orders.linesRefused()) << orders.linesRefused()->toStdString();
        QFile::remove(demo.file(QStringLiteral("Order.dbf")));
        QFile::copy(demo.file(QStringLiteral("Zorder.Dbf")), demo.file(QStringLiteral("Order.dbf")));
        lines.clear();
        OrderLineEntry entry(orders, lines, pickers());
        entry.open();
        fillLine(entry);
        entry.fields().kfk = QLatin1String(c.code);
        entry.fields().nrgl = QStringLiteral(" 012");  // the insert reads it as a number
        entry.fields().naz = QStringLiteral("Аванс за І квартал");
        ASSERT_TRUE(entry.save().saved) << sink.texts().join(u'|').toStdString();
        EXPECT_EQ(records({"TPKVKMB", "KPK"}), QStringList{u' ' + QLatin1String(c.stored)});
        EXPECT_EQ(records({"KVKD",  "NRGL", "DAGL", "DK",   "NLSA", "SK", "BUDGET", "KVK", "UOR",  "VOR",
                           "KOKPO", "KPOL", "MFO",  "NLSK", "KEKV", "S0", "NAZ",    "RIV", "MFOP", "KOKPOR"}),
                  QStringList{
                      QStringLiteral(" 0|12|2009-03-05|10|%1|0|%2|6|10|0|%3|20451|614053|%4|2111|150.0|%5|2|614053|%6")
                          .arg(sourceAccount(), orders.budget(), managerCode(), managerAccount(),
                               MapUkrLettersSimple(QStringLiteral("Аванс за І квартал")), QLatin1String(c.kokpor))});
        EXPECT_EQ(records({"NOB", "POLUT", "NAZB", "NAMER", "FN", "PON", "FB", "POB", "NRA"}),
                  QStringList{u' '
                              + MapUkrLettersSimple(
                                  QStringList{Program().NameK, QStringLiteral("Департамент освіти і науки"),
                                              QStringLiteral("Орвента України (видатки)"), Program().NameR,
                                              Program().Ker, Program().PKer, Program().Buh, Program().PBuh, QString()}
                                      .join(u'|'))});
        // The buffer keeps the line; the form is cleared for the next one.
        EXPECT_EQ(lines.rowCount(), 1);
        EXPECT_TRUE(entry.fields().nlsk.isEmpty());
        EXPECT_TRUE(entry.fields().kfk.isEmpty());
        EXPECT_EQ(entry.fields().kpol, QStringLiteral("20451"));
        sink.takeTexts();
    }
}

TEST_F(OrderLineEntryTest, TheDepartmentsAndTheProgrammeComeFromThisLinesAccount)
{
    OrderLineEntry entry(orders, lines, pickers());
    entry.open();
    DistribEntryFields& f = entry.fields();

    // A school of district 1, its account picked.
    f.kpol = QStringLiteral("204520");
    ASSERT_FALSE(entry.leave(DistribField::Kpol));
    EXPECT_EQ(entry.vor(), 1);
    choice = schoolAccount();
    entry.pick(DistribField::Nlsk);
    ASSERT_FALSE(entry.leave(DistribField::Nlsk));
    EXPECT_EQ(f.kfk, QStringLiteral("0611021"));  // as shown and printed, its departmental code 06 whole
    f.kvk = QStringLiteral("6");
    f.kekv = QStringLiteral("2111");
    f.sum = Money::fromKopecks(100);
    ASSERT_TRUE(entry.save().saved);

    // The next line goes to the department (district 0): nothing of the
    // school's departments stays.
    f.kpol = QStringLiteral("20451");
    ASSERT_FALSE(entry.leave(DistribField::Kpol));
    EXPECT_EQ(entry.vor(), 0);
    // Its second account, typed while the school's account is the current
    // recipient account: the programme is that of the account typed.
    f.nlsk = classicAccount(QStringLiteral("614053"), QStringLiteral("35410061101051"));
    ASSERT_FALSE(entry.leave(DistribField::Nlsk));
    EXPECT_EQ(f.kfk, QStringLiteral("0611010"));
    f.kekv = QStringLiteral("2111");
    f.sum = Money::fromKopecks(200);
    ASSERT_TRUE(entry.save().saved);

    // An account the recipient does not have brings no programme code.
    f.nlsk = schoolAccount();
    ASSERT_FALSE(entry.leave(DistribField::Nlsk));
    EXPECT_TRUE(f.kfk.isEmpty());
    EXPECT_EQ(records({"KPOL", "UOR", "VOR", "KPK"}), (QStringList{" 204520|10|1|611021", " 20451|10|0|611010"}));
}

TEST_F(OrderLineEntryTest, AFailedInsertLeavesNoLineInTheBufferAndKeepsTheFields)
{
    OrderLineEntry entry(orders, lines, pickers());
    entry.open();
    fillLine(entry);
    const QString order = demo.file(QStringLiteral("Order.dbf"));
    const QByteArray before = testsupport::readFile(order);
    ASSERT_TRUE(QFile::setPermissions(order, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    dm().ADOConnection2.reconnect();
    EXPECT_FALSE(entry.save().saved);
    EXPECT_EQ(sink.takeTexts().size(), 1);
    EXPECT_EQ(lines.rowCount(), 0);
    EXPECT_EQ(testsupport::readFile(order), before);
    EXPECT_EQ(entry.fields().nlsk, managerAccount());

    ASSERT_TRUE(QFile::setPermissions(order, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    dm().ADOConnection2.reconnect();
    EXPECT_TRUE(entry.save().saved);
    EXPECT_EQ(lines.rowCount(), 1);
}

}  // namespace

TEST_F(OrderLineEntryTest, ADamagedRecipientBookIsNamedOnEveryRoadThatReadsIt)
{
    OrderLineEntry entry(orders, lines, pickers());
    entry.open();
    sink.takeTexts();
    // The header counts records the file does not hold.
    const QString book = demo.ndi(QStringLiteral("AccDisKr.dbf"));
    QByteArray damaged = testsupport::readFile(book);
    damaged[4] = char(0x7f);
    testsupport::writeFile(book, damaged);
    const QString found = QStringLiteral("\nФайл ") + book + QStringLiteral(" пошкоджено: ");

    const struct {
        const char* road;
        std::function<void()> start;
        QString words;
    } roads[] = {
        {"the register's account chosen", [&] { orders.accountChanged(); },
         QStringLiteral("Файл AccDisKr.dbf не знайдено!\nПеревірте його існування в папці ...\\NDI")},
        {"the line's recipient picked", [&] { entry.pick(DistribField::Kpol); },
         QStringLiteral("Неможливо загрузити файл \nпомилкова структура")},
        {"the line's credit account picked", [&] { entry.pick(DistribField::Nlsk); },
         QStringLiteral("Неможливо загрузити файл \nпомилкова структура")},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        r.start();
        const QStringList shown = sink.takeTexts();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown.contains(r.words + found + QStringLiteral("кількість записів 127 більша, ніж уміщує файл")))
            << shown.join(u'|').toStdString();
    }
    EXPECT_EQ(testsupport::readFile(book), damaged);
}
