// The fields of the expenditure order dialog as they are left: codes, sums
// and the total, the payee fields with the payee book, the commitment list,
// the purpose field and its book, and what the opening fills.
#include "OrdersFixture.h"

#include "core/values/LetterMaps.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"
#include "documents/orders/ExpenditureOrderEntry.h"

#include <QFile>

using testsupport::hryvnias;

namespace {

using OrderFields = OrdersTest;

// The fixture for the tests that need an expenditure order already opened for adding. A test plays
// the user: it writes into the fields as if typing, then calls the Left method of the field being
// left and looks at the returned focus, the messages and the fields.
class Opened : public OrdersTest {
protected:
    // The entry is bound to the register's payment order buffer first, then the buffer is prepared
    // for a new order and the dialog opened. Opening has to come last, as it fills the fields from
    // what the preparation has set up.
    Opened() : entry(documents, documents.bufferOf(DocumentTable::PaymentOrders))
    {
        prepareNew(DocumentKind::ExpenditureOrder);
        entry.open(EditMode::Add, today.before());
    }
    ExpenditureOrderEntry entry;
    // A reference into the entry, so it must stay declared below it: members are initialised in
    // the order of their declaration. What a test writes through it is what the entry reads.
    PaymentOrderFields& f = entry.fields();
};

// Leaving a code gives an empty focus when the code is accepted, otherwise the field the cursor
// has to go back to. One table covers both the lookup and the repeat check.
TEST_F(Opened, EconomicCodesAreLookedUpAndNotRepeated)
{
    struct Case {
        int position;
        const char* code;
        const char* first;  // the first code when the position is another
        const char* message;
    };
    const Case cases[] = {
        {0, "0", "", nullptr},  // no economic code
        {0, "", "", "Невірний код КЕКВ!"},
        {0, "9999", "", "Невірний код КЕКВ!"},
        {0, "2240", "", nullptr},
        {1, "5", "2240", nullptr},  // too short to count
        {1, "9999", "2240", "Невірний код КЕКВ!"},
        {1, "2240", "2240", "Забороняється повторно вводити КЕКВ!"},
        {3, "2210", "2240", nullptr},
    };
    for (const Case& c : cases) {
        // The codes are reset for every case, or a code left by the case before would count as a
        // repeat.
        f.kekv = {};
        // At position 0 the case's own code is the first one, so the extra first code is written
        // for the later positions alone.
        if (c.position > 0)
            f.kekv[0] = QString::fromLatin1(c.first);
        f.kekv[std::size_t(c.position)] = QString::fromLatin1(c.code);
        const OrderFocus focus = entry.kekvLeft(c.position);
        const QStringList messages = takeMessages();
        if (c.message) {
            EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)}) << c.code;
            // KekvField turns the position into the field's focus value, so a refusal has to send
            // the user back to the code just left and not to the one it collides with.
            EXPECT_EQ(focus, KekvField(c.position));
        } else {
            EXPECT_TRUE(messages.isEmpty()) << c.code;
            EXPECT_FALSE(focus);
        }
    }
    // The first code against a later one.
    f.kekv = {QStringLiteral("2210"), QString(), QStringLiteral("2210")};
    // The repeat check looks forward as well as back: leaving the first code finds 2210 again in
    // the third field, past an empty second one. The focus is still the field that was left.
    EXPECT_EQ(entry.kekvLeft(0), OrderField::Kekv1);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Забороняється повторно вводити КЕКВ!")});
}

// The total is brought up to date when a sum is left, not when it is written into the field, so a
// sumLeft call has to follow a change of a sum before the total can be relied on.
TEST_F(Opened, TheTotalFollowsEachSum)
{
    f.kekv = {QStringLiteral("2240"), QStringLiteral("2210")};
    f.sums[0] = hryvnias("1000.00");
    EXPECT_FALSE(entry.sumLeft(0));
    f.sums[1] = hryvnias("100.00");
    EXPECT_FALSE(entry.sumLeft(1));
    EXPECT_EQ(f.amount, hryvnias("1100.00"));
    // The new sum takes the place of the old one in the total: 1100.00 less 100.00 plus 150.00 is
    // 1150.00. Adding it on top would give 1250.00.
    f.sums[1] = hryvnias("150.00");
    entry.sumLeft(1);
    EXPECT_EQ(f.amount, hryvnias("1150.00"));

    // The first code is still 2240, so an emptied sum is refused and the focus stays on it.
    f.sums[0] = Money();
    EXPECT_EQ(entry.sumLeft(0), OrderField::Sum1);
    // A refused sum leaves the total as it was: the field now holds zero, but its former 1000.00
    // is still part of the 1150.00.
    EXPECT_EQ(f.amount, hryvnias("1150.00"));
    // A sum without its code is reported, and counted all the same.
    f.sums[2] = hryvnias("0.01");
    // Here the sum is there and the code is missing, so the focus goes to the third code and not
    // to the sum that was left.
    EXPECT_EQ(entry.sumLeft(2), OrderField::Kekv3);
    EXPECT_EQ(f.amount, hryvnias("1150.01"));
    EXPECT_EQ(takeMessages(), (QStringList{QStringLiteral("Відсутня сума по КЕКВ!"),
                                           QStringLiteral("Відсутній КЕКВ при заданій сумі!")}));

    // Clearing has to forget what the sums contributed along with the total. If the first sum's
    // old 1000.00 were still remembered, the 5.00 typed next would not come out as a total of
    // 5.00.
    entry.clear();
    EXPECT_EQ(f.amount, Money());
    f.sums[0] = hryvnias("5.00");
    entry.sumLeft(0);
    EXPECT_EQ(f.amount, hryvnias("5.00"));
}

// The payee fields depend on one another: the bank code is left before the account, since leaving
// it loads the payees of that bank, and the account is judged together with the bank.
TEST_F(Opened, PayeeFieldsCheckBankAccountAndCode)
{
    f.bMFO = QStringLiteral("123456");
    // A code that no bank has is refused, and the focus returns to it.
    EXPECT_EQ(entry.bankLeft(), OrderField::bMFO);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Невірний код МФО")});

    // No bank: "0", and the payees without a bank code.
    f.bMFO = QString();
    EXPECT_FALSE(entry.bankLeft());
    EXPECT_EQ(f.bMFO, QStringLiteral("0"));
    // Leaving the bank field also refills the payee list in memory. The three rows come from the
    // fixture's demo book, so this count changes when that book does.
    EXPECT_EQ(dm().dxMemR_OTR.rowCount(), 3);

    f.bAccount = QStringLiteral("26000");
    f.bMFO = QStringLiteral("322313");
    entry.bankLeft();
    // The messages are taken once for both calls above. A five-digit account is reported as
    // incomplete and as wrong, and the focus goes to the bank code, where the pair of fields
    // begins.
    EXPECT_EQ(entry.accountLeft(), OrderField::bMFO);
    EXPECT_EQ(takeMessages(), (QStringList{QStringLiteral("Не повністю заданий рахунок!"),
                                           QStringLiteral("Помилка значення рахунку!")}));

    // An IBAN names its bank, whatever bank code is typed.
    f.bAccount = iban("339500", "0000026003017724501");
    // The typed bank code is still 322313, but the account carries 339500, and the bank name shown
    // is the one that belongs to 339500.
    EXPECT_FALSE(entry.accountLeft());
    EXPECT_EQ(f.bpMFO, QStringLiteral("АТ \"Степовий кредит\""));
    EXPECT_TRUE(takeMessages().isEmpty());

    // A refused code sends the focus back to the code field. The passport flag tells whether the
    // passport field is open for input, which happens for the code of ten zeros.
    struct Case {
        QString code;
        bool refused;
        bool passport;
    };
    const Case codes[] = {{QStringLiteral("123"), true, false},
                          {QStringLiteral("0000000000"), false, true},
                          {QStringLiteral("1234567"), true, false},
                          {payeeCode(), false, false}};
    for (const Case& c : codes) {
        // The passport text is filled in again for every code, because leaving a code that needs
        // no passport empties it. Without this the later cases would pass on text already gone.
        f.dop = QStringLiteral("#фСН123456#");
        f.bCode = c.code;
        // The conditional needs both sides to be an OrderFocus, hence the explicit conversions; an
        // empty one stands for an accepted code.
        EXPECT_EQ(entry.codeLeft(), c.refused ? OrderFocus(OrderField::bCode) : OrderFocus()) << c.code.toStdString();
        EXPECT_EQ(f.dopEnabled, c.passport);
        EXPECT_EQ(f.dop.isEmpty(), !c.passport);
    }
    // Two of the four codes are refused, 123 and 1234567, and the messages have piled up over the
    // loop, so the count is 2.
    EXPECT_EQ(takeMessages().count(QStringLiteral("Помилка в ідентифікаційному коді одержувача")), 2);

    // The code of ten zeros makes the passport necessary. The blanks around and inside the number
    // are taken out and the result is written back to the field, though the text is then refused;
    // the form with the # marks passes in the saving tests.
    f.bCode = QStringLiteral("0000000000");
    f.dop = QStringLiteral(" СН 123456 ");
    EXPECT_EQ(entry.dopLeft(), OrderField::Dop);
    EXPECT_EQ(f.dop, QStringLiteral("СН123456"));
    EXPECT_EQ(takeMessages(),
              QStringList{QStringLiteral(
                  "Не задано номер паспорта фізичної особи, якій не присвоєний ідентифікаційний код !")});
}

// Leaving the name is what teaches the book: a payee not yet known is added, a known account under
// another name is renamed. Both the table on disk and the list in memory are checked, as the
// dialog works from the list.
TEST_F(Opened, ThePayeeBookLearnsNewPayeesAndNames)
{
    const QString account = iban("339500", "0000026009999999901");
    f.bMFO = QStringLiteral("339500");
    // The bank is left before the account is typed, so that the payee list is the one of bank
    // 339500 when the name is looked up.
    entry.bankLeft();
    f.bAccount = account;
    f.bCode = payeeCode();
    f.bName = QStringLiteral("ТОВ \"Нова Лінія\"");
    EXPECT_FALSE(entry.nameLeft());
    const QString where = QStringLiteral("SCEP = '%1'").arg(account);
    // The table keeps names with their letters mapped, so the expected text has to go through the
    // same mapping before it is compared.
    const QString mapped = MapUkrLettersSimple(QStringLiteral("ТОВ \"Нова Лінія\""));
    EXPECT_EQ(rowsOf(QStringLiteral("Otrim.dbf"), {"MFOP", "KOKPO", "POLUT", "NAME", "TAG"}, where, true),
              QStringList{QStringLiteral("MFOP=339500|KOKPO=%1|POLUT=%2|NAME=%2|TAG=0").arg(payeeCode(), mapped)});
    // The search returns a row index, so zero or more means the new payee has reached the list in
    // memory without the bank field being left again.
    ASSERT_GE(dm().dxMemR_OTR.find({QStringLiteral("Scep")}, {account}), 0);

    // Found again: nothing new; under another name: renamed in both.
    EXPECT_FALSE(entry.nameLeft());
    f.bName = QStringLiteral("ТОВ \"Нова Лінія-2\"");
    EXPECT_FALSE(entry.nameLeft());
    const QString renamed = MapUkrLettersSimple(QStringLiteral("ТОВ \"Нова Лінія-2\""));
    // One row for the account shows that the record was changed in place. A second record under
    // the new name would make the list two rows long.
    EXPECT_EQ(rowsOf(QStringLiteral("Otrim.dbf"), {"POLUT", "NAME"}, where, true),
              QStringList{QStringLiteral("POLUT=%1|NAME=%1").arg(renamed)});
    const int row = dm().dxMemR_OTR.find({QStringLiteral("Scep")}, {account});
    EXPECT_EQ(dm().dxMemR_OTR.value(row, u"Name").toString(), renamed);
    // The account, left once more, brings the new name.
    f.bName.clear();
    // Leaving the account looks it up in the list and fills the emptied name. The name comes back
    // in its mapped form, as the book holds it and not as it was typed.
    EXPECT_FALSE(entry.accountLeft());
    EXPECT_EQ(f.bName, renamed);

    // A classic account whose control digit does not fit is not kept.
    f.bMFO = QStringLiteral("322313");
    entry.bankLeft();
    QString wrong = payeeAccount();
    // The fifth character is the control digit. It is moved on by one, with 9 wrapping round to 0,
    // so that it stays a digit and surely differs from the right one.
    wrong[4] = wrong[4] == QLatin1Char('9') ? QLatin1Char('0') : QChar(wrong[4].unicode() + 1);
    f.bAccount = wrong;
    // The name itself is in order, but the account is tested again before anything is written, so
    // the focus goes to the bank field and the book gets no record.
    EXPECT_EQ(entry.nameLeft(), OrderField::bMFO);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Помилка значення рахунку!")});
    EXPECT_TRUE(
        rowsOf(QStringLiteral("Otrim.dbf"), {"SCEP"}, QStringLiteral("SCEP = '%1'").arg(wrong), true).isEmpty());
}

// An expenditure order makes a new payee book when the file is gone, and does so without a
// message. The transfer order behaves otherwise and reports the missing file.
TEST_F(Opened, BankCodeZeroRestoresAMissingPayeeBook)
{
    ASSERT_TRUE(QFile::remove(demo.ndi(QStringLiteral("Otrim.dbf"))));
    f.bMFO = QStringLiteral("0");
    EXPECT_FALSE(entry.bankLeft());
    EXPECT_TRUE(takeMessages().isEmpty());
    // The file has to be back on disk, not merely replaced by an empty list in memory.
    EXPECT_TRUE(tablefiles::find(tablefiles::subfolder(demo.path(), QStringLiteral("NDI")),
                                 QStringLiteral("Otrim.dbf")));
    // The restored book has no payees yet, so the three rows seen with the demo book are gone.
    EXPECT_EQ(dm().dxMemR_OTR.rowCount(), 0);
}

// The list offers the commitments of the payer's account with what is left of them, and a choice
// fills the payee, the code, the sum, the document and the budget codes at once.
TEST_F(Opened, TheCommitmentListFillsTheOrder)
{
    addFinCommitment(QStringLiteral("Ф-1"), 2240, 1000.00);
    addFinCommitment(QStringLiteral("Ф-2"), 2210, 300.00,
                     {{"DATEDOCF", today.before().addDays(-1)},
                      {"KPK", 2301040},
                      {"KVK", 230},
                      {"KPOL", 104513},
                      {"MFOK", 339500},
                      {"NAZB", "Інший банк"},
                      {"POLUT", "ПП \"Канцтовари Поділля\""}});
    // 100.00 of the second paid already, in two slots of one order.
    addOrder(QStringLiteral("9"), 6,
             {{"KEKV", 2210},
              {"S1", 60.0},
              {"KEKV2", 2210},
              {"S3", 40.0},
              {"NDOC", "Ф-2"},
              {"NLSK", payeeAccount()},
              {"DATEDOC", today.before().addDays(-1)},
              {"NDOCU", "Д-Ф-2"},
              {"DATEDOCU", today.before().addDays(-10)}});

    // Collects the account handed to the picker, then a line for every row offered, so that the
    // content of the list can be compared after the dialog's call.
    QStringList offered;
    // Makes a picker that stands for the user choosing a given row. The row is captured by value
    // because the picker is used after this call has returned; the collected lines are shared by
    // reference.
    auto choose = [&offered](int row) {
        return [&offered, row](const QString& account, MemTable& choices) {
            offered << account;
            for (int r = 0; r < choices.rowCount(); ++r)
                offered << QStringLiteral("%1 %2 %3")
                               .arg(choices.value(r, u"NdocF").toString(), choices.value(r, u"Kekv").toString(),
                                    Money::fromDouble(choices.value(r, u"Zs").toDouble()).toString());
            // An empty number stands for a list closed without a choice.
            if (row < 0)
                return QString();
            // The row has to be made current before the number is read, since fieldValue reads
            // from the current row.
            choices.setCurrentRow(row);
            return choices.fieldValue(u"NdocF").toString();
        };
    };
    // A sum in the second slot, left so that it is in the total, is there to show that a choice
    // fills the first slot and spares the others.
    f.sums[1] = hryvnias("5.00");
    f.kekv[1] = QStringLiteral("2250");
    entry.sumLeft(1);

    entry.pickCommitment(choose(-1));
    // The second commitment was 300.00 and the order above has paid 60.00 and 40.00 of it under
    // 2210 in two slots, so 200.00 is left. The first has no payments and keeps its 1000.00.
    EXPECT_EQ(offered, (QStringList{account(), "Ф-1 2240 1000.00", "Ф-2 2210 200.00"}));
    EXPECT_TRUE(f.nDoc.isEmpty());

    entry.pickCommitment(choose(1));
    EXPECT_EQ(f.bAccount, payeeAccount());
    EXPECT_EQ(f.bCode, payeeCode());
    EXPECT_EQ(f.nDoc, QStringLiteral("Ф-2"));
    EXPECT_EQ(f.dateDoc, today.before().addDays(-1));
    EXPECT_EQ(f.kekv[0], QStringLiteral("2210"));
    // The first sum takes the balance of 200.00, not the commitment's full 300.00. With the 5.00
    // of the second slot the total becomes 205.00.
    EXPECT_EQ(f.sums[0], hryvnias("200.00"));
    // The other sums shown stay counted in the total.
    EXPECT_EQ(f.amount, hryvnias("205.00"));
    // The legal commitment is kept by the entry and read through its own accessors, so it is
    // checked apart from the typed fields.
    EXPECT_EQ(entry.legalCommitmentNumber(), QStringLiteral("Д-Ф-2"));
    EXPECT_EQ(entry.legalCommitmentDate(), today.before().addDays(-10));
    EXPECT_EQ(f.bMFO, QStringLiteral("339500"));
    EXPECT_EQ(f.bpMFO, QStringLiteral("АТ \"Степовий кредит\""));
    EXPECT_EQ(f.bName, MapUkrLettersSimple(QStringLiteral("ПП \"Канцтовари Поділля\"")));
    EXPECT_EQ(f.kpk, QStringLiteral("2301040"));
    EXPECT_EQ(f.kpol, QStringLiteral("104513"));
    EXPECT_TRUE(takeMessages().isEmpty());

    // Emptying the number after a choice does not pass: leaving the field demands a commitment
    // number.
    f.nDoc.clear();
    EXPECT_EQ(entry.nDocLeft(), OrderField::nDoc);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Не вірно введено номер фінансового зобов\"язання!")});
}

// Two cases in which the list must not open. The picker raises a flag when it is called, and the
// flag has to be still down at the end.
TEST_F(OrderFields, TheCommitmentListNeedsAnAccountAndCommitments)
{
    prepareNew(DocumentKind::ExpenditureOrder);
    ExpenditureOrderEntry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    entry.open(EditMode::Add, today.before());
    bool shown = false;
    const auto picker = [&shown](const QString&, MemTable&) {
        shown = true;
        return QString();
    };
    entry.pickCommitment(picker);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Відсутні фінансові зобов\"язання по рахунку ") + account()});
    // Without an account there is nothing to search by, so the message asks for the account and
    // does not speak of missing commitments.
    entry.fields().aAccount.clear();
    entry.pickCommitment(picker);
    EXPECT_EQ(takeMessages(),
              QStringList{QStringLiteral("Для перегляду фінансових зобов\"язань потрібно задати рахунок!")});
    EXPECT_FALSE(shown);
}

// The purpose of an order opened for a change is what the next order's
// repeat button gives; it lasts over a load of the register and goes when
// the register closes.
TEST_F(OrderFields, TheRegisterKeepsThePurposeForTheNextOrder)
{
    addOrder(QStringLiteral("4"), int(DocumentKind::ExpenditureOrder), {{"NAZ", "Оплата за газ"}});
    documents.period().setKind(PeriodKind::Year);
    ASSERT_TRUE(documents.load());
    documents.setActiveTab(DocumentTable::PaymentOrders);
    ASSERT_EQ(documents.prepareChange(), RegisterDialog::PayOrder);
    {
        // The block ends the changed order's dialog before the next one is made. The purpose
        // therefore has to be held by the register; one kept in the entry would be gone here.
        ExpenditureOrderEntry changed(documents, documents.bufferOf(DocumentTable::PaymentOrders));
        changed.open(EditMode::Change, today.before());
    }
    ASSERT_TRUE(documents.load());
    prepareNew(DocumentKind::ExpenditureOrder);
    ExpenditureOrderEntry next(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    next.open(EditMode::Add, today.before());
    // A new order starts with an empty purpose; the remembered text comes in when the repeat
    // button is used.
    EXPECT_TRUE(next.fields().notes.isEmpty());
    next.repeatPurpose();
    EXPECT_EQ(next.fields().notes, QStringLiteral("Оплата за газ"));

    documents.close();
    // The repeat replaces the field even when nothing is remembered, so the purpose shown before
    // goes empty.
    next.repeatPurpose();
    EXPECT_TRUE(next.fields().notes.isEmpty());
}

// One field is followed through tidying, the length check, the repeat, the addition from the book
// and the entry into the book. The steps build on each other's text, so their order matters.
TEST_F(Opened, ThePurposeFieldAndItsBook)
{
    entry.repeatPurpose();
    EXPECT_TRUE(f.notes.isEmpty());

    // The outer blanks are trimmed and the line break is dropped with nothing in its place, so the
    // two words run together.
    f.notes = QStringLiteral(" Оплата\r\nза воду ");
    EXPECT_FALSE(entry.notesLeft());
    EXPECT_EQ(f.notes, QStringLiteral("Оплатаза воду"));
    // A text of 161 characters is refused with one message, but it is not cut, and it is
    // remembered for the repeat at full length.
    f.notes = QString(161, QLatin1Char('x'));
    EXPECT_EQ(entry.notesLeft(), OrderField::Notes);
    EXPECT_EQ(f.notes.size(), 161);
    EXPECT_EQ(documents.lastPurposeText().size(), 161);
    EXPECT_EQ(takeMessages().size(), 1);
    f.notes = QStringLiteral("Оплата за воду");
    // Leaving the field with the short text makes that the remembered one, in place of the 161
    // characters, and the repeat below brings it back.
    entry.notesLeft();
    f.notes.clear();
    entry.repeatPurpose();
    EXPECT_EQ(f.notes, QStringLiteral("Оплата за воду"));

    // A phrase from the book is added at the end as it stands, and its own leading blank separates
    // the words. An empty optional, the book closed without a choice, adds nothing.
    entry.purposeFromBook([] { return std::optional<QString>(QStringLiteral(" згідно з рахунком № ")); });
    entry.purposeFromBook([] { return std::optional<QString>(); });
    EXPECT_EQ(f.notes, QStringLiteral("Оплата за воду згідно з рахунком № "));

    // The question is asked both times, but the first answer is no, so a single record must come
    // of the two calls.
    sink.answers = {Answer::No};
    entry.purposeToBook();
    sink.answers = {Answer::Yes};
    entry.purposeToBook();
    EXPECT_EQ(sink.questions, (QStringList{QStringLiteral("Ви бажаєте внести призначення \nплатежу в довідник?"),
                                           QStringLiteral("Ви бажаєте внести призначення \nплатежу в довідник?")}));
    // The filter passes over the numbers up to 5, so the new record is the one with number 6. The
    // book gets the text without the trailing blank that the field still has.
    EXPECT_EQ(rowsOf(QStringLiteral("Bnp.dbf"), {"NOM", "NAP", "NOMG"}, QStringLiteral("NOM > 5"), true),
              QStringList{"NOM=6|NAP=" + MapUkrLettersSimple(QStringLiteral("Оплата за воду згідно з рахунком №"))
                          + "|NOMG=0"});
    // The list in memory has to show the new record too, as its last row.
    const MemTable& book = dm().dxMemR_BNP;
    ASSERT_GT(book.rowCount(), 0);
    EXPECT_EQ(book.value(book.rowCount() - 1, u"Nom").toInt(), 6);
}

// The order's own date depends on the period of the register: a single day gives its date to the
// order, while a month leaves the order with the day of opening.
TEST_F(OrderFields, OpeningTakesThePeriodsDayAndThePayerBankOfTheAccount)
{
    const QDate day(2024, 3, 5);
    documents.period().setKind(PeriodKind::Day, day);
    documents.period().setStart(day);
    prepareNew(DocumentKind::ExpenditureOrder);
    {
        ExpenditureOrderEntry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
        entry.open(EditMode::Add, today.before());
        EXPECT_EQ(entry.fields().baseDate, day);
        // The entry date stays the day of opening even when the order itself is dated 5 March
        // 2024.
        EXPECT_TRUE(today.is(entry.fields().operDate));
        EXPECT_EQ(entry.fields().aMfo, Program().MFOA);
    }
    documents.period().setKind(PeriodKind::Month, day);
    // The account is changed before the second entry is made, because the payer's bank is worked
    // out from the account at opening. This account belongs to another bank, so the second pair of
    // bank settings is used.
    documents.setAccount(iban("563317", "0343122301010000012"));
    ExpenditureOrderEntry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    entry.open(EditMode::Add, today.before());
    EXPECT_TRUE(today.is(entry.fields().baseDate));
    EXPECT_EQ(entry.fields().aMfo, Program().MFOCA);
    EXPECT_EQ(entry.fields().apMFO, Program().NameCA);
    // Activation takes the settings again.
    WritableProgram().NameR = QStringLiteral("Нова назва");
    // The setting was changed while the dialog was open. Activating the window has to read it
    // again, or the order would go out under the former name.
    entry.activated(today.before());
    EXPECT_EQ(entry.fields().aName, QStringLiteral("Нова назва"));
}

// With this setting the functional code is taken from the digits of the account, so both the
// setting and the account have to be in place before the opening.
TEST_F(OrderFields, FunctionalClassificationTakesTheAccountsCode)
{
    WritableProgram().VidB = QStringLiteral("ТКВМБ");
    documents.setAccount(iban("614053", "0344220010116000031"));
    prepareNew(DocumentKind::ExpenditureOrder);
    ExpenditureOrderEntry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    entry.open(EditMode::Add, today.before());
    // The field shows the code without its leading zeros, 10116. The purpose built below pads it
    // to six digits, 010116.
    EXPECT_EQ(entry.fields().kfk, QStringLiteral("10116"));
    EXPECT_EQ(entry.fields().kpk, QStringLiteral("0"));
    entry.fields().kekv[0] = QStringLiteral("2240");
    entry.fields().sums[0] = hryvnias("10.00");
    entry.sumLeft(0);
    entry.sbCreate2Click();
    // The buttons are pressed one after the other on the same order, and the text compared is what
    // both leave in the purpose field.
    entry.sbCreateClick();
    EXPECT_EQ(entry.fields().notes, QStringLiteral("*;101; ;КТКВКМБ 010116 КЕКВ 2240"));
}

}  // namespace
