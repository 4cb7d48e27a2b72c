// The commitment balances window: its two work tables with the running
// balances, the window's commands and the two prints.
#include "CommitmentsFixture.h"

#include "PrintTestSupport.h"

#include "commitments/CommitmentBalancePrints.h"
#include "commitments/CommitmentBalanceTables.h"
#include "commitments/ui/CommitmentWindows.h"
#include "commitments/ui/TfrmR_ZalDoc.h"
#include "datamodule/Tdm.h"
#include "print/MemTableDataSet.h"
#include "support/WidgetSupport.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

namespace {

using Tab = CommitmentBalances::Tab;

// Seeds legal commitments, financial commitments that draw on them, and payment orders that draw
// on Ф-1. Beside the entries expected for code 2240 up to 31 March there are entries of code 2210
// and of April, so a build that ignored the code or the end date would change the expected rows
// and balances.
class Balances : public CommitmentsTest {
protected:
    Balances()
    {
        // One number registered twice on two dates is one commitment.
        addLegalCommitment(QStringLiteral("Д-15"), QDate(2024, 2, 28), QDate(2024, 3, 1), 1000.00, 2240, 1, 1);
        // The number repeats but the document date differs, so the two amounts must add up: 1000 +
        // 200 = 1200 before anything is taken off.
        addLegalCommitment(QStringLiteral("Д-15"), QDate(2024, 3, 2), QDate(2024, 3, 2), 200.00, 2240, 2, 1);
        addLegalCommitment(QStringLiteral("Д-16"), QDate(2024, 2, 20), QDate(2024, 3, 1), 300.00, 2240, 1, 2);
        addLegalCommitment(QStringLiteral("Д-18"), QDate(2024, 4, 1), QDate(2024, 4, 2), 900.00);  // after the end
        // Of another code, so it must not appear in the builds for 2240; it also gives code 2210 a
        // legal commitment of its own.
        addLegalCommitment(QStringLiteral("Д-19"), QDate(2024, 3, 1), QDate(2024, 3, 1), 90.00, 2210, 1, 3);
        // Names Д-15 with the document date of the first registration only, yet its 400 comes off
        // the joint balance: 1200 - 400 = 800.
        addFinCommitment(QStringLiteral("Ф-1"), QDate(2024, 3, 4), QStringLiteral("Д-15"), QDate(2024, 2, 28), 400.00);
        // Falls after the end date, so the balance of Д-15 stays at 800 instead of dropping to
        // 700.
        addFinCommitment(QStringLiteral("Ф-2"), QDate(2024, 4, 1), QStringLiteral("Д-15"), QDate(2024, 2, 28), 100.00);
        // Larger than the 300 of Д-16 on purpose: the balance has to go below zero, to -50, and
        // not stop at nothing.
        addFinCommitment(QStringLiteral("Ф-3"), QDate(2024, 3, 6), QStringLiteral("Д-16"), QDate(2024, 2, 20), 350.00);
        // An order paying Ф-1 from two slots of the code, one after the end
        // date and one of another code.
        addOrder(QStringLiteral("41"), QDate(2024, 3, 10),
                 {{"KEKV", 2240}, {"S1", 100.0}, {"KEKV1", 2210}, {"S2", 70.0}, {"KEKV2", 2240}, {"S3", 50.0}});
        // The right code but after the end date, so its 30 must not lower the balance of Ф-1.
        addOrder(QStringLiteral("42"), QDate(2024, 4, 5), {{"KEKV", 2240}, {"S1", 30.0}});
        addOrder(QStringLiteral("43"), QDate(2024, 3, 11), {{"KEKV", 2210}, {"S1", 70.0}});
    }

    // Adds a payment order row for Ф-1 of 4 March. The code and sum slots come from the caller:
    // KEKV goes with S1, KEKV1 with S2 and KEKV2 with S3, so the number in the code's name is one
    // behind that of its sum.
    void addOrder(const QString& number, const QDate& date, const QVariantMap& slotValues)
    {
        // ND is padded on the left to ten characters, while the expected rows show the number
        // without the padding.
        QVariantMap values{{"OP", 0},
                           {"ND", number.rightJustified(10)},
                           {"DA", date},
                           {"NLSA", account()},
                           {"SK", 1},
                           {"VZK", 6},
                           {"NDOC", "Ф-1"},
                           {"DATEDOC", QDate(2024, 3, 4)},
                           {"NLSK", payeeAccount()},
                           {"S", 150.0}};
        // The slots are inserted last, so a caller can also override one of the defaults above.
        for (auto it = slotValues.begin(); it != slotValues.end(); ++it)
            values.insert(it.key(), it.value());
        addRow(QStringLiteral("PM.dbf"), values);
    }

    // The seeded entries of February and March lie before this day and those of April after it.
    static QDate endDate() { return QDate(2024, 3, 31); }

    // Writes the document to the test output folder and returns the text extracted from the PDF. A
    // failed write is recorded without stopping the test, and the name must differ between
    // documents of one test or the later one overwrites the earlier.
    static QString pdfOf(const ReportDocument& document, const QString& name)
    {
        const QString path = printtest::outputFolder() + QLatin1Char('/') + name + QStringLiteral(".pdf");
        EXPECT_TRUE(document.writePdf(path));
        return printtest::pdfText(path);
    }
};

TEST_F(Balances, LegalCommitmentsRunTheirBalanceByNumberUpToTheEndDate)
{
    CommitmentBalances balances(dm().ADOConnection2);
    ASSERT_TRUE(balances.build(Tab::Legal, account(), QStringLiteral("2240"), endDate()));
    // Each commitment and each amount drawn on it has a row of its own, with the other side's
    // columns blank or zero. ZSU runs 1000, 1200, 800 over Д-15 and starts again at 300 for Д-16,
    // while NP goes on counting across the numbers.
    EXPECT_EQ(rowsOf(QStringLiteral("UrzbTmp1.Dbf"),
                     {"NP", "NDOC", "DATEDOC", "DATERU", "SU", "NDOCF", "DATERF", "SF", "ZSU"}),
              (QStringList{
                  "NP=1|NDOC=Д-15|DATEDOC=2024-02-28|DATERU=2024-03-01|SU=1000.00|NDOCF=|DATERF=|SF=0.00|ZSU=1000.00",
                  "NP=2|NDOC=Д-15|DATEDOC=2024-03-02|DATERU=2024-03-02|SU=200.00|NDOCF=|DATERF=|SF=0.00|ZSU=1200.00",
                  "NP=3|NDOC=|DATEDOC=|DATERU=|SU=0.00|NDOCF=Ф-1|DATERF=2024-03-04|SF=400.00|ZSU=800.00",
                  "NP=4|NDOC=Д-16|DATEDOC=2024-02-20|DATERU=2024-03-01|SU=300.00|NDOCF=|DATERF=|SF=0.00|ZSU=300.00",
                  "NP=5|NDOC=|DATEDOC=|DATERU=|SU=0.00|NDOCF=Ф-3|DATERF=2024-03-06|SF=350.00|ZSU=-50.00"}));
    EXPECT_EQ(balances.rows(Tab::Legal).rowCount(), 5);
    EXPECT_TRUE(balances.rows(Tab::Financial).isEmpty());  // only the active tab is built
}

TEST_F(Balances, EachOrderSlotOfTheCodeIsAnEntryOfItsOwn)
{
    CommitmentBalances balances(dm().ADOConnection2);
    ASSERT_TRUE(balances.build(Tab::Financial, account(), QStringLiteral("2240"), endDate()));
    // Order 41 gives two rows, for its first and third slots, and the 70 of code 2210 between them
    // is passed over: 400 - 100 = 300, then 300 - 50 = 250. Ф-3 has no orders, so it starts afresh
    // and keeps its full 350.
    EXPECT_EQ(rowsOf(QStringLiteral("FinPmTmp.Dbf"), {"NP", "NDOCF", "DATERF", "KEKV", "SF", "ND", "DA", "SP", "ZSF"}),
              (QStringList{"NP=1|NDOCF=Ф-1|DATERF=2024-03-04|KEKV=2240|SF=400.00|ND=|DA=|SP=0.00|ZSF=400.00",
                           "NP=2|NDOCF=|DATERF=|KEKV=2240|SF=0.00|ND=41|DA=2024-03-10|SP=100.00|ZSF=300.00",
                           "NP=3|NDOCF=|DATERF=|KEKV=2240|SF=0.00|ND=41|DA=2024-03-10|SP=50.00|ZSF=250.00",
                           "NP=4|NDOCF=Ф-3|DATERF=2024-03-06|KEKV=2240|SF=350.00|ND=|DA=|SP=0.00|ZSF=350.00"}));
}

TEST_F(Balances, NothingToShowABlankCodeAndAMissingTemplateAreReported)
{
    CommitmentBalances balances(dm().ADOConnection2);
    ASSERT_TRUE(balances.build(Tab::Legal, account(), QStringLiteral("2240"), endDate()));
    // The build before this one left five rows, so the later check for an empty table proves that
    // a build without results clears them.
    EXPECT_FALSE(balances.build(Tab::Legal, account(), QStringLiteral("2250"), endDate()));
    EXPECT_FALSE(balances.build(Tab::Financial, account(), QStringLiteral("2250"), endDate()));
    // Two spaces count as no code at all: the message asks for a code instead of reporting that
    // nothing was found for it.
    EXPECT_FALSE(balances.build(Tab::Financial, account(), QStringLiteral("  "), endDate()));
    EXPECT_TRUE(balances.rows(Tab::Legal).isEmpty());
    // Taking the messages also empties the list, which is why the later check expects just the one
    // about the template.
    EXPECT_EQ(takeMessages(),
              (QStringList{QStringLiteral("Відсутні юридичні зобов\"язання по рахунку %1 КЕКВ 2250").arg(account()),
                           QStringLiteral("Відсутні фінансові зобов\"яання по рахунку %1 КЕКВ 2250").arg(account()),
                           QStringLiteral("Для перегляду залишків зобов\"язань потрібно задати КЕКВ!")}));

    // The old work table is not shown as a new build.
    ASSERT_TRUE(balances.build(Tab::Legal, account(), QStringLiteral("2240"), endDate()));
    // The template goes only after a successful build, so a work table with rows is still there
    // when the next build fails.
    ASSERT_TRUE(QFile::remove(demo.file(QStringLiteral("ZUrzbf1.Dbf"))));
    // Code 2210 has Д-19 to show, so the refusal can come only from the missing template and not
    // from a lack of commitments.
    EXPECT_FALSE(balances.build(Tab::Legal, account(), QStringLiteral("2210"), endDate()));
    EXPECT_TRUE(balances.rows(Tab::Legal).isEmpty());
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Файл ZUrzbf1.Dbf не знайдено!")});
}

TEST_F(Balances, BothPrintsAsPdfText)
{
    // The prints below are given nothing but the end date, neither the account nor this object, so
    // both tabs have to be built before they are called.
    CommitmentBalances balances(dm().ADOConnection2);
    ASSERT_TRUE(balances.build(Tab::Legal, account(), QStringLiteral("2240"), endDate()));
    ASSERT_TRUE(balances.build(Tab::Financial, account(), QStringLiteral("2240"), endDate()));
    // Has to exist before the prints run, as it collects the documents they produce; their order
    // here is legal first, then financial.
    printtest::CapturingPresenter presenter;
    PrintLegalCommitmentBalances(endDate());
    PrintFinCommitmentBalances(endDate());
    ASSERT_EQ(presenter.documents.size(), 2u);
    // The number of documents is checked before this point, so that much is tested even where the
    // PDF text cannot be read.
    if (!printtest::havePdfTools())
        GTEST_SKIP() << "pdftotext is missing";

    const QString legal = pdfOf(presenter.documents[0], QStringLiteral("commitment-balances-legal"));
    const QString dateLine = QStringLiteral("на 31 березня 2024р., рахунок № ") + account();
    // The running balance 1200.00 is expected without a thousands space, unlike the sum 1 000.00
    // and the totals; -50.00 shows that an overdrawn commitment is printed with its sign.
    for (const QString& text : {QStringLiteral("Інформація про залишки юридичних зобов\"язань"), dateLine,
                                QStringLiteral("Оплата послуг (крім комунальних)"), QStringLiteral("Дані зобов'язання"),
                                QStringLiteral("1 000.00"), QStringLiteral("1200.00"), QStringLiteral("-50.00"),
                                QStringLiteral("04.03.2024"), QStringLiteral("Стор. 1"), QStringLiteral("Віддрук. ")}) {
        EXPECT_TRUE(legal.contains(text)) << text.toStdString() << "\n" << legal.toStdString();
    }
    // The totals: 1 500.00 of legal and 750.00 of financial commitments.
    EXPECT_TRUE(legal.contains(QRegularExpression(QStringLiteral("Усього\\s+1 500.00\\s+750.00"))))
        << legal.toStdString();

    const QString financial = pdfOf(presenter.documents[1], QStringLiteral("commitment-balances-financial"));
    for (const QString& text : {QStringLiteral("Інформація про залишки фінансових зобов\"язань"), dateLine,
                                QStringLiteral("Хід виконання фінансового зобов'язання"), QStringLiteral("10.03.2024"),
                                QStringLiteral("250.00")}) {
        EXPECT_TRUE(financial.contains(text)) << text.toStdString() << "\n" << financial.toStdString();
    }
    // The totals are 400 + 350 = 750 of financial commitments and 100 + 50 = 150 paid by order 41;
    // the closing balances are not summed.
    EXPECT_TRUE(financial.contains(QRegularExpression(QStringLiteral("Усього\\s+750.00\\s+150.00"))))
        << financial.toStdString();
}

// Follows the print command through the window's states: hidden before a build, shown once the
// active tab has rows, hidden on a tab without any and hidden again after printing. It must follow
// both the tab change and the emptied grid, or an empty table could be printed.
TEST_F(Balances, TheWindowBuildsTheActiveTabAndPrintingEmptiesItsGrid)
{
    TfrmR_ZalDoc window(account(), endDate(), 1);
    window.show();
    auto* kekv = window.findChild<QLineEdit*>(QStringLiteral("KEKV"));
    ASSERT_NE(kekv, nullptr);
    EXPECT_FALSE(window.printAction()->isVisible());
    kekv->setText(QStringLiteral("2240"));
    // Triggering the action directly involves no mouse or focus; the next test covers the way
    // through the button.
    window.zalZAction()->trigger();
    EXPECT_EQ(window.balances().rows(Tab::Legal).rowCount(), 5);
    EXPECT_TRUE(window.printAction()->isVisible());

    // The other tab shows what was last built for it: nothing yet.
    window.findChild<QTabWidget*>(QStringLiteral("cxPageControl"))->setCurrentIndex(1);
    EXPECT_FALSE(window.printAction()->isVisible());
    window.findChild<QTabWidget*>(QStringLiteral("cxPageControl"))->setCurrentIndex(0);

    printtest::CapturingPresenter presenter;
    window.printAction()->trigger();
    EXPECT_EQ(presenter.documents.size(), 1u);
    EXPECT_TRUE(window.balances().rows(Tab::Legal).isEmpty());
    EXPECT_FALSE(window.printAction()->isVisible());
    // The code is still in its field after printing, so the same command fills the grid again
    // without new input.
    window.zalZAction()->trigger();
    EXPECT_EQ(window.balances().rows(Tab::Legal).rowCount(), 5);
}

// "Залишки" pressed while the code is being typed (a tool button takes no
// focus) first leaves the field as Tab would: a code the dictionary does not
// hold is refused there, the focus stays in it and nothing is built.
TEST_F(Balances, TheBuildLeavesTheCodeBeingTypedFirst)
{
    struct Case {
        const char* typed;
        QStringList messages;
        int legalRows;
    };
    // An empty field is refused with the same message as an unknown code. The build's own message
    // about a missing code is not expected here, because the field's check stops the command
    // earlier.
    const Case cases[] = {
        {"2240", {}, 5},
        {"9999", {QStringLiteral("Невірний код КЕКВ")}, 0},
        {"", {QStringLiteral("Невірний код КЕКВ")}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TfrmR_ZalDoc window(account(), endDate(), 1);
        window.show();
        window.activateWindow();
        // Focus changes reach the widgets only in an active window, and the check under test
        // depends on the code field having the focus.
        ASSERT_TRUE(testsupport::waitActive(&window));
        auto* kekv = window.findChild<QLineEdit*>(QStringLiteral("KEKV"));
        kekv->setFocus();
        // Typed key by key, as a user would, instead of with setText; the empty string types
        // nothing and leaves the field blank.
        QTest::keyClicks(kekv, QLatin1String(c.typed));
        // The action's button is looked up so that it can be clicked with the mouse; trigger()
        // would bypass the button and its focus behaviour.
        QWidget* button = window.findChild<QToolBar*>()->widgetForAction(window.zalZAction());
        QTest::mouseClick(button, Qt::LeftButton);
        // Taking the texts empties the sink, so a message from one case cannot be counted in the
        // next.
        EXPECT_EQ(sink.takeTexts(), c.messages);
        EXPECT_EQ(window.balances().rows(Tab::Legal).rowCount(), c.legalRows);
        // Holds for the accepted code too: after a successful build the focus is still in the code
        // field.
        EXPECT_EQ(window.focusWidget(), kekv);
    }
}

}  // namespace
