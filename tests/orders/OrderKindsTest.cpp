// The three other kinds of payment order: the inter-budget transfer, the
// cash withdrawal in its own number series, and the order on other clients'
// accounts, each from its fields to PM.dbf.
#include "OrdersFixture.h"

#include "core/values/LetterMaps.h"
#include "core/settings/ProgramValues.h"
#include "datamodule/Tdm.h"
#include "documents/orders/CashOrderEntry.h"
#include "documents/orders/ExpenditureOrderEntry.h"
#include "documents/orders/OtherOrderEntry.h"
#include "documents/orders/TransferOrderEntry.h"

#include <QFile>

#include <functional>
#include <memory>

using testsupport::hryvnias;

namespace {

using OrderKinds = OrdersTest;

// Order numbers are kept as text of ten characters, right-aligned with blanks: 1 becomes nine
// blanks and a 1. Numbers compared with the table or with the register's next number need this
// form.
QString storedNumber(int number)
{
    return QString::number(number).rightJustified(10, QLatin1Char(' '));
}

// ---- Inter-budget transfers ------------------------------------------------------

TEST_F(OrderKinds, TransferStoresOneCodeAndNoCommitment)
{
    // The two accounts differ in what a change writes. For the first the commitment columns stay
    // empty, for the second both of them get the text mt.
    struct Case {
        QString account;
        const char* afterChange;  // NDOC and NDOCU once the order was changed
    };
    const Case cases[] = {{account(), ""}, {iban("614053", "0344420611010000021"), "mt"}};
    // The cases share one table, so every look into it is narrowed to the case's account. Both
    // orders get number 1, which shows that the numbers are counted per account.
    for (const Case& c : cases) {
        documents.setAccount(c.account);
        prepareNew(DocumentKind::TransferOrder);
        {
            // The adding dialog lives in a block of its own, so that it is gone before the same
            // order is opened for a change.
            TransferOrderEntry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
            entry.open(EditMode::Add, today.before());
            PaymentOrderFields& f = entry.fields();
            OrdersTest::typePayee(entry);
            f.kekv[0] = QStringLiteral("2620");
            EXPECT_FALSE(entry.kekvLeft(0));
            f.sums[0] = hryvnias("1200.00");
            // The sum has to be left before the purpose is built and the order saved, since that
            // is what carries it into the total.
            EXPECT_FALSE(entry.sumLeft(0));
            entry.sbCreate1Click();
            // The purpose begins with the programme code, and seven zeros stand in when the
            // account has none.
            const QString head = f.kpk.isEmpty() ? QStringLiteral("0000000") : f.kpk;
            // The tax is taken out of a sum that includes it: 1200.00 times 20/120 is 200.00. It
            // is written with a comma here.
            EXPECT_EQ(f.notes, QStringLiteral("%1;2620;;в т.ч.ПДВ-200,00").arg(head));
            const OrderSaveResult result = entry.save();
            ASSERT_TRUE(result.stored) << takeMessages().join(u'\n').toStdString();
            // After a stored order the dialog is ready for another: the number has moved on and
            // the code, sum and account are empty. The fields can therefore not be used to check
            // what was saved; the table is read for that.
            EXPECT_EQ(f.number, QStringLiteral("2"));
            EXPECT_TRUE(f.kekv[0].isEmpty() && f.sums[0].isZero() && f.bAccount.isEmpty());
        }
        const QString where = QStringLiteral("NLSA = '%1'").arg(c.account);
        const QStringList fields{"ND", "VZK", "S", "KEKV", "S1", "KEKV1", "S2", "NDOC", "NDOCU", "DATEDOC", "DATEDOCU"};
        const QStringList stored = rowsOf(QStringLiteral("PM.dbf"), fields, where);
        // The expected row is built from a day that the helper supplies, because the stored dates
        // follow the clock. Both document dates hold that day, although a transfer has no
        // commitment number.
        EXPECT_EQ(stored, today.expected(stored, [](const QDate& day) {
            return QStringList{
                QStringLiteral("ND=         1|VZK=5|S=1200.00|KEKV=2620|S1=1200.00|KEKV1=0|S2=0.00|NDOC=|"
                               "NDOCU=|DATEDOC=%1|DATEDOCU=%1")
                    .arg(day.toString(Qt::ISODate))};
        }));

        // No load comes in between: after the save the buffer stands on the stored order, and the
        // change opens on it.
        TransferOrderEntry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
        entry.open(EditMode::Change, today.before());
        EXPECT_EQ(entry.fields().sums[0], hryvnias("1200.00"));
        const OrderSaveResult result = entry.save();
        // Saving a change also tells the window to close, since there is no next order to go on
        // with.
        EXPECT_TRUE(result.stored && result.closes);
        EXPECT_EQ(rowsOf(QStringLiteral("PM.dbf"), {"NDOC", "NDOCU"}, where),
                  QStringList{QStringLiteral("NDOC=%1|NDOCU=%1").arg(QLatin1String(c.afterChange))});
    }
    // The state programme's functional code goes with a transfer.
    EXPECT_EQ(rowsOf(QStringLiteral("PM.dbf"), {"KVK", "KPK", "KFK"}, QStringLiteral("NLSA = '%1'").arg(account())),
              QStringList{"KVK=230|KPK=2301010|KFK=763"});
}

// A transfer has one code and one sum, and its checks differ from those of the expenditure order.
TEST_F(OrderKinds, TransferChecksItsOneCodeAndSum)
{
    prepareNew(DocumentKind::TransferOrder);
    TransferOrderEntry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    entry.open(EditMode::Add, today.before());
    PaymentOrderFields& f = entry.fields();
    // The expenditure order accepts 0 in its first code as no code at all; a transfer has to name
    // one, so the same value is refused.
    f.kekv[0] = QStringLiteral("0");
    EXPECT_EQ(entry.kekvLeft(0), OrderField::Kekv1);
    EXPECT_EQ(entry.sumLeft(0), OrderField::Sum1);
    EXPECT_EQ(takeMessages(),
              (QStringList{QStringLiteral("Невірний код КЕКВ"), QStringLiteral("Відсутня сума по КЕКВ!")}));

    OrdersTest::typePayee(entry);
    f.kekv[0] = QStringLiteral("2240");
    f.notes = QStringLiteral("трансферт");
    // The payee, the code and the purpose are filled in and the sum is still zero, so the refusal
    // can only be about the sum.
    EXPECT_FALSE(entry.save().stored);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Не вірно вказано суму документа.")});
    // No commitment and no balance, whatever the code and fund; the code is
    // asked for in the purpose.
    f.sums[0] = hryvnias("10.00");
    // The purpose does not mention 2240, so the user is asked whether to correct it. No means
    // leaving it as it is, and the order is stored; the question is a warning and not a refusal.
    sink.answers = {Answer::No};
    EXPECT_TRUE(entry.save().stored);
    EXPECT_EQ(sink.questions, QStringList{QStringLiteral("В призначенні платежу помилкове або відсутнє значення КЕКВ: "
                                                         "\n     2240 \nВи бажаєте виправити його?")});
}

// The counterpart of the expenditure order's test, where the same loss is repaired in silence.
TEST_F(OrderKinds, TransferDoesNotRestoreAMissingPayeeBook)
{
    ASSERT_TRUE(QFile::remove(demo.ndi(QStringLiteral("Otrim.dbf"))));
    prepareNew(DocumentKind::TransferOrder);
    TransferOrderEntry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    entry.open(EditMode::Add, today.before());
    entry.fields().bMFO = QString();
    // The message is all there is: the focus stays empty, so the user may go on without the book.
    EXPECT_FALSE(entry.bankLeft());
    EXPECT_EQ(takeMessages(),
              QStringList{QStringLiteral("Файл Otrim.dbf не знайдено!\nПеревірте його існування в папці ...\\NDI")});
}

TEST_F(OrderKinds, ADamagedPayeeBookIsNamedWhereTheBankIsLeft)
{
    // The header counts records the file does not hold.
    const QString book = demo.ndi(QStringLiteral("Otrim.dbf"));
    QByteArray damaged = testsupport::readFile(book);
    // Byte 4 of a DBF header is the lowest byte of the record count. Setting it to 127 makes the
    // header promise more records than the file has, and the message below names that same 127.
    damaged[4] = char(0x7f);
    testsupport::writeFile(book, damaged);
    prepareNew(DocumentKind::TransferOrder);
    TransferOrderEntry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    entry.open(EditMode::Add, today.before());
    // Messages that the opening may have left are thrown away, so that the comparison below sees
    // those of the bank field alone.
    takeMessages();
    entry.fields().bMFO = QString();
    EXPECT_FALSE(entry.bankLeft());
    // The usual message about the book comes first, and the reason found while reading the file is
    // added as a further line with the path.
    EXPECT_EQ(takeMessages(),
              QStringList{
                  QStringLiteral("Файл Otrim.dbf не знайдено!\nПеревірте його існування в папці ...\\NDI\nФайл ") + book
                  + QStringLiteral(" пошкоджено: кількість записів 127 більша, ніж уміщує файл")});
    // The damaged book must stay byte for byte as it was. Writing a new one over it would destroy
    // the records that can still be saved.
    EXPECT_EQ(testsupport::readFile(book), damaged);
}

// ---- Cash withdrawal ---------------------------------------------------------------

class CashOrder : public OrdersTest {
protected:
    // An account of the servicing body in its bank, of the kinds its cash
    // commitments carry.
    static QString cashAccount() { return iban("614053", "0213512000010000100"); }

    // Adds a commitment whose payee is the servicing body itself. Its code, account and name come
    // from the settings, and these are what sets it apart from another payee's commitment in the
    // cash order's list.
    void addCashCommitment(const QString& ndocF, double sum)
    {
        addFinCommitment(
            ndocF, 2240, sum,
            {{"EDRPOUK", Program().EdrpouK}, {"MFOK", 614053}, {"NLSK", cashAccount()}, {"POLUT", Program().NameK}});
    }
};

// A cash order is followed from its number to the stored row and on to the next numbers, including
// what the payee book learns on the way.
TEST_F(CashOrder, TheFirstCashOrderOfAnAccountIsNumberOne)
{
    // Expenditure orders of last year: their numbers are free this year.
    for (int n = 1; n <= 3; ++n)
        addOrder(QString::number(n), 6, {{"DA", QDate::currentDate().addYears(-1)}});
    addCashCommitment(QStringLiteral("К-1"), 5000.00);
    addFinCommitment(QStringLiteral("Ф-1"), 2240, 1000.00);  // another payee's: not offered
    prepareNew(DocumentKind::CashOrder);
    // The three orders added above belong to another series and to last year, so the cash series
    // begins at 1.
    EXPECT_EQ(documents.newOrderNumber(), storedNumber(1));

    CashOrderEntry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    entry.open(EditMode::Add, today.before());
    PaymentOrderFields& f = entry.fields();
    EXPECT_EQ(f.number, QStringLiteral("1"));
    // The payee of a cash withdrawal is the servicing body, so opening fills the code, name and
    // bank from the settings and nothing has to be typed.
    EXPECT_EQ(f.bCode, Program().EdrpouK);
    EXPECT_EQ(f.bName, Program().NameK);
    EXPECT_EQ(f.bMFO, Program().MFOA);
    EXPECT_EQ(f.bpMFO, Program().NameA);

    QStringList offered;
    // This picker does not move the current row before reading the number, so it takes the row on
    // which the list is opened.
    entry.pickCommitment([&offered](const QString&, MemTable& choices) {
        for (int r = 0; r < choices.rowCount(); ++r)
            offered << choices.value(r, u"NdocF").toString();
        return choices.fieldValue(u"NdocF").toString();
    });
    // The commitment Ф-1 belongs to the same payer account but to another payee, and has to be
    // missing here.
    EXPECT_EQ(offered, QStringList{QStringLiteral("К-1")});
    EXPECT_EQ(f.bAccount, cashAccount());
    EXPECT_EQ(f.bMFO, QStringLiteral("0"));  // an IBAN carries its bank
    EXPECT_EQ(f.nDoc, QStringLiteral("К-1"));
    // Nothing has been paid on the commitment yet, so the whole 5000.00 is proposed; it is lowered
    // to 300.00 further down.
    EXPECT_EQ(f.amount, hryvnias("5000.00"));
    EXPECT_EQ(f.bName, Program().NameK);

    // The account joins the payee book once, with the servicing body.
    EXPECT_FALSE(entry.accountLeft());
    // The second leave is there to show that an account already in the book is not added again:
    // the rows compared below must be exactly one.
    EXPECT_FALSE(entry.accountLeft());
    EXPECT_EQ(
        rowsOf(QStringLiteral("Otrim.dbf"), {"MFOP", "KOKPO", "POLUT"},
               QStringLiteral("SCEP = '%1'").arg(cashAccount()), true),
        QStringList{
            QStringLiteral("MFOP=0|KOKPO=%1|POLUT=%2").arg(Program().EdrpouK, MapUkrLettersSimple(Program().NameK))});

    f.sums[0] = hryvnias("300.00");
    // The smaller sum replaces the proposed one, and the total follows once the field is left.
    entry.sumLeft(0);
    entry.sbCreate2Click();
    EXPECT_EQ(f.notes, QStringLiteral("2301010;2240;;#без ПДВ"));
    const OrderSaveResult result = entry.save();
    ASSERT_TRUE(result.stored) << takeMessages().join(u'\n').toStdString();
    // The purpose names 2240, the code of the order, so the save has nothing to ask.
    EXPECT_EQ(sink.questions, QStringList());
    EXPECT_EQ(f.number, QStringLiteral("2"));
    // The payee stays for the next order, as the book keeps it.
    EXPECT_EQ(f.bName, MapUkrLettersSimple(Program().NameK));
    EXPECT_TRUE(f.bAccount.isEmpty());

    // The bank code is stored as 0 because the account carries the bank, yet the bank's name is
    // stored all the same. The filter on the kind keeps last year's three orders out.
    EXPECT_EQ(rowsOf(QStringLiteral("PM.dbf"),
                     {"ND", "VZK", "S", "S1", "KEKV", "MFO", "NLSK", "KOKPO", "POLUT", "NAZB", "KVK", "KPK", "KFK",
                      "NDOC", "NDOCU", "PRM1"},
                     QStringLiteral("VZK = 7")),
              QStringList{QStringLiteral("ND=         1|VZK=7|S=300.00|S1=300.00|KEKV=2240|MFO=0|NLSK=%1|KOKPO=%2|"
                                         "POLUT=%3|NAZB=%4|KVK=230|KPK=2301010|KFK=763|NDOC=К-1|NDOCU=Д-К-1|PRM1=")
                              .arg(cashAccount(), Program().EdrpouK, MapUkrLettersSimple(Program().NameK),
                                   MapUkrLettersSimple(Program().NameA))});
    prepareNew(DocumentKind::CashOrder);
    // The cash series moves on to 2 after the one stored order.
    EXPECT_EQ(documents.newOrderNumber(), storedNumber(2));
    prepareNew(DocumentKind::ExpenditureOrder);
    // The expenditure series goes on from last year's 3 to 4. The cash order stored just now has
    // no part in it.
    EXPECT_EQ(documents.newOrderNumber(), storedNumber(4));
}

// The saves go from one refusal to the next, with the cause of the former one put right in
// between, which also shows the order in which the checks run.
TEST_F(CashOrder, EveryCashOrderSettlesACommitment)
{
    addOrder(QStringLiteral("1"), 6);
    prepareNew(DocumentKind::CashOrder);
    CashOrderEntry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    entry.open(EditMode::Add, today.before());
    PaymentOrderFields& f = entry.fields();
    // The first code has no exemption: empty is refused, and so is a repeat.
    EXPECT_EQ(entry.kekvLeft(0), OrderField::Kekv1);
    // One leave of the empty field gives both messages. The other code fields are empty too, and
    // here an empty first code is compared with them like any other value.
    EXPECT_EQ(takeMessages(), (QStringList{QStringLiteral("Невірний код КЕКВ"),
                                           QStringLiteral("Забороняється повторно вводити КЕКВ!")}));

    f.bAccount = cashAccount();
    f.kekv[0] = QStringLiteral("2620");
    f.sums[0] = hryvnias("10.00");
    entry.sumLeft(0);
    f.notes = QStringLiteral("2620");
    // The number 1 is already taken as well, but the message is about the commitment, so the
    // commitment number is tested before the order's number.
    EXPECT_FALSE(entry.save().stored);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Не вказано номер фінансового зобов\"язання.")});

    // A number an expenditure order of the year carries is refused here too.
    f.nDoc = QStringLiteral("К-9");
    // With a commitment number given, the check reaches the order number. It is compared across
    // the two kinds: the order that holds number 1 is an expenditure order.
    EXPECT_EQ(entry.save().focus, OrderField::Number);
    EXPECT_EQ(takeMessages(),
              QStringList{
                  QStringLiteral("Документ за №1, рахунок %1 раніше введено в базу документів!").arg(account())});
    // 2620 is held to the commitment's balance as well.
    f.number = QStringLiteral("7");
    // Number 7 is free, so the save gets as far as the balance. No commitment К-9 was added, so
    // its balance is 0.00 and the 10.00 asked for is too much.
    EXPECT_FALSE(entry.save().stored);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("УВАГА! Залишок коштiв фінзобов\"язання док.№ К-9 складає:\n"
                                                         "    КЕКВ 2620:  0.00 грн.")});
}

// The text in PRM1 has no field in the cash order dialog's test, so it has to come through a
// change by way of the entry.
TEST_F(CashOrder, AChangedCashOrderKeepsItsPassThroughText)
{
    // The commitment of 500.00 is partly used by the very order that is changed below, with its
    // 100.00.
    addCashCommitment(QStringLiteral("К-1"), 500.00);
    addOrder(QStringLiteral("4"), 7,
             {{"KEKV", 2240},
              {"S", 100.0},
              {"S1", 100.0},
              {"NDOC", "К-1"},
              {"NLSK", cashAccount()},
              {"MFO", 0},
              {"KOKPO", Program().EdrpouK},
              {"POLUT", "ГУ"},
              {"NAZ", "2240 готівка"},
              {"KPK", 2301010},
              {"KVK", 230},
              {"KPOL", 104512},
              {"PRM1", "Фастів"}});
    // The period is widened to the year and the register loaded before the change, since
    // prepareChange works on the order the register stands on. Its answer names the dialog that
    // fits the order's kind.
    documents.period().setKind(PeriodKind::Year);
    ASSERT_TRUE(documents.load());
    documents.setActiveTab(DocumentTable::PaymentOrders);
    ASSERT_EQ(documents.prepareChange(), RegisterDialog::PayCash);
    CashOrderEntry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    entry.open(EditMode::Change, today.before());
    // The legal commitment is the order's own; a null date becomes today.
    EXPECT_TRUE(today.is(entry.legalCommitmentDate()));
    entry.fields().sums[0] = hryvnias("500.00");
    // Counting the order's own 100.00 as paid would leave 400.00, and 500.00 would be refused. The
    // save goes through because a changed order's former sum is not held against it.
    entry.sumLeft(0);
    EXPECT_TRUE(entry.save().closes);
    const QStringList stored = rowsOf(QStringLiteral("PM.dbf"), {"ND", "S", "PRM1", "DATEDOCU"});
    // The text was put into the table as typed and comes out with its letters mapped, as the save
    // writes the column again along with the others.
    EXPECT_EQ(stored, today.expected(stored, [](const QDate& day) {
        return QStringList{QStringLiteral("ND=         4|S=500.00|PRM1=%1|DATEDOCU=%2")
                               .arg(MapUkrLettersSimple(QStringLiteral("Фастів")), day.toString(Qt::ISODate))};
    }));
}

// ---- Other clients' accounts -------------------------------------------------------

TEST_F(OrderKinds, OtherClientsOrderStoresItsTotalUnderCodeZero)
{
    // This kind has no code fields to fill: the total is typed directly into the amount, so there
    // is no sumLeft call before the save.
    prepareNew(DocumentKind::OtherClientsOrder);
    OtherOrderEntry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    entry.open(EditMode::Add, today.before());
    PaymentOrderFields& f = entry.fields();
    OrdersTest::typePayee(entry);
    // The name is longer than the 38 characters the order stores, which the expected row below
    // allows for by cutting it.
    f.bName = QStringLiteral("Товариство з обмеженою відповідальністю \"Світло-Постач\"");
    f.amount = hryvnias("250.00");
    f.notes = QStringLiteral("Повернення коштів ");
    // Both buttons add to the typed purpose and do not replace it, which is why the text ends in a
    // blank.
    entry.sbCreate1Click();
    entry.sbCreate2Click();
    // The tax within 250.00 is 250.00 times 20/120, or 41.666..., rounded to 41.67. This text uses
    // a decimal point where the transfer's purpose has a comma.
    EXPECT_EQ(f.notes, QStringLiteral("Повернення коштів За %1,ПДВ-41.67грн.").arg(Program().NameR));
    f.prepayment = true;
    ASSERT_TRUE(entry.save().stored) << takeMessages().join(u'\n').toStdString();
    // The total goes into S and again into S1 beside the code 0, and the budget columns are zero.
    // PRM2 holds 1 for the prepayment mark set above.
    const QStringList stored =
        rowsOf(QStringLiteral("PM.dbf"), {"ND", "VZK", "S", "KEKV", "S1", "KEKV1", "S2", "KPOL", "RRAX", "KVK", "KPK",
                                          "KFK", "NDOC", "NDOCU", "DATEDOC", "DATEDOCU", "POLUT", "PRM2"});
    EXPECT_EQ(stored, today.expected(stored, [](const QDate& day) {
        return QStringList{
            QStringLiteral("ND=         1|VZK=2|S=250.00|KEKV=0|S1=250.00|KEKV1=0|S2=0.00|KPOL=0|RRAX=|"
                           "KVK=0|KPK=0|KFK=0|NDOC=|NDOCU=|DATEDOC=%1|DATEDOCU=%1|POLUT=%2|PRM2=1")
                .arg(day.toString(Qt::ISODate),
                     MapUkrLettersSimple(
                         QStringLiteral("Товариство з обмеженою відповідальністю \"Світло-Постач\"").left(38)))};
    }));
    // The save clears the prepayment mark together with the amount and the purpose, so it does not
    // carry over to the next order.
    EXPECT_TRUE(f.amount.isZero() && f.notes.isEmpty() && !f.prepayment);
}

// A longer payee name can be typed; the order keeps the first 38
// characters of what the table stores for it, an ellipsis counted as its
// three points, a letter pasted as its base and a combining mark as the
// one letter, so the save never fails on the name's length; an emoji the
// cut would part goes whole with the rest of the name.
TEST_F(OrderKinds, AnOrderKeepsTheStartOfALongPayeeNameAsStored)
{
    // A filler of 36 letters leaves room for exactly two more characters before the cut at 38, so
    // the cases differ in what happens at that edge.
    const QString zh(36, QChar(0x0416));
    struct Case {
        QString typed;
        QString stored;
    };
    // The first name becomes 36 + 1 + 3 = 40 characters once the ellipsis is three points, so one
    // point is left after the cut. The emoji takes two UTF-16 units, the 38th and 39th, and goes
    // as a whole. The decomposed pair is four units typed and two stored.
    const Case cases[] = {
        {zh + QStringLiteral("Ж…"), zh + QStringLiteral("Ж.")},
        {zh + QStringLiteral("…Я"), zh + QStringLiteral("..")},
        {zh + QStringLiteral("«Я»"), zh + QStringLiteral("\"Я")},
        {zh + QStringLiteral("Ж😀"), zh + QStringLiteral("Ж")},
        {zh + QStringLiteral("йї").normalized(QString::NormalizationForm_D), zh + QStringLiteral("йї")},
    };
    QStringList stored;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Every case is a new order in the same table, so the register is prepared again for each
        // and the next free number is taken.
        prepareNew(DocumentKind::OtherClientsOrder);
        OtherOrderEntry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
        entry.open(EditMode::Add, today.before());
        PaymentOrderFields& f = entry.fields();
        OrdersTest::typePayee(entry);
        f.bName = c.typed;
        f.amount = hryvnias("250.00");
        f.notes = QStringLiteral("Повернення коштів");
        ASSERT_TRUE(entry.save().stored) << takeMessages().join(u'\n').toStdString();
        stored << QStringLiteral("POLUT=") + c.stored;
    }
    // The whole table is compared without a filter, so the rows have to come in the order in which
    // the cases were saved.
    EXPECT_EQ(rowsOf(QStringLiteral("PM.dbf"), {"POLUT"}), stored);
}

// Each refused save ends at its first failing check. The messages are taken together at the end,
// and their order shows which check stopped which save.
TEST_F(OrderKinds, OtherClientsOrderTestsItsTotalBeforeItsNumber)
{
    addOrder(QStringLiteral("1"), 6);
    prepareNew(DocumentKind::OtherClientsOrder);
    OtherOrderEntry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    entry.open(EditMode::Add, today.before());
    PaymentOrderFields& f = entry.fields();
    OrdersTest::typePayee(entry);
    f.number = QStringLiteral("1");
    f.notes = QStringLiteral("Повернення");
    // The amount is still zero and number 1 is taken, but the total is what gets reported.
    EXPECT_FALSE(entry.save().stored);
    f.amount = hryvnias("1.00");
    // Now that there is an amount the number is found taken, though the order that has it is of
    // another kind.
    EXPECT_EQ(entry.save().focus, OrderField::Number);
    f.bCode = QStringLiteral("0000000000");
    f.dop = QStringLiteral("СН123456");
    // The number is still the taken 1, yet the message is about the passport, so the payee's code
    // is checked ahead of the number. The passport text lacks its # marks.
    EXPECT_FALSE(entry.save().stored);
    EXPECT_EQ(
        takeMessages(),
        (QStringList{QStringLiteral("Не вірно вказано суму документу."),
                     QStringLiteral("Документ за №1, рахунок %1 раніше введено в базу документів!").arg(account()),
                     QStringLiteral("Не задано номер паспорта фізичної особи, якій не присвоєний "
                                    "ідентифікаційний код !")}));
    f.number = QStringLiteral("2");
    f.dop = QStringLiteral("#фСН123456#");
    // With a free number and the passport in its marked form the order is stored, and the passport
    // text is kept in PRM1 just as typed.
    ASSERT_TRUE(entry.save().stored);
    EXPECT_EQ(rowsOf(QStringLiteral("PM.dbf"), {"KOKPO", "PRM1"}, QStringLiteral("VZK = 2")),
              QStringList{"KOKPO=0000000000|PRM1=#фСН123456#"});
}

// A new order of this kind stores zeros for the budget codes. An order that already has such codes
// must keep them through a change, though the dialog is used for the amount alone.
TEST_F(OrderKinds, AChangedOtherClientsOrderKeepsItsBudgetCodes)
{
    addOrder(QStringLiteral("5"), 2,
             {{"KEKV", 0},
              {"S", 70.0},
              {"S1", 70.0},
              {"KPOL", 104512},
              {"RRAX", "000000104512"},
              {"KVK", 230},
              {"KPK", 2301010},
              {"MFO", 322313},
              {"NLSK", payeeAccount()},
              {"KOKPO", payeeCode()},
              {"POLUT", "ТОВ"},
              {"NAZ", "Повернення"},
              {"PRM1", "лишається"}});
    documents.period().setKind(PeriodKind::Year);
    ASSERT_TRUE(documents.load());
    documents.setActiveTab(DocumentTable::PaymentOrders);
    // The order's kind, 2, decides that the dialog for other clients' accounts is the one to open.
    ASSERT_EQ(documents.prepareChange(), RegisterDialog::PayOther);
    OtherOrderEntry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    entry.open(EditMode::Change, today.before());
    EXPECT_EQ(entry.fields().amount, hryvnias("70.00"));
    entry.fields().amount = hryvnias("80.00");
    EXPECT_TRUE(entry.save().closes);
    // The new total reaches both S and S1, while the codes and the PRM1 text are the same as
    // before the change.
    EXPECT_EQ(rowsOf(QStringLiteral("PM.dbf"), {"S", "S1", "KPOL", "RRAX", "KVK", "KPK", "PRM1"}),
              QStringList{"S=80.00|S1=80.00|KPOL=104512|RRAX=000000104512|KVK=230|KPK=2301010|PRM1=лишається"});
}

}  // namespace

namespace {

// The dialog writes the buffer it was given and saves that one; a changed
// order is found under the number it had when its dialog opened, which the
// dialog keeps, whatever number the user gives it.
TEST_F(OrderKinds, TheSaveTakesTheDialogsBufferAndTheNumberItOpenedWith)
{
    documents.setAccount(account());
    prepareNew(DocumentKind::TransferOrder);
    // A copy of the prepared buffer, separate from the register's. With the two apart it shows
    // which of them the dialog writes to.
    MemTable own;
    own.copyFrom(documents.bufferOf(DocumentTable::PaymentOrders));
    // Taken after the preparation, so that a later difference could only come from the dialog.
    const int before = documents.bufferOf(DocumentTable::PaymentOrders).rowCount();
    {
        TransferOrderEntry entry(documents, own);
        entry.open(EditMode::Add, today.before());
        OrdersTest::typePayee(entry);
        entry.fields().kekv[0] = QStringLiteral("2620");
        entry.fields().sums[0] = hryvnias("300.00");
        EXPECT_FALSE(entry.sumLeft(0));
        entry.sbCreate1Click();
        ASSERT_TRUE(entry.save().stored) << takeMessages().join(u'\n').toStdString();
    }
    ASSERT_EQ(own.rowCount(), 1);
    EXPECT_EQ(own.value(0, u"OP").toInt(), 0);
    // The order went into the table through the dialog's own buffer, and the register's buffer has
    // gained no row.
    EXPECT_EQ(documents.bufferOf(DocumentTable::PaymentOrders).rowCount(), before);

    // The change starts from the row the first dialog left in the copy, so that row has to be the
    // current one at opening.
    own.setCurrentRow(0);
    TransferOrderEntry change(documents, own);
    change.open(EditMode::Change, today.before());
    // The order was stored as number 1 and is given 7 while open. A save that searched for 7 would
    // not find it.
    change.fields().number = QStringLiteral("7");
    ASSERT_TRUE(change.save().stored) << takeMessages().join(u'\n').toStdString();
    // One row with the new number shows that the stored order itself was renumbered; a row 1 left
    // beside it would mean that a second order had been written.
    EXPECT_EQ(rowsOf(QStringLiteral("PM.dbf"), {"ND", "S"}, QStringLiteral("NLSA = '%1'").arg(account())),
              QStringList{QStringLiteral("ND=         7|S=300.00")});
}

}  // namespace

namespace {

// ---- The day an order is opened on -----------------------------------------------

// Every date a new order of any kind starts with comes from the one day its
// window was opened on: a day of another year than the clock's shows that
// none of them is read from the clock on its own.
TEST_F(OrderKinds, ANewOrderTakesEveryDateFromTheDayItIsOpenedOn)
{
    // The last day of a year, so that the following day differs in year, month and day, and a mix
    // of the two cannot go unnoticed.
    const QDate day(2031, 12, 31);
    const QDate nextDay = day.addDays(1);
    // The register shows a month, so the order's own date is the opening's.
    documents.period().setKind(PeriodKind::Month, day);
    // The factories below capture this reference, so all four dialogs work on the one buffer of
    // the register.
    MemTable& orders = documents.bufferOf(DocumentTable::PaymentOrders);
    using Make = std::function<std::unique_ptr<PaymentOrderEntry>()>;
    struct Case {
        DocumentKind kind;
        Make make;
        bool datesTheDocument;  // the kind has a document date of its own
    };
    // The entries are made by factories, not in advance, because the buffer has to be prepared for
    // the kind first; the loop does that before it calls the factory.
    const Case cases[] = {
        {DocumentKind::ExpenditureOrder, [&] { return std::make_unique<ExpenditureOrderEntry>(documents, orders); },
         true},
        {DocumentKind::CashOrder, [&] { return std::make_unique<CashOrderEntry>(documents, orders); }, true},
        {DocumentKind::TransferOrder, [&] { return std::make_unique<TransferOrderEntry>(documents, orders); }, false},
        {DocumentKind::OtherClientsOrder, [&] { return std::make_unique<OtherOrderEntry>(documents, orders); }, false},
    };
    // The dates by their fields' names, as a failure prints them.
    const auto expected = [](const QDate& base, const QDate& entered, const QDate& document) {
        return QStringList{QStringLiteral("BaseDate=") + base.toString(Qt::ISODate),
                           QStringLiteral("OperDate=") + entered.toString(Qt::ISODate),
                           QStringLiteral("DateDoc=") + document.toString(Qt::ISODate)};
    };
    // Puts an order's three dates into the same named form as the expected ones, so the two lists
    // can be compared as a whole.
    const auto dates = [&expected](const PaymentOrderFields& f) { return expected(f.baseDate, f.operDate, f.dateDoc); };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        prepareNew(c.kind);
        const std::unique_ptr<PaymentOrderEntry> entry = c.make();
        // A kind without a document date of its own has to leave the field null, and the expected
        // text after the name is then empty.
        const auto documentDate = [&c](const QDate& opened) { return c.datesTheDocument ? opened : QDate(); };
        entry->open(EditMode::Add, day);
        // Under a month period the order's own date and the entry date are both the day of
        // opening.
        EXPECT_EQ(dates(entry->fields()), expected(day, day, documentDate(day)));
        // Cleared for the next order, it is still dated by that day.
        entry->clear();
        EXPECT_EQ(dates(entry->fields()), expected(day, day, documentDate(day)));
        // The window activated again on the next day: the entry date and
        // the next order's document date are of that day.
        entry->activated(nextDay);
        entry->clear();
        // Activation moves the entry date to 1 January 2032, and the clearing gives the document
        // that day too. The order's own date stays 31 December 2031, so the three dates do not
        // move together.
        EXPECT_EQ(dates(entry->fields()), expected(day, nextDay, documentDate(nextDay)));
    }
}

// A stored order opened on that day: its columns carry that day only.
TEST_F(OrderKinds, AnOrderOpenedOnADayIsStoredWithThatDay)
{
    const QDate day(2031, 12, 31);
    documents.setAccount(account());
    // A month period lets the order take its date from the day of opening; a single day as period
    // would give its own date to the order.
    documents.period().setKind(PeriodKind::Month, day);
    prepareNew(DocumentKind::TransferOrder);
    {
        TransferOrderEntry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
        entry.open(EditMode::Add, day);
        OrdersTest::typePayee(entry);
        entry.fields().kekv[0] = QStringLiteral("2620");
        entry.fields().sums[0] = hryvnias("300.00");
        EXPECT_FALSE(entry.sumLeft(0));
        entry.sbCreate1Click();
        ASSERT_TRUE(entry.save().stored) << takeMessages().join(u'\n').toStdString();
    }
    // The four columns are the order's date, the entry date and the two document dates of the
    // table. A date taken from the clock at saving would show up here as another day.
    EXPECT_EQ(rowsOf(QStringLiteral("PM.dbf"), {"DA", "DATERZ", "DATEDOC", "DATEDOCU"},
                     QStringLiteral("NLSA = '%1'").arg(account())),
              QStringList{"DA=2031-12-31|DATERZ=2031-12-31|DATEDOC=2031-12-31|DATEDOCU=2031-12-31"});

    // An order without a legal commitment date, opened for a change on the
    // day, takes that day for it.
    addOrder(QStringLiteral("9"), 6, {{"KEKV", 2240}, {"S", 100.0}, {"S1", 100.0}, {"NDOC", "Д-9"}});
    documents.period().setKind(PeriodKind::Year, today.before());
    // The register is loaded for the clock's year before the search, as the order has to be in the
    // buffer to be found there.
    ASSERT_TRUE(documents.load());
    documents.setActiveTab(DocumentTable::PaymentOrders);
    MemTable& orders = documents.bufferOf(DocumentTable::PaymentOrders);
    // The search needs the number in its stored form of ten characters. It also makes the order
    // found the current one, on which prepareChange and the dialog then work.
    ASSERT_TRUE(orders.locate(u"ND", storedNumber(9)));
    ASSERT_EQ(documents.prepareChange(), RegisterDialog::PayOrder);
    ExpenditureOrderEntry change(documents, orders);
    change.open(EditMode::Change, day);
    // The day given at opening is in 2031 while the register shows the clock's year, so the date
    // can come from neither the period nor the clock.
    EXPECT_EQ(change.legalCommitmentDate().toString(Qt::ISODate), QStringLiteral("2031-12-31"));
}

}  // namespace
