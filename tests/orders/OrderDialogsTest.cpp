// The four payment order windows driven offscreen: fields typed and left,
// buttons pressed, the order read back from PM.dbf; the register opening
// them; a picture of the expenditure order filled in, kept in
// <build>/screenshots/orders; the search finding an order saved from the
// register.
#include "OrdersFixture.h"
#include "support/ExchangeSupport.h"
#include "support/SettledFiles.h"
#include "support/WidgetSupport.h"

#include "core/values/LetterMaps.h"
#include "core/settings/ProgramValues.h"
#include "core/ui/ButtonEdit.h"
#include "datamodule/Tdm.h"
#include "documents/ui/TfrmPayCash.h"
#include "documents/ui/TfrmPayOrder.h"
#include "documents/ui/TfrmPayOther.h"
#include "documents/ui/TfrmPaySubv.h"
#include "documents/ui/TfrmR_Docum.h"
#include "commitments/exchange/ui/DocumentCards.h"
#include "commitments/exchange/ui/TfrmFndR_Docum.h"
#include "core/registers/RegisterPeriod.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

using testsupport::child;

namespace {

// Drives a window as a user would: focus moves into a field, keys go to it, and the check of a
// field runs once the focus leaves it. So a value just typed is still unchecked until the next
// type() or enter(), and tests read a field's formatted text or the messages only after moving on.
// The helpers are static and take the window as an argument, which lets a lambda without captures
// use them on a dialog that the register opened itself.
class OrderDialogs : public OrdersTest {
protected:
    // Focus events reach the fields only in the active window, so the wait comes before any
    // typing; without it the checks on leaving a field would not run.
    static void show(QWidget& window)
    {
        window.show();
        window.activateWindow();
        EXPECT_TRUE(testsupport::waitActive(&window));
    }

    // Puts the focus into a field (leaving the one before, whose check
    // runs) and types the text at the end of what it holds.
    static void type(QWidget& window, const char* name, const QString& text)
    {
        // A missing field ends this helper only: ASSERT_NE records the failure and returns from
        // type(), and the calling test goes on.
        QWidget* field = child(window, name);
        ASSERT_NE(field, nullptr);
        field->setFocus();
        // Lets work queued by the field just left finish before the first key is sent.
        QApplication::processEvents();
        // Key by key, as the keyboard sends Cyrillic letters.
        for (const QChar ch : text) {
            // The keys are sent straight to the field, wherever the focus is by then. Key_unknown
            // with the character as its text is enough for an edit to insert it. An empty text
            // sends nothing, so type() with QString() only moves the focus.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(field, &release);
        }
    }

    // Moves on to a field without typing: the check of the field left runs.
    static void enter(QWidget& window, const char* name)
    {
        child(window, name)->setFocus();
        QApplication::processEvents();
    }

    static void press(QWidget& window, const char* name)
    {
        auto* button = child<QAbstractButton>(window, name);
        ASSERT_NE(button, nullptr);
        // A press and a release go through the button's own mouse handling, and the events they
        // queue are run before the caller looks at the result.
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }

    static QString text(QWidget& window, const char* name)
    {
        QWidget* field = child(window, name);
        // The three casts cover the kinds of field the tests read as text. Anything else gives an
        // empty string, so an order number in a spin box has to be read through value() instead.
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            return edit->text();
        if (auto* panel = qobject_cast<QLabel*>(field))
            return panel->text();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(field))
            return memo->toPlainText();
        return {};
    }

    // The payee of the book: bank, account and code typed and left.
    static void typePayee(QWidget& window)
    {
        // Each call leaves the field of the call before, so bank and account are checked here. The
        // code stays focused, and its check waits for the caller's next move.
        type(window, "bMFO", QStringLiteral("322313"));
        type(window, "bAccount", payeeAccount());
        type(window, "bCode", payeeCode());
    }
};

TEST_F(OrderDialogs, ExpenditureOrderTypedSavedAndPictured)
{
    // The order below names this commitment by its number Ф-1 and takes 600.00 of its 1000.00
    // under the same code 2240.
    addFinCommitment(QStringLiteral("Ф-1"), 2240, 1000.00);
    prepareNew(DocumentKind::ExpenditureOrder);
    TfrmPayOrder window(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    window.prepare(EditMode::Add);
    show(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Платіжне доручення (видатки)"));
    // No order is stored yet, so numbering starts at 1; the single row read back after the save
    // confirms it.
    EXPECT_EQ(child<QSpinBox>(window, "cxBaseNum")->value(), 1);
    EXPECT_EQ(text(window, "aAccount"), account());
    EXPECT_EQ(text(window, "KPK"), QStringLiteral("2301010"));
    EXPECT_TRUE(child(window, "KPK")->isVisible());
    EXPECT_FALSE(child(window, "KFK")->isVisible());
    EXPECT_FALSE(child(window, "aCode")->isEnabled());
    EXPECT_TRUE(child(window, "bCut")->isEnabled());

    typePayee(window);
    // Leaving the code completes the payee: the names of the bank and of the payee are expected
    // although neither was typed.
    enter(window, "bName");
    EXPECT_EQ(text(window, "bpMFO"), QStringLiteral("АТ \"Банк Вересень\""));
    // The expected name passes through the letter mapping first, since the field holds the mapped
    // spelling.
    EXPECT_EQ(text(window, "bName"), MapUkrLettersSimple(QStringLiteral("ТОВ \"Світло-Постач\"")));
    type(window, "KEKV1", QStringLiteral("2240"));
    type(window, "cS1", QStringLiteral("600"));
    type(window, "nDoc", QStringLiteral("Ф-1"));
    type(window, "Notes", QStringLiteral("оплата"));
    // The sum got its two decimals when nDoc took the focus, and the total followed: one line of
    // 600.00 gives 600.00.
    EXPECT_EQ(text(window, "cS1"), QStringLiteral("600.00"));
    EXPECT_EQ(text(window, "Amount"), QStringLiteral("600.00"));
    press(window, "sbCreate1");
    EXPECT_EQ(text(window, "Notes"), QStringLiteral("2301010;2240;;в т.ч.ПДВ-100,00оплата"));
    // Taking the messages also empties the list, so the ones read after the save come from the
    // save alone.
    EXPECT_TRUE(takeMessages().isEmpty());

    // The picture is at least 980 by 600, or larger if the layout asks for it; the events are run
    // so that the new size is laid out before the grab.
    window.resize(window.sizeHint().expandedTo(QSize(980, 600)));
    QApplication::processEvents();
    const QString folder = testsupport::binDir() + QStringLiteral("/../screenshots/orders");
    QDir().mkpath(folder);
    const QImage picture = window.grab().toImage();
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/TfrmPayOrder.png")));
    // Every third pixel in both directions is enough to tell a drawn form from a blank one: an
    // empty surface gives one colour or a few, and more than 8 are required.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 8);

    press(window, "bSave");
    const QStringList added = takeMessages();
    EXPECT_EQ(added, firstAdded(added));
    // Comparing the whole list also proves that exactly one row was written. VZK holds the kind of
    // order: 6 here, while the other tests find 5 for a transfer, 7 for cash and 2 for other
    // clients.
    EXPECT_EQ(rowsOf(QStringLiteral("PM.dbf"), {"ND", "VZK", "S", "S1", "RRAX", "NAZ"}),
              QStringList{"ND=         1|VZK=6|S=600.00|S1=600.00|RRAX=000000104512|"
                          "NAZ=2301010;2240;;в т.ч.ПДВ-100,00оплата"});
    // The window stays for the next order, with the next number.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(child<QSpinBox>(window, "cxBaseNum")->value(), 2);
    EXPECT_TRUE(text(window, "bAccount").isEmpty() && text(window, "Notes").isEmpty());
    // The total is reset to a formatted zero, not to an empty text like the fields above.
    EXPECT_EQ(text(window, "Amount"), QStringLiteral("0.00"));
    EXPECT_EQ(QApplication::focusWidget(), child(window, "BaseDate"));
}

TEST_F(OrderDialogs, ALeftFieldThatIsRefusedTakesTheFocusBack)
{
    prepareNew(DocumentKind::ExpenditureOrder);
    TfrmPayOrder window(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    window.prepare(EditMode::Add);
    show(window);
    type(window, "KEKV1", QStringLiteral("9999"));
    // Only this move runs the check of KEKV1. By the time enter() returns, the message has been
    // given and the focus is back in the refused field.
    enter(window, "cS1");
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Невірний код КЕКВ!")});
    EXPECT_EQ(QApplication::focusWidget(), child(window, "KEKV1"));

    // The passport field opens for a payee without identification code.
    EXPECT_FALSE(child(window, "Dop")->isEnabled());
    // type() adds to what the field holds, so without the clear the next input would read 99990
    // instead of 0.
    child<QLineEdit>(window, "KEKV1")->clear();
    type(window, "KEKV1", QStringLiteral("0"));
    type(window, "bCode", QStringLiteral("0000000000"));
    enter(window, "bName");
    EXPECT_TRUE(child(window, "Dop")->isEnabled());

    // Typing stops at 160 characters; the generated line may go beyond and
    // is refused when the field is left.
    type(window, "Notes", QString(170, QLatin1Char('x')));
    // Of the 170 characters typed the last 10 are dropped.
    EXPECT_EQ(text(window, "Notes").size(), 160);
    // Nothing is typed here; the call just moves the focus to KEKV2. Notes is left with 160
    // characters, which is still allowed.
    type(window, "KEKV2", QString());
    press(window, "sbCreate2");
    // The button changes the text without its check running, so Notes has to be entered and left
    // once more.
    enter(window, "Notes");
    enter(window, "cS2");
    // The generated line has 18 characters, so the message must name 160 + 18 = 178. The list is
    // searched, not compared whole, as earlier steps may have left messages in it.
    const int length = 160 + int(QStringLiteral("2301010;0;;без ПДВ").size());
    EXPECT_TRUE(takeMessages().contains(QStringLiteral("Ви ввели призначення платежу довжиною %1 символів! "
                                                       "Допустима довжина - 160 символів.")
                                            .arg(length)));
    EXPECT_EQ(QApplication::focusWidget(), child(window, "Notes"));
    press(window, "bCut");
    EXPECT_TRUE(text(window, "Notes").isEmpty());
}

TEST_F(OrderDialogs, TransferOrderTypedAndSaved)
{
    prepareNew(DocumentKind::TransferOrder);
    TfrmPaySubv window(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    window.prepare(EditMode::Add);
    show(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Платіжне доручення (міжбюджетні трансферти)"));
    // This window has a single line of КЕКВ and sum, so the second code field must be absent, not
    // merely hidden.
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("KEKV2")), nullptr);
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("sbCreate")), nullptr);
    typePayee(window);
    type(window, "KEKV1", QStringLiteral("2620"));
    type(window, "cS1", QStringLiteral("1200"));
    // Leaves cS1 so that the sum is settled before the line is generated from it: 1200 / 6 =
    // 200,00 of VAT.
    enter(window, "Notes");
    press(window, "sbCreate1");
    child(window, "bSave")->setFocus();
    QTest::keyClick(child(window, "bSave"), Qt::Key_Enter);  // the keypad's
    const QStringList added = takeMessages();
    EXPECT_EQ(added, firstAdded(added));
    // NDOC is empty because no commitment number was typed; a transfer is saved without one.
    EXPECT_EQ(rowsOf(QStringLiteral("PM.dbf"), {"VZK", "S", "KEKV", "KFK", "NDOC", "NAZ"}),
              QStringList{"VZK=5|S=1200.00|KEKV=2620|KFK=763|NDOC=|NAZ=2301010;2620;;в т.ч.ПДВ-200,00"});
    EXPECT_EQ(child<QSpinBox>(window, "cxBaseNum")->value(), 2);
}

TEST_F(OrderDialogs, CashOrderTypedAndSaved)
{
    const QString cashAccount = iban("614053", "0213512000010000100");
    // The commitment is made out to the organisation itself, with its own code and name and the
    // cash account, to match the payee that the cash window fills in.
    addFinCommitment(
        QStringLiteral("К-1"), 2240, 5000.00,
        {{"EDRPOUK", Program().EdrpouK}, {"MFOK", 614053}, {"NLSK", cashAccount}, {"POLUT", Program().NameK}});
    prepareNew(DocumentKind::CashOrder);
    TfrmPayCash window(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    window.prepare(EditMode::Add);
    show(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Платіжне доручення (виплата готівки)"));
    // Name and code are there before any typing, and the name cannot be edited; only the account
    // is left to enter.
    EXPECT_EQ(text(window, "bName"), Program().NameK);
    EXPECT_EQ(text(window, "bCode"), Program().EdrpouK);
    EXPECT_TRUE(child<QLineEdit>(window, "bName")->isReadOnly());
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("Dop")), nullptr);

    type(window, "bAccount", cashAccount);
    type(window, "KEKV1", QStringLiteral("2240"));
    type(window, "cS1", QStringLiteral("300.50"));
    type(window, "nDoc", QStringLiteral("К-1"));
    type(window, "Notes", QStringLiteral("2240 видача готівки"));
    press(window, "bSave");
    const QStringList added = takeMessages();
    EXPECT_EQ(added, firstAdded(added));
    // NDOCU was not typed: it comes into the row with the commitment chosen by the number К-1.
    EXPECT_EQ(rowsOf(QStringLiteral("PM.dbf"), {"VZK", "S", "NLSK", "KOKPO", "NDOC", "NDOCU"}),
              QStringList{QStringLiteral("VZK=7|S=300.50|NLSK=%1|KOKPO=%2|NDOC=К-1|NDOCU=Д-К-1")
                              .arg(cashAccount, Program().EdrpouK)});
    // The payee stays for the next cash order.
    EXPECT_EQ(text(window, "bCode"), Program().EdrpouK);
}

TEST_F(OrderDialogs, OtherClientsOrderTypedSavedAndClosed)
{
    prepareNew(DocumentKind::OtherClientsOrder);
    TfrmPayOther window(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    window.prepare(EditMode::Add);
    show(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Платіжне доручення за рахунками інших клієнтів (видатки)"));
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("KEKV1")), nullptr);
    typePayee(window);
    type(window, "Amount", QStringLiteral("1000"));
    type(window, "Notes", QStringLiteral("Повернення "));
    press(window, "sbCreate2");
    // Here the VAT is put after the typed text and written with a point: 1000 / 6 = 166.666...,
    // rounded to 166.67.
    EXPECT_EQ(text(window, "Notes"), QStringLiteral("Повернення ,ПДВ-166.67грн."));
    EXPECT_EQ(text(window, "Amount"), QStringLiteral("1 000.00"));
    press(window, "bSave");
    // The space in the shown 1 000.00 is for display and does not reach the table. With no КЕКВ
    // field in this window, KEKV is stored as 0 and S1 takes the whole sum.
    EXPECT_EQ(rowsOf(QStringLiteral("PM.dbf"), {"VZK", "S", "KEKV", "S1"}),
              QStringList{"VZK=2|S=1000.00|KEKV=0|S1=1000.00"});
    EXPECT_EQ(child<QSpinBox>(window, "cxBaseNum")->value(), 2);
    // A saved new order leaves the window open, so closing it takes a press of its own.
    press(window, "bCancel");
    EXPECT_FALSE(window.isVisible());
}

TEST_F(OrderDialogs, F4TakesTheSumBeingTyped)
{
    // Each kind filled as far as its save needs; then a sum is typed over
    // and F4 pressed without leaving the field. The total stored is the sum
    // of the sums stored, or the sum's check refuses the save.
    const QString cashAccount = iban("614053", "0213512000010000100");
    addFinCommitment(
        QStringLiteral("К-1"), 2240, 5000.00,
        {{"EDRPOUK", Program().EdrpouK}, {"MFOK", 614053}, {"NLSK", cashAccount}, {"POLUT", Program().NameK}});
    // One of stored and refusal is set in each case and the other is null; stored decides which
    // outcome is checked. A new case has to keep to that.
    struct Case {
        const char* what;
        DocumentKind kind;
        const char* sumField;
        const char* typed;   // over the sum; empty: the sum is emptied
        const char* stored;  // S and S1 of the stored row, or none
        const char* refusal;
    };
    const Case cases[] = {
        {"expenditure, changed", DocumentKind::ExpenditureOrder, "cS1", "100", "S=100.00|S1=100.00", nullptr},
        {"expenditure, emptied", DocumentKind::ExpenditureOrder, "cS1", "", nullptr, "Відсутня сума по КЕКВ!"},
        {"cash, changed", DocumentKind::CashOrder, "cS1", "250", "S=250.00|S1=250.00", nullptr},
        {"transfer, changed", DocumentKind::TransferOrder, "cS1", "1000", "S=1000.00|S1=1000.00", nullptr},
        {"transfer, emptied", DocumentKind::TransferOrder, "cS1", "", nullptr, "Відсутня сума по КЕКВ!"},
        {"other clients, changed", DocumentKind::OtherClientsOrder, "Amount", "500", "S=500.00|S1=500.00", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty table, because the check below expects exactly its own
        // row, or none at all.
        dm().ADOConnection2.execute(QStringLiteral("DELETE FROM \"PM.dbf\""));
        prepareNew(c.kind);
        // The four windows are kept through their common base, which has no prepare(EditMode);
        // that is why each branch casts back to the type it has just made.
        std::unique_ptr<QDialog> window;
        switch (c.kind) {
        case DocumentKind::ExpenditureOrder:
            window = std::make_unique<TfrmPayOrder>(documents, documents.bufferOf(DocumentTable::PaymentOrders));
            static_cast<TfrmPayOrder&>(*window).prepare(EditMode::Add);
            break;
        case DocumentKind::CashOrder:
            window = std::make_unique<TfrmPayCash>(documents, documents.bufferOf(DocumentTable::PaymentOrders));
            static_cast<TfrmPayCash&>(*window).prepare(EditMode::Add);
            break;
        case DocumentKind::TransferOrder:
            window = std::make_unique<TfrmPaySubv>(documents, documents.bufferOf(DocumentTable::PaymentOrders));
            static_cast<TfrmPaySubv&>(*window).prepare(EditMode::Add);
            break;
        default:
            window = std::make_unique<TfrmPayOther>(documents, documents.bufferOf(DocumentTable::PaymentOrders));
            static_cast<TfrmPayOther&>(*window).prepare(EditMode::Add);
            break;
        }
        show(*window);
        // The cash window brings its payee along, so only the account is typed; the other kinds
        // need the full payee.
        if (c.kind == DocumentKind::CashOrder) {
            type(*window, "bAccount", cashAccount);
            type(*window, "KEKV1", QStringLiteral("2240"));
            type(*window, "cS1", QStringLiteral("700"));
            type(*window, "nDoc", QStringLiteral("К-1"));
        } else {
            typePayee(*window);
            if (c.kind != DocumentKind::OtherClientsOrder)
                type(*window, "KEKV1", QStringLiteral("2620"));
            type(*window, c.sumField, QStringLiteral("700"));
        }
        // One text serves every kind, as it names both КЕКВ codes used here and the programme
        // code. Moving to it also leaves the last field filled, so a sum typed just before is
        // checked and formatted.
        type(*window, "Notes", QStringLiteral("2620 2240 2301010 оплата"));
        EXPECT_EQ(text(*window, c.kind == DocumentKind::OtherClientsOrder ? "Amount" : "cS1"),
                  QStringLiteral("700.00"));
        // Drops whatever the filling produced, so that the messages compared below belong to the
        // F4 save.
        takeMessages();

        // Back into the sum: entering it selects it, typing replaces it.
        enter(*window, c.sumField);
        QWidget* sum = child(*window, c.sumField);
        // Both branches rely on the sum being selected. Backspace then empties the field, whereas
        // without a selection it would only turn 700.00 into 700.0.
        if (*c.typed)
            QTest::keyClicks(sum, QString::fromLatin1(c.typed));
        else
            QTest::keyClick(sum, Qt::Key_Backspace);
        // The key goes to the sum itself, so the focus has not left it and its usual check has not
        // run. The save must take up the new text on its own: with 100 typed over 700.00, both S
        // and S1 must be 100.00, not the earlier 700.00.
        QTest::keyClick(sum, Qt::Key_F4);
        QApplication::processEvents();

        const QStringList stored = rowsOf(QStringLiteral("PM.dbf"), {"S", "S1"});
        if (c.stored) {
            EXPECT_EQ(stored, QStringList{QString::fromLatin1(c.stored)});
            EXPECT_EQ(takeMessages().filter(QStringLiteral("Додано документ")).size(), 1);
        } else {
            // A refusal must leave no row behind, give just the one message and keep the focus in
            // the sum to be corrected.
            EXPECT_TRUE(stored.isEmpty()) << stored.join(u';').toStdString();
            EXPECT_EQ(takeMessages(), QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_EQ(QApplication::focusWidget(), sum);
        }
    }
}

TEST_F(OrderDialogs, AChangedOrderClosesWithItsSave)
{
    // The second argument is the kind of order; 2 is what makes prepareChange() below answer with
    // the window for other clients.
    addOrder(QStringLiteral("3"), 2,
             {{"KEKV", 0},
              {"S", 70.0},
              {"S1", 70.0},
              {"MFO", 322313},
              {"NLSK", payeeAccount()},
              {"KOKPO", payeeCode()},
              {"POLUT", "ТОВ"},
              {"NAZ", "Повернення"}});
    documents.period().setKind(PeriodKind::Year);
    // The order has to be loaded and its tab made active before prepareChange(), which works on
    // the register's current order.
    ASSERT_TRUE(documents.load());
    documents.setActiveTab(DocumentTable::PaymentOrders);
    ASSERT_EQ(documents.prepareChange(), RegisterDialog::PayOther);
    TfrmPayOther window(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    window.prepare(EditMode::Change);
    show(window);
    EXPECT_EQ(child<QSpinBox>(window, "cxBaseNum")->value(), 3);
    EXPECT_EQ(text(window, "Amount"), QStringLiteral("70.00"));
    // The button is enabled for a new order, as the first test shows, but not while changing a
    // stored one.
    EXPECT_FALSE(child(window, "bCut")->isEnabled());
    // Entering the sum selects it, so 75 replaces 70.00; otherwise the text would become 70.0075.
    type(window, "Amount", QStringLiteral("75"));
    // Enter on the focused "Зберегти" saves as the click does.
    child(window, "bSave")->setFocus();
    // Return on the main keyboard is a different key code from the keypad's Enter, which the
    // transfer test presses.
    QTest::keyClick(child(window, "bSave"), Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // A changed order is saved silently, unlike a new one, which is announced.
    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_EQ(rowsOf(QStringLiteral("PM.dbf"), {"ND", "S"}), QStringList{"ND=         3|S=75.00"});
    EXPECT_EQ(documents.bufferOf(DocumentTable::PaymentOrders).value(0, u"OP").toInt(), 0);
}

TEST_F(OrderDialogs, TheWidestSumSurvivesASaveAndASecondOneToTheKopeck)
{
    // 99 999 999 999 999.99 has more digits than a double carries; shown
    // grouped it is longer than the field was once allowed to hold.
    const QString widest = QStringLiteral("99999999999999.99");
    prepareNew(DocumentKind::OtherClientsOrder);
    {
        // The block destroys the first window before the register is loaded again and a second
        // window is built on the same buffer.
        TfrmPayOther window(documents, documents.bufferOf(DocumentTable::PaymentOrders));
        window.prepare(EditMode::Add);
        show(window);
        typePayee(window);
        type(window, "Amount", widest);
        type(window, "Notes", QStringLiteral("Повернення"));
        EXPECT_EQ(text(window, "Amount"), QStringLiteral("99 999 999 999 999.99"));
        press(window, "bSave");
        const QStringList added = takeMessages();
        EXPECT_EQ(added, firstAdded(added));
    }
    const QString pm = demo.file(QStringLiteral("PM.dbf"));
    // The column is compared as text. Near 10^14 neighbouring doubles lie 1/64, about 0.016,
    // apart, so a comparison of doubles could miss an error of one kopeck.
    EXPECT_EQ(testsupport::DbfColumn(pm, QStringLiteral("S")), QStringList{widest});
    EXPECT_EQ(testsupport::DbfColumn(pm, QStringLiteral("S1")), QStringList{widest});

    // Loaded again and saved unchanged, it stays what it was.
    documents.period().setKind(PeriodKind::Year);
    ASSERT_TRUE(documents.load());
    documents.setActiveTab(DocumentTable::PaymentOrders);
    ASSERT_EQ(documents.prepareChange(), RegisterDialog::PayOther);
    TfrmPayOther window(documents, documents.bufferOf(DocumentTable::PaymentOrders));
    window.prepare(EditMode::Change);
    show(window);
    EXPECT_EQ(text(window, "Amount"), QStringLiteral("99 999 999 999 999.99"));
    // Nothing was typed, so this save writes back what the load and the display made of the sum; a
    // loss in either would show in the file.
    press(window, "bSave");
    EXPECT_EQ(takeMessages(), QStringList{});
    EXPECT_EQ(testsupport::DbfColumn(pm, QStringLiteral("S")), QStringList{widest});
}

TEST_F(OrderDialogs, TheRegisterOpensTheDialogOfEachKind)
{
    // This stored order of kind 5 takes number 1 on the account, which decides the numbers
    // expected at the end.
    addOrder(QStringLiteral("1"), 5, {{"KEKV", 2620}, {"NAZ", "трансферт"}});
    TfrmR_Docum form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(testsupport::waitActive(&form));
    auto* account = form.findChild<ButtonEdit*>(QStringLiteral("aAccount"));
    // The class name is needed because the local pointer hides the fixture's account().
    account->setText(OrdersTest::account());
    form.findChild<QTabWidget*>(QStringLiteral("cxGrid1"))->setCurrentIndex(2);

    QStringList opened;
    // trigger() does not return while the modal dialog is open, so the closing is queued
    // beforehand and runs inside the dialog's own event loop. If no dialog appears, nothing is
    // added to the list and the final comparison fails.
    const auto closeWhenShown = [&opened] {
        QTimer::singleShot(0, [&opened] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            opened << dialog->objectName() + QLatin1Char(' ')
                          + QString::number(dialog->findChild<QSpinBox*>(QStringLiteral("cxBaseNum"))->value());
            // Cancelling stores nothing, so each dialog opened later is numbered from the same
            // table.
            dialog->findChild<QAbstractButton*>(QStringLiteral("bCancel"))->click();
        });
    };
    for (const char* action : {"acInsertItem", "acInsertItem1", "acInsertItem2"}) {
        closeWhenShown();
        form.findChild<QAction*>(QLatin1String(action))->trigger();
    }
    // Transfers are offered on an account that pays them, which numbers its
    // own orders.
    account->setText(testsupport::transferAccount());
    closeWhenShown();
    form.findChild<QAction*>(QStringLiteral("acInsertItem3"))->trigger();
    // The stored order belongs to the first account, so that account is set again before the
    // register is loaded.
    account->setText(OrdersTest::account());
    // Change: the dialog of the order's kind, on the order.
    form.findChild<QAction*>(QStringLiteral("acExec"))->trigger();
    ASSERT_EQ(form.documents().bufferOf(DocumentTable::PaymentOrders).rowCount(), 1);
    closeWhenShown();
    form.findChild<QAction*>(QStringLiteral("acUpdate"))->trigger();
    // Order 1 pushes the expenditure and other clients' orders to 2, while cash orders count
    // separately and start at 1. The fourth entry is a new transfer, number 1 on its own account;
    // the last is the stored transfer, opened under its own number 1.
    EXPECT_EQ(opened,
              (QStringList{"TfrmPayOrder 2", "TfrmPayCash 1", "TfrmPayOther 2", "TfrmPaySubv 1", "TfrmPaySubv 1"}));
}

// An accountant's road in one running program: the register loaded twice,
// an order saved from it with Enter on the focused save button, and a
// minute on (the tables settled, as the program keeps what it read of them)
// the search of the month, the fund and the sum finds it.
TEST_F(OrderDialogs, AnOrderSavedFromTheRegisterIsFoundByTheSearch)
{
    addFinCommitment(QStringLiteral("Ф-1"), 2240, 5000.00);
    // What was written a moment ago is read afresh by every statement; a
    // table written some seconds before is what the program keeps.
    const auto settle = [this] { EXPECT_TRUE(testsupport::WaitUntilSettled(demo.path())); };
    // The commitment was only just written, so the tables have to settle before the register reads
    // them.
    settle();

    TfrmR_Docum form;
    show(form);
    form.findChild<ButtonEdit*>(QStringLiteral("aAccount"))->setText(OrdersTest::account());
    form.findChild<QTabWidget*>(QStringLiteral("cxGrid1"))->setCurrentIndex(2);
    form.findChild<QAction*>(QStringLiteral("acExec"))->trigger();
    form.findChild<QAction*>(QStringLiteral("acExec"))->trigger();

    // Registered before the action is triggered, because trigger() returns only once the dialog is
    // closed.
    testsupport::onNextModal([](QWidget* dialog) {
        typePayee(*dialog);
        type(*dialog, "KEKV1", QStringLiteral("2240"));
        type(*dialog, "cS1", QStringLiteral("1200.50"));
        type(*dialog, "nDoc", QStringLiteral("Ф-1"));
        type(*dialog, "Notes", QStringLiteral("оплата"));
        auto* save = child<QAbstractButton>(*dialog, "bSave");
        save->setFocus();
        QTest::keyClick(save, Qt::Key_Return);
        // The window stays open after saving a new order; without this click trigger() would not
        // return. If the save was refused, the dialog closes all the same and the row check below
        // fails.
        child<QAbstractButton>(*dialog, "bCancel")->click();
    });
    form.findChild<QAction*>(QStringLiteral("acInsertItem"))->trigger();
    const QStringList added = takeMessages();
    EXPECT_EQ(added, firstAdded(added));
    ASSERT_EQ(rowsOf(QStringLiteral("PM.dbf"), {"ND", "S", "SK"}), QStringList{"ND=         1|S=1200.50|SK=1"});
    // Looked for in the month of the day it was saved on.
    const QStringList saved = rowsOf(QStringLiteral("PM.dbf"), {"DA"});
    // The day is taken from the stored row and not from a fresh look at the clock, so the search
    // uses the right month even if the date changes during the test. The assertion after it
    // confirms that the day found is the stored one.
    const QDate day =
        today.matching([&saved](const QDate& d) { return saved == QStringList{"DA=" + d.toString(Qt::ISODate)}; });
    ASSERT_EQ(saved, QStringList{"DA=" + day.toString(Qt::ISODate)});
    form.close();
    // The save has just written PM.dbf, so the wait is needed again before the search reads it.
    settle();

    TfrmFndR_Docum search;
    show(search);
    auto* period = search.findChild<QComboBox*>(QStringLiteral("cbPeriod"));
    period->setCurrentIndex(int(PeriodKind::Month));
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex(), so
    // the signal is sent by hand, here and for the month.
    Q_EMIT period->activated(int(PeriodKind::Month));
    auto* month = search.findChild<QComboBox*>(QStringLiteral("cbSel"));
    // The list of months counts from 0, so March, month 3, is index 2.
    month->setCurrentIndex(day.month() - 1);
    Q_EMIT month->activated(day.month() - 1);
    auto* fund = search.findChild<ButtonEdit*>(QStringLiteral("cbSK"));
    fund->setText(QStringLiteral("1"));
    // Setting the text does not count as leaving the field; the signal makes the window complete
    // the bare number 1 with the name of the fund.
    Q_EMIT fund->editingLeft();
    EXPECT_EQ(fund->text(), QStringLiteral("1-Загальний фонд"));
    type(search, "Sum", QStringLiteral("1200.50"));
    search.findChild<QTabWidget*>(QStringLiteral("pcDocuments"))->setCurrentIndex(2);
    // The search starts with the focus still in the sum, so the typed value must count without the
    // field having been left.
    search.findChild<QAction*>(QStringLiteral("acExec"))->trigger();
    // The total is shown as a plain number, so the stored 1200.50 appears as 1200.5.
    EXPECT_EQ(search.statusText(), QStringLiteral("Кількість документів- 1 на суму- 1200.5"));
    EXPECT_EQ(search.findChild<DocumentCards*>(QStringLiteral("cvPayment"))->model()->rowCount(), 1);
    EXPECT_TRUE(takeMessages().isEmpty());
}

}  // namespace

// The application lives on main's stack, so that it goes before the
// statics of the test library.
int main(int argc, char** argv)
{
    // Qt takes its own options out of argc and argv first, and the test library then reads what is
    // left.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
