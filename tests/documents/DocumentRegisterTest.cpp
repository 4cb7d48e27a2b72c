// The register's logic over the demo folder: loading, the fund and account
// fields, marks, deletion and what the change command opens.
#include "DocumentsFixture.h"

#include "core/settings/ProgramValues.h"
#include "core/tables/XBaseRoutines.h"
#include "datamodule/Tdm.h"
#include "documents/DocumentRegister.h"
#include "support/Today.h"
#include "documents/OrderNumbering.h"
#include "documents/ui/DocumentDataModuleSources.h"

namespace {

// The tables behind the three tabs: payment orders, financial commitments and legal commitments.
// Rows are added to them directly and reach the register's buffers with the next load.
const QString kOrders = QStringLiteral("PM.dbf");
const QString kFin = QStringLiteral("FINZB.dbf");
const QString kLegal = QStringLiteral("URZB.dbf");

// Starts each test with an opened register whose fund and account form a pair that load() accepts,
// so a test sets just the period and the rows it needs. Tests check both sides of an action: the
// buffer the grid shows and the records left in the table.
class DocumentRegisterTest : public DocumentsTest {
protected:
    // The body runs after the members are initialised, so today is already set here although it is
    // declared below documents.
    DocumentRegisterTest()
    {
        documents.open(today);
        documents.setFundText(QStringLiteral("1-Загальний фонд"));
        documents.setAccount(generalAccount());
    }

    // The assertion ends this helper alone; a test that calls it still runs on after a failed
    // load.
    void loadPeriod(const QDate& start, const QDate& end)
    {
        // The kind goes before the dates because a kind can bring dates of its own: the year test
        // reads the start right after choosing Year. Custom then keeps both ends as given, where
        // Day would pull the end back to the start.
        documents.period().setKind(PeriodKind::Custom);
        documents.period().setStart(start);
        documents.period().setEnd(end);
        ASSERT_TRUE(documents.load());
    }

    // Adds a commitment that the default fund and account select: fund 1 and the general account.
    // DATER and DATEDOC get the same day, and np also forms the document number, so 2 gives Д-2.
    void addCommitment(const QString& fileName, const QDate& dater, int np, const QVariantMap& more = {})
    {
        QVariantMap values{{QStringLiteral("OP"), 0},         {QStringLiteral("NP"), np},
                           {QStringLiteral("DATER"), dater},  {QStringLiteral("RRAX"), generalAccount()},
                           {QStringLiteral("SK"), 1},         {QStringLiteral("NREE"), 1},
                           {QStringLiteral("KEKV"), 2240},    {QStringLiteral("NDOC"), QStringLiteral("Д-%1").arg(np)},
                           {QStringLiteral("DATEDOC"), dater}};
        // insert replaces the value of a key already present, so a test passing SK = 2 moves the
        // row to another fund, while a new key such as NDOCF is added to the row.
        for (auto it = more.begin(); it != more.end(); ++it)
            values.insert(it.key(), it.value());
        addRow(fileName, values);
    }

    void selectRow(MemTable& buffer, const QString& number)
    {
        // Order numbers are stored right-aligned in ten characters, so "3" is sought as nine
        // spaces and a 3. The unpadded number would not match.
        buffer.setCurrentRow(buffer.find({QStringLiteral("ND")}, {number.rightJustified(10, QLatin1Char(' '))}));
        ASSERT_GE(buffer.currentRow(), 0) << number.toStdString();
    }

    // Read before the register opens on the clock's day.
    const testsupport::Today days;
    DocumentRegister documents{DocumentDataModuleSources()};
    // Members are initialised in the order of declaration: days must stand above today, and today
    // above year, since each reads the one before.
    const QDate today = days.before();
    const int year = today.year();
};

// Each row left out differs from a loaded one in one respect, so the counts show which condition
// failed: of three legal commitments one remains, of two financial ones one, and of four orders
// two.
TEST_F(DocumentRegisterTest, YearLoadFillsTheThreeTabs)
{
    // The rows are dated in the year the register chose: the clock may turn
    // to another year between the fixture and the choice.
    const PeriodView view = documents.period().setKind(PeriodKind::Year);
    const QString chosen = view.choices.at(view.chosen);
    EXPECT_EQ(chosen, days.expected(chosen, [](const QDate& day) { return QString::number(day.year()); }));
    const int chosenYear = documents.period().start().year();
    const QDate inYear(chosenYear, 3, 14);
    addCommitment(kLegal, inYear, 1);
    addCommitment(kLegal, inYear, 2, {{QStringLiteral("SK"), 2}});  // another fund
    addCommitment(kLegal, QDate(chosenYear - 1, 12, 31), 3);        // another year
    addCommitment(kFin, inYear, 1);
    addCommitment(kFin, inYear, 2, {{QStringLiteral("RRAX"), transferAccount()}});  // another account
    addOrder(QStringLiteral("1"), inYear, 6);
    // The last day of the year must load and the first day of the next must not, which pins the
    // upper bound of the period from both sides.
    addOrder(QStringLiteral("2"), QDate(chosenYear, 12, 31), 7);
    addOrder(QStringLiteral("3"), QDate(chosenYear + 1, 1, 1), 6);
    addOrder(QStringLiteral("4"), inYear, 6);
    // Order 4 fits the year, fund and account, so its absence from the count of 2 is due to the
    // deletion alone.
    dm().ADOConnection2.execute(QStringLiteral("DELETE FROM \"PM.dbf\" WHERE ND = '         4'"));

    ASSERT_TRUE(documents.load());
    EXPECT_EQ(documents.bufferOf(DocumentTable::LegalCommitments).rowCount(), 1);
    EXPECT_EQ(documents.bufferOf(DocumentTable::FinCommitments).rowCount(), 1);
    EXPECT_EQ(documents.bufferOf(DocumentTable::PaymentOrders).rowCount(), 2);
    EXPECT_EQ(documents.bufferOf(DocumentTable::PaymentOrders).currentRow(), 0);
    EXPECT_TRUE(sink.shown.empty());

    // A day loads its own rows, whatever the end date showed.
    documents.period().setKind(PeriodKind::Day);
    documents.period().setStart(QDate(chosenYear, 12, 31));
    documents.period().setEnd(QDate(chosenYear + 5, 1, 1));
    ASSERT_TRUE(documents.load());
    // The load itself moves the end back to the start. Had the end stayed five years ahead, order
    // 3 of 1 January would load too and the count below would be 2.
    EXPECT_EQ(documents.period().end(), QDate(chosenYear, 12, 31));
    EXPECT_EQ(documents.bufferOf(DocumentTable::PaymentOrders).rowCount(), 1);
    EXPECT_EQ(documents.bufferOf(DocumentTable::LegalCommitments).rowCount(), 0);
}

// Three loads fail for three different reasons: an unknown account, no period kind, and an account
// of another fund. Each gives the same message, and the order loaded at first must still be in the
// buffer afterwards.
TEST_F(DocumentRegisterTest, WrongParametersKeepTheRows)
{
    addOrder(QStringLiteral("1"), today, 6);
    loadPeriod(today, today);
    ASSERT_EQ(documents.bufferOf(DocumentTable::PaymentOrders).rowCount(), 1);

    documents.setAccount(QStringLiteral("UA000000000000000000000000000"));
    EXPECT_FALSE(documents.load());
    // The good account returns before the kind is removed, so that the missing kind is the one
    // thing wrong.
    documents.setAccount(generalAccount());
    documents.period().setKind(std::nullopt);
    EXPECT_FALSE(documents.load());
    // The account belongs to fund 1, not to fund 2.
    documents.setFundText(QStringLiteral("2"));
    documents.setAccount(generalAccount());
    // With a kind set again, the mismatch of fund and account is all that can refuse this load.
    documents.period().setKind(PeriodKind::Day);
    EXPECT_FALSE(documents.load());
    ASSERT_EQ(sink.shown.size(), 3u);
    for (const auto& shown : sink.shown)
        EXPECT_EQ(shown.text, QStringLiteral("Потрібно задати правильні параметри відбору!"));
    EXPECT_EQ(documents.bufferOf(DocumentTable::PaymentOrders).rowCount(), 1);
}

TEST_F(DocumentRegisterTest, FundAndAccountFields)
{
    // Opening put the first fund into the field and loaded its accounts.
    DocumentRegister fresh{DocumentDataModuleSources()};
    fresh.open(today);
    EXPECT_EQ(fresh.fundText(), QStringLiteral("1-Загальний фонд"));
    EXPECT_EQ(fresh.period().kindIndex(), 0);
    EXPECT_FALSE(fresh.menus().popup5Enabled[0]);
    EXPECT_GE(dm().dxMemR_ACC.find({QStringLiteral("ACCOUNT")}, {generalAccount()}), 0);

    // The name as the fund table holds it (DOS-coded: the Latin i).
    const int second = dm().dxMemR_SK.find({QStringLiteral("SK")}, {2});
    EXPECT_EQ(fresh.fundLeft(QStringLiteral("2")),
              QStringLiteral("2-") + dm().dxMemR_SK.value(second, u"NSK").toString());
    EXPECT_TRUE(fresh.fundText().startsWith(QStringLiteral("2-Спец")));
    // Leaving the field with another fund empties the account and reloads the list of accounts for
    // that fund, here a single one.
    EXPECT_TRUE(fresh.account().isEmpty());
    EXPECT_EQ(dm().dxMemR_ACC.rowCount(), 1);
    // A code missing from the fund table comes back as typed, without a name; an empty field
    // becomes 0, and fund() then returns 0 as well.
    EXPECT_EQ(fresh.fundLeft(QStringLiteral("9")), QStringLiteral("9"));
    EXPECT_EQ(fresh.fundLeft(QString()), QStringLiteral("0"));
    EXPECT_EQ(fresh.fund(), 0);
    EXPECT_TRUE(fresh.menus().popup5Enabled[1]);
    EXPECT_FALSE(fresh.menus().popup5Enabled[0]);

    // An unknown account, and one of the dictionary that fits neither bank.
    const QString foreign = iban("322313", "0000026007233566001");
    dm().ADOConnection1.execute(QStringLiteral("INSERT INTO \"Accounts.dbf\" (SK, ACCOUNT) VALUES (1, :a)"),
                                {{QStringLiteral("a"), foreign}});
    // Opened again after the insert, so that the table takes in the new account. The message for
    // it must speak of the bank code and not of an account that was not found.
    OpenXBaseTableIn(dm().tbAccPD, QStringLiteral("Accounts.dbf"), true);
    fresh.setFundText(QStringLiteral("1"));
    sink.shown.clear();
    // Typed in lower case on purpose: the message below shows the number in capitals.
    fresh.setAccount(QStringLiteral("ua213223130000026007233566001"));
    fresh.accountLeft();
    fresh.setAccount(foreign);
    fresh.accountLeft();
    fresh.setAccount(generalAccount());
    fresh.accountLeft();
    fresh.setAccount(QString());
    fresh.accountLeft();
    // Four accounts are left but two messages come: the general account and the empty field pass
    // in silence.
    ASSERT_EQ(sink.shown.size(), 2u);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("рахунок UA213223130000026007233566001 не знайдено!\n"
                                                 "заповніть довідник Рахунки(видатки)"));
    EXPECT_EQ(sink.shown[1].text, QStringLiteral("рахунок ") + foreign + QStringLiteral(" не відповідає МФО !"));
}

TEST_F(DocumentRegisterTest, DeletingMarkedOrders)
{
    for (int n = 1; n <= 3; ++n)
        addOrder(QString::number(n), today, 6);
    loadPeriod(today, today);
    MemTable& zp = documents.bufferOf(DocumentTable::PaymentOrders);
    documents.setActiveTab(DocumentTable::PaymentOrders);
    for (const char* n : {"1", "3"}) {
        selectRow(zp, QLatin1String(n));
        documents.toggleMark();
    }
    // In OP, 4 stands for a marked row, 3 for a deleted one and 0 for neither. Rows 0 and 2 hold
    // orders 1 and 3, the marked ones.
    EXPECT_EQ(zp.value(0, u"OP").toInt(), 4);

    sink.answers = {Answer::No};
    documents.deleteMarkedOrCurrent();
    EXPECT_EQ(sink.questions,
              QStringList{QStringLiteral("Ви бажаєте вилучити відмічені записи\n з бази платіжних документів?")});
    EXPECT_EQ(zp.value(0, u"OP").toInt(), 4);

    sink.answers = {Answer::Yes};
    documents.deleteMarkedOrCurrent();
    // Deletion turns the marks from 4 into 3 and keeps the rows in the buffer, so row numbers do
    // not shift and the current row stays at 2.
    EXPECT_EQ(zp.value(0, u"OP").toInt(), 3);
    EXPECT_EQ(zp.value(1, u"OP").toInt(), 0);
    EXPECT_EQ(zp.value(2, u"OP").toInt(), 3);
    EXPECT_EQ(zp.currentRow(), 2);
    // A leading asterisk shows a record deleted in the table and a space a live one; the fields
    // follow, parted by a bar.
    EXPECT_EQ(recordsOf(kOrders, {QStringLiteral("OP"), QStringLiteral("ND")}),
              (QStringList{QStringLiteral("*3|         1"), QStringLiteral(" 0|         2"),
                           QStringLiteral("*3|         3")}));

    // Deleted rows leave the grid with the next load and every query.
    loadPeriod(today, today);
    EXPECT_EQ(zp.rowCount(), 1);
    // Order 2 is the last live one, so the next number is 3 again: a deleted order does not hold
    // its number.
    EXPECT_EQ(NextOrderNumber(dm().ADOConnection2, generalAccount(), DocumentKind::ExpenditureOrder),
              QStringLiteral("         3"));
    EXPECT_EQ(dm().ADOConnection2.execute(QStringLiteral("UPDATE \"PM.dbf\" SET S = 1 WHERE ND = '         1'")), 0);
}

// Both orders carry the number 5 and just one is loaded. The deletion must therefore find its
// record by more than the number, or last year's order would go too.
TEST_F(DocumentRegisterTest, DeletingTheOrderOfThisYearLeavesTheOtherYear)
{
    addOrder(QStringLiteral("5"), QDate(year - 1, 11, 2), 6);
    addOrder(QStringLiteral("5"), today, 6);
    loadPeriod(QDate(year, 1, 1), QDate(year, 12, 31));
    documents.setActiveTab(DocumentTable::PaymentOrders);
    ASSERT_EQ(documents.bufferOf(DocumentTable::PaymentOrders).rowCount(), 1);

    sink.answers = {Answer::Yes};
    documents.deleteMarkedOrCurrent();
    EXPECT_EQ(sink.questions, QStringList{QStringLiteral("Ви бажаєте вилучити запис\n з бази платіжних документів?")});
    EXPECT_EQ(recordsOf(kOrders, {QStringLiteral("OP"), QStringLiteral("DA")}),
              (QStringList{QStringLiteral(" 0|") + QDate(year - 1, 11, 2).toString(Qt::ISODate),
                           QStringLiteral("*3|") + today.toString(Qt::ISODate)}));

    // A deleted row is not asked about again.
    sink.questions.clear();
    // The row is still in the buffer with OP 3, as no load has followed, and that state ends the
    // command before its question.
    documents.deleteMarkedOrCurrent();
    EXPECT_TRUE(sink.questions.isEmpty());
}

// Orders 1 and 2 agree with the commitment in number, date, payee account and KEKV, and lie in the
// loaded period. Each of the other three fails in one point and must stay: 3 by its own date, 4 by
// document number, 5 by KEKV.
TEST_F(DocumentRegisterTest, DeletedFinancialCommitmentTakesItsLoadedOrders)
{
    const QDate first(year, today.month(), 1);
    // Twenty days before the first, so it differs from DATER, and the orders can be matched by
    // DATEDOCF alone.
    const QDate commitmentDate = first.addDays(-20);
    addCommitment(kFin, first, 1,
                  {{QStringLiteral("NDOCF"), QStringLiteral("ФЗ-1")},
                   {QStringLiteral("DATEDOCF"), commitmentDate},
                   {QStringLiteral("NLSK"), QStringLiteral("UA213223130000026007233566001")}});
    const QVariantMap settling{{QStringLiteral("NDOC"), QStringLiteral("ФЗ-1")},
                               {QStringLiteral("DATEDOC"), commitmentDate},
                               {QStringLiteral("NLSK"), QStringLiteral("UA213223130000026007233566001")},
                               {QStringLiteral("KEKV"), 2240}};
    QVariantMap otherNumber = settling;
    // ФЗ-12 begins with ФЗ-1, so a comparison by prefix would wrongly take this order as well.
    otherNumber.insert(QStringLiteral("NDOC"), QStringLiteral("ФЗ-12"));
    QVariantMap otherCode = settling;
    otherCode.insert(QStringLiteral("KEKV"), 2210);
    addOrder(QStringLiteral("1"), first, 6, settling);
    addOrder(QStringLiteral("2"), first.addDays(1), 6, settling);
    addOrder(QStringLiteral("3"), first.addDays(-1), 6, settling);  // before the loaded period
    addOrder(QStringLiteral("4"), first, 6, otherNumber);
    addOrder(QStringLiteral("5"), first, 6, otherCode);
    // Twenty-seven days after the first is still the same month, even in February. Order 3 lies
    // one day before the start, which leaves four of the five orders.
    loadPeriod(first, first.addDays(27));
    ASSERT_EQ(documents.bufferOf(DocumentTable::PaymentOrders).rowCount(), 4);
    documents.setActiveTab(DocumentTable::FinCommitments);

    // The first answer deletes the commitment, the second agrees to delete its orders along with
    // it.
    sink.answers = {Answer::Yes, Answer::Yes};
    documents.deleteMarkedOrCurrent();
    ASSERT_EQ(sink.questions.size(), 2);
    EXPECT_EQ(sink.questions[1], QStringLiteral("Фінзобо\"язання № ФЗ-1 від ") + commitmentDate.toString(u"dd.MM.yyyy")
                                     + QStringLiteral(" вилучено з бази фінансових зобов\"язань.\n"
                                                      "Ви бажаєте одночасно вилучити платіжні доручення, які "
                                                      "відповідають вилученому фінзобов\"язанню?"));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("Вилучено платіжних доручень, які відповідають фінзобов\"язанню № "
                                                 "ФЗ-1 від ")
                                      + commitmentDate.toString(u"dd.MM.yyyy") + QStringLiteral(": 2."));
    // Order 3 settles the same commitment but was not loaded, so it stays live in the table.
    EXPECT_EQ(recordsOf(kOrders, {QStringLiteral("ND")}),
              (QStringList{QStringLiteral("*         1"), QStringLiteral("*         2"), QStringLiteral("          3"),
                           QStringLiteral("          4"), QStringLiteral("          5")}));
    EXPECT_EQ(recordsOf(kFin, {QStringLiteral("OP")}), QStringList{QStringLiteral("*3")});
    EXPECT_EQ(documents.bufferOf(DocumentTable::FinCommitments).value(0, u"OP").toInt(), 3);
}

TEST_F(DocumentRegisterTest, MarksOnTheActiveTab)
{
    addCommitment(kLegal, today, 1);
    addCommitment(kLegal, today, 2);
    addCommitment(kLegal, today, 3);
    loadPeriod(today, today);
    MemTable& zu = documents.bufferOf(DocumentTable::LegalCommitments);
    // No tab is set in this test: the register opens on the legal commitments. With no row marked,
    // the deletion takes the current row, number 2.
    zu.setCurrentRow(1);
    sink.answers = {Answer::Yes};
    documents.deleteMarkedOrCurrent();
    EXPECT_EQ(recordsOf(kLegal, {QStringLiteral("NP")}),
              (QStringList{QStringLiteral(" 1"), QStringLiteral("*2"), QStringLiteral(" 3")}));

    documents.markAll();
    // Marking moves the current row from 1 to 0, so the toggle below acts on the first row and
    // takes its mark off again. Row 2 keeps its mark until unmarkAll.
    EXPECT_EQ(zu.currentRow(), 0);
    EXPECT_EQ(zu.value(0, u"OP").toInt(), 4);
    EXPECT_EQ(zu.value(1, u"OP").toInt(), 3);  // a deleted row takes no mark
    documents.toggleMark();
    EXPECT_EQ(zu.value(0, u"OP").toInt(), 0);
    documents.unmarkAll();
    EXPECT_EQ(zu.value(2, u"OP").toInt(), 0);
    EXPECT_EQ(documents.bufferOf(DocumentTable::PaymentOrders).rowCount(), 0);  // other tabs untouched
}

// The third argument of addOrder decides the dialog: 7 opens PayCash, 5 opens PaySubv, and 9 opens
// none.
TEST_F(DocumentRegisterTest, ChangeOpensByRowStateAndKind)
{
    addOrder(QStringLiteral("1"), today, 7);
    addOrder(QStringLiteral("2"), today, 5);
    addOrder(QStringLiteral("3"), today, 9);
    addCommitment(kLegal, today, 1, {{QStringLiteral("OP"), 4}});
    loadPeriod(today, today);
    MemTable& zp = documents.bufferOf(DocumentTable::PaymentOrders);
    documents.setActiveTab(DocumentTable::PaymentOrders);

    zp.setCurrentRow(0);
    documents.toggleMark();  // a marked order opens all the same
    EXPECT_EQ(documents.prepareChange(), RegisterDialog::PayCash);
    EXPECT_EQ(documents.editMode(), EditMode::Change);
    zp.setCurrentRow(1);
    EXPECT_EQ(documents.prepareChange(), RegisterDialog::PaySubv);
    zp.setCurrentRow(2);
    EXPECT_EQ(documents.prepareChange(), RegisterDialog::None);
    // Sets the deleted state in the buffer alone. The same row opened PaySubv a moment ago, so the
    // refusal comes from its state and not from its kind.
    zp.setValue(1, zp.fieldIndex(u"OP"), 3);
    zp.setCurrentRow(1);
    EXPECT_EQ(documents.prepareChange(), RegisterDialog::None);
    // A refused change leaves the mode at Add, though the changes accepted before had set it to
    // Change.
    EXPECT_EQ(documents.editMode(), EditMode::Add);

    documents.setActiveTab(DocumentTable::LegalCommitments);
    EXPECT_EQ(documents.prepareChange(), RegisterDialog::None);  // marked commitments do not open
    // A new commitment follows the active tab, whatever the state of the current row; on the
    // orders tab there is none to create.
    EXPECT_EQ(documents.prepareNewCommitment(), RegisterDialog::LegalCommitment);
    documents.setActiveTab(DocumentTable::PaymentOrders);
    EXPECT_EQ(documents.prepareNewCommitment(), RegisterDialog::None);
}

// The two orders share a number and differ in date and sum, so the query must pick by the current
// row's date as well.
TEST_F(DocumentRegisterTest, PrintQueryHoldsTheOneOrder)
{
    addOrder(QStringLiteral("5"), QDate(year - 1, 11, 2), 6, {{QStringLiteral("S"), 1.0}});
    addOrder(QStringLiteral("5"), today, 6, {{QStringLiteral("S"), 2.0}});
    // Nothing is loaded yet, so there is no current order to print and the call returns false.
    EXPECT_FALSE(documents.openOrderForPrint());
    loadPeriod(today, today);
    ASSERT_TRUE(documents.openOrderForPrint());
    ASSERT_EQ(documents.qrSelR_ZP1().rows().rowCount(), 1);
    EXPECT_EQ(documents.qrSelR_ZP1().value(u"DA").toDate(), today);
    // The column that ties a buffer row to its stored record must not reach the rows used for
    // printing.
    EXPECT_EQ(documents.qrSelR_ZP1().rows().fieldIndex(StoredRows::recordField()), -1);
}

TEST_F(DocumentRegisterTest, BalancesAndClosing)
{
    documents.setActiveTab(DocumentTable::FinCommitments);
    // The result names the kind of balances by the active tab: 2 for financial and 1 for legal
    // commitments. It is 0, with a message, when no account is given.
    EXPECT_EQ(documents.prepareBalances(), 2);
    documents.setActiveTab(DocumentTable::LegalCommitments);
    EXPECT_EQ(documents.prepareBalances(), 1);
    // Spaces alone count as no account.
    documents.setAccount(QStringLiteral("  "));
    EXPECT_EQ(documents.prepareBalances(), 0);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text,
              QStringLiteral("Для перегляду залишків зобов\"язань/фінзобов\"язань потрібно задати рахунок!"));

    // One order is loaded so that the buffer has a row to lose; otherwise the check after close()
    // would pass on a buffer that was empty anyway.
    addOrder(QStringLiteral("1"), today, 6);
    documents.setAccount(generalAccount());
    loadPeriod(today, today);
    documents.setLastPurposeText(QStringLiteral("Оплата"));
    loadPeriod(today, today);
    EXPECT_EQ(documents.lastPurposeText(), QStringLiteral("Оплата"));  // a load keeps it
    documents.close();
    EXPECT_TRUE(documents.bufferOf(DocumentTable::PaymentOrders).isEmpty());
    EXPECT_TRUE(documents.lastPurposeText().isEmpty());
}

}  // namespace
