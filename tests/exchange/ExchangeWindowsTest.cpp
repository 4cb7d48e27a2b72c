// The windows driven offscreen: the export from load to file, the viewer's
// open, delete and print menu, the search's status bar and cards, and the
// help windows.
#include "ExchangeFixture.h"

#include "../print/PrintTestSupport.h"
#include "commitments/exchange/ui/DocumentCards.h"
#include "commitments/exchange/ui/DocumentGrids.h"
#include "commitments/exchange/ui/DocumentHelp.h"
#include "commitments/exchange/ui/ExchangeDialogs.h"
#include "commitments/exchange/ui/TfrmExpR_Docum.h"
#include "commitments/exchange/ui/TfrmFndR_Docum.h"
#include "commitments/exchange/ui/TfrmImR_Docum.h"
#include "core/values/LetterMaps.h"
#include "core/settings/ProgramValues.h"
#include "core/ui/ButtonEdit.h"
#include "core/ui/MemGrid.h"
#include "datamodule/Tdm.h"
#include "db/MemTable.h"
#include "support/Today.h"
#include "support/WidgetSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// The default account of the orders in these tests. It also names the folder the export makes
// under the chosen one, so the expected file paths are built from it.
const QString kPayer = QStringLiteral("35412002201011");

// Answers the open question with a preset path, whatever page asks. The path has to be set before
// Action1 is triggered, and the object is declared before the window so that it outlives the
// pointer the window is given.
class OpenFile : public ExchangeOpenChooser {
public:
    QString path;
    QString chooseOpenFile(DocumentPage) override { return path; }
};

class ExchangeWindowsTest : public ExchangeFixture {
protected:
    // Widgets cannot be built without an application object, so it is ensured before a test body
    // makes its first window.
    ExchangeWindowsTest() { printtest::ensureApp(); }

    // Adds one payment order with OP 0. The number is padded on the left to ten characters, so "1"
    // is stored as nine spaces and a 1, and readers trim it. S and S1 get the same sum, and the
    // whole of it falls under code 2240.
    void order(const char* nd, const QDate& day, double s, const QString& account = kPayer)
    {
        insertRow(QStringLiteral("PM.dbf"), {{"OP", 0},
                                             {"ND", QString::fromLatin1(nd).rightJustified(10)},
                                             {"DA", day},
                                             {"NLSA", account},
                                             {"MFOP", 614053},
                                             {"SK", 1},
                                             {"VZK", 1},
                                             {"S", s},
                                             {"KEKV", 2240},
                                             {"S1", s},
                                             {"NAMER", "Вiддiл освiти"},
                                             {"POLUT", "ТОВ Ромашка"},
                                             {"MFO", 322313},
                                             {"NLSK", "26001234567890"}});
    }

    // A window shown and given the keyboard, as a user's click gives it.
    static void showActive(QWidget& window)
    {
        window.show();
        window.activateWindow();
        // A fatal assertion leaves only this helper, not the test. Callers therefore wrap the call
        // in ASSERT_NO_FATAL_FAILURE, or they would go on typing into a window without the
        // keyboard.
        ASSERT_TRUE(testsupport::waitActive(&window));
    }

    // The search's period set to its item `index`, as choosing it does.
    static void choosePeriod(QWidget& window, int index)
    {
        auto* period = window.findChild<QComboBox*>(QStringLiteral("cbPeriod"));
        period->setCurrentIndex(index);
        // Setting the index from code does not emit activated, which Qt keeps for a user's choice,
        // so it is emitted by hand after the index is in place.
        Q_EMIT period->activated(index);
    }

    // Runs an action by its object name. A missing action fails the test but returns only from
    // here, and Qt ignores the trigger of a disabled action, so callers check the effect
    // afterwards.
    static void trigger(QWidget& window, const char* action)
    {
        QAction* a = window.findChild<QAction*>(QLatin1String(action));
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }

    // Takes the files the exports write. It belongs to the fixture, so it lasts until the whole
    // test body is done, including the reads of the written file.
    testsupport::TempFolder media;
};

TEST_F(ExchangeWindowsTest, ExportLoadsMarksAndWritesTheVisiblePage)
{
    order("1", kDay, 100.0);
    order("2", kDay, 200.0);
    order("3", kDay.addDays(1), 300.0);  // another day
    // The day and the account match the search, so only OP 3 can keep this order out of the load.
    insertRow(QStringLiteral("PM.dbf"), {{"OP", 3}, {"ND", "         4"}, {"DA", kDay}, {"NLSA", kPayer}, {"S", 1.0}});
    // Declared outside the inner block because both export windows of this test use it and it must
    // outlive them.
    ChosenFolder chooser(media.path());
    {
        const testsupport::Today today;
        TfrmExpR_Docum window(nullptr, &chooser);
        window.show();
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Експорт документів"));
        EXPECT_EQ(window.activeKind(), DocumentPage::Legal);
        // The date field starts at the current day, before the test sets its own.
        EXPECT_TRUE(today.is(window.findChild<QDateEdit*>(QStringLiteral("stDa"))->date()));
        // The legal page's captions over its two groups of columns.
        const QList<MemGrid::Band> bands = window.findChild<MemGrid*>(QStringLiteral("grLegal"))->bands();
        ASSERT_EQ(bands.size(), 2);
        EXPECT_EQ(bands[0].caption, QStringLiteral("Юридичне зобов\"язання"));
        EXPECT_EQ(bands[1].caption, QStringLiteral("За рахунок бюджетних призначень"));
        EXPECT_EQ(bands[1].first, 10);  // from "КЕКВ" on
        // The second band starts at column 10, counted from 0, and must reach exactly the last
        // column: its first column plus its width equals the number of columns.
        EXPECT_EQ(bands[1].first + bands[1].columns, int(ExportColumns(DocumentPage::Legal).size()));

        // An empty account is refused.
        trigger(window, "acExec");
        EXPECT_EQ(messages().last(), QStringLiteral("Потрібно задати параметри відбору!"));

        window.findChild<ButtonEdit*>(QStringLiteral("aAccount"))->setText(kPayer);
        window.findChild<QDateEdit*>(QStringLiteral("stDa"))->setDate(kDay);
        trigger(window, "acExec");
        // Points the fixture's helpers, such as buffer() and marks(), at the window's own tables
        // instead of the fixture's. This has to be undone before the window is destroyed.
        buffers = &window.exporter().buffers();
        MemTable& orders = buffer(DocumentPage::Payment);
        // Orders 1 and 2 remain: order 3 is of the next day and order 4 carries OP 3.
        ASSERT_EQ(orders.rowCount(), 2);  // the deleted order is not loaded
        EXPECT_TRUE(buffer(DocumentPage::Legal).isEmpty());

        // Writing the empty legal page asks for a load first.
        trigger(window, "acSaveFplat");
        EXPECT_EQ(messages().last(), QStringLiteral("Потрібно завантажити юридичні зобов\"язання !"));

        window.findChild<QTabWidget*>(QStringLiteral("pcDocuments"))->setCurrentIndex(2);
        // Rows count from 0, so this is order 2. The mark goes to the current row of the table,
        // which is why the row is set before the action.
        orders.setCurrentRow(1);
        trigger(window, "acEnable");
        // A mark for export is the value 4 in OP.
        EXPECT_EQ(orders.value(1, u"OP").toInt(), 4);
        trigger(window, "acEnableAll");
        trigger(window, "acRecallAll");
        // Recalling clears the marks set one by one as well as those set on all rows, so both
        // orders are back at 0.
        EXPECT_EQ(marks(DocumentPage::Payment), (QList<qint64>{0, 0}));
        orders.setCurrentRow(1);
        trigger(window, "acEnable");
        trigger(window, "acSaveFplat");
        // Order 2 alone was marked for this save. After the write its mark is gone, so a second
        // save would not take it again.
        EXPECT_EQ(marks(DocumentPage::Payment), (QList<qint64>{0, 0}));
        // The window ends with this block, and its tables with it. The helpers go back to the
        // fixture's own tables first, or they would hold a dangling pointer.
        buffers = &own;
    }
    // The file lies in a folder named after the account, and its name ends with the day of the
    // orders, 05032024 for 5 March 2024.
    const QString file = media.path() + QLatin1Char('/') + kPayer + QStringLiteral("/Fp00012305032024.dbf");
    ASSERT_TRUE(QFile::exists(file)) << messages().join(QLatin1Char('|')).toStdString();
    // The file is read by a separate dbf library in Python rather than by the program's own
    // reader, so an error shared by writer and reader cannot hide. Only the marked order 2 may be
    // in it.
    const auto read = testsupport::runPython(
        QStringLiteral(
            "import dbf, sys\nt = dbf.Table(sys.argv[1]); t.open()\nprint(' '.join(r.nd.strip() for r in t))"),
        {file});
    EXPECT_EQ(read.out.trimmed(), QStringLiteral("2"));
    // The rows of one export window never show in the next.
    TfrmExpR_Docum next(nullptr, &chooser);
    // A table without fields shows more than one without rows: the new window has not even taken
    // over the columns of the earlier load.
    EXPECT_EQ(next.exporter().buffers().of(DocumentPage::Payment).fieldCount(), 0);
}

TEST_F(ExchangeWindowsTest, ViewerOpensDeletesAndOffersThePrintsOfThePage)
{
    // Two orders share the number 7 and differ in their sum, so a deletion that went by number
    // would hit both, and the register can tell them apart by the sum.
    order("7", kDay, 100.0);
    order("7", kDay, 200.0);
    order("8", kDay, 300.0);
    ChosenFolder chooser(media.path());
    // The file to be viewed is made through the fixture's own tables, without an export window.
    // All three rows are marked so that all three reach it.
    loadAll(DocumentPage::Payment);
    mark(DocumentPage::Payment, {0, 1, 2});
    ASSERT_EQ(writeFile(DocumentPage::Payment, kPayer, chooser).status, ExchangeWriteStatus::Written);

    OpenFile open;
    open.path = media.path() + QLatin1Char('/') + kPayer + QStringLiteral("/Fp00012305032024.dbf");
    TfrmImR_Docum window(nullptr, &open);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Документи на магнітному носієві"));
    auto* print = window.findChild<QToolButton*>(QStringLiteral("tbPrint"));
    // The first page has no print menu; the button gets one when the payment page is chosen.
    EXPECT_EQ(print->menu(), nullptr);
    window.findChild<QTabWidget*>(QStringLiteral("pcDocuments"))->setCurrentIndex(2);
    ASSERT_NE(print->menu(), nullptr);
    QStringList items;
    for (QAction* a : print->menu()->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"Друк платіжних документів", "Друк платіжних документів2", "-", "Друк реєстра ПД"}));

    trigger(window, "Action1");
    buffers = &window.viewer().buffers();
    MemTable& orders = buffer(DocumentPage::Payment);
    ASSERT_EQ(orders.rowCount(), 3);
    orders.setCurrentRow(1);
    // The deletion asks for confirmation while the action runs, so the answer has to be waiting
    // before the trigger.
    sink.answers = {Answer::Yes};
    trigger(window, "acDelete");
    // Deleting keeps the row and sets its OP to 3. The other order number 7, in row 0, stays
    // untouched.
    EXPECT_EQ(marks(DocumentPage::Payment), (QList<qint64>{0, 3, 0}));

    // Captures what is printed instead of showing it, so it has to exist before the print action
    // runs.
    printtest::CapturingPresenter presenter;
    trigger(window, "acPrintRee");
    ASSERT_EQ(presenter.documents.size(), 1u);
    // The deleted order is left out of the register.
    const QString register_ = presenter.documents[0].pageTexts(0).join(QLatin1Char(' '));
    EXPECT_TRUE(register_.contains(QStringLiteral("100.00"))) << register_.toStdString();
    EXPECT_FALSE(register_.contains(QStringLiteral("200.00"))) << register_.toStdString();
    // Deleting an order leaves the action for saving changes disabled.
    EXPECT_TRUE(window.findChild<QAction*>(QStringLiteral("acSaveChanges"))->isEnabled() == false);
}

// Ctrl+P prints the orders of the payment file where the page offers that
// print (the payment page's print menu and grid menu), and nothing on the
// commitments' pages, whose button and menu print their own register.
TEST_F(ExchangeWindowsTest, ThePrintKeyPrintsOnlyWhatThePageOffers)
{
    order("7", kDay, 100.0);
    ChosenFolder chooser(media.path());
    loadAll(DocumentPage::Payment);
    mark(DocumentPage::Payment, {0});
    ASSERT_EQ(writeFile(DocumentPage::Payment, kPayer, chooser).status, ExchangeWriteStatus::Written);

    OpenFile open;
    open.path = media.path() + QLatin1Char('/') + kPayer + QStringLiteral("/Fp00012305032024.dbf");
    TfrmImR_Docum window(nullptr, &open);
    window.show();
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("pcDocuments"));
    pages->setCurrentIndex(int(DocumentPage::Payment));
    // The file is opened once, before the loop. Its order stays loaded while the other pages are
    // shown, so a key that wrongly printed orders there would have something to print and be
    // noticed.
    trigger(window, "Action1");
    ASSERT_EQ(window.viewer().buffers().of(DocumentPage::Payment).rowCount(), 1);

    struct Case {
        DocumentPage page;
        const char* grid;
        // Whether the page offers the print of orders, and so whether Ctrl+P must produce a
        // document.
        bool printsOrders;
    };
    const Case cases[] = {
        {DocumentPage::Legal, "grLegal", false},
        {DocumentPage::Financial, "grFinancial", false},
        {DocumentPage::Payment, "grPayment", true},
    };
    auto* button = window.findChild<QToolButton*>(QStringLiteral("tbPrint"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        pages->setCurrentIndex(int(c.page));
        // The inner table view carries the actions of the grid's menu and takes the focus, so both
        // checks below go to it and not to the surrounding grid.
        QTableView* grid = window.findChild<MemGrid*>(QLatin1String(c.grid))->view();
        // What the page's button and grid menu offer.
        bool offered = false;
        QList<QAction*> items = grid->actions();
        // A page may leave the button without a menu, so the pointer is tested before its actions
        // are added.
        if (button->menu())
            items += button->menu()->actions();
        // The action may be in the grid's menu, the button's menu or both. It counts as offered
        // when at least one entry has the name and is enabled.
        for (QAction* item : items)
            offered |= item->objectName() == QLatin1String("acPrintPd") && item->isEnabled();
        EXPECT_EQ(offered, c.printsOrders);

        window.activateWindow();
        // Qt delivers shortcuts only in the active window, so without this wait the zero expected
        // on the commitments' pages could come from a lost key press.
        ASSERT_TRUE(testsupport::waitActive(&window));
        grid->setFocus();
        // A new presenter for each page starts the count at zero, so a document from an earlier
        // pass cannot be counted again.
        printtest::CapturingPresenter presenter;
        QTest::keyClick(grid, Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(presenter.documents.size(), c.printsOrders ? 1u : 0u);
    }
}

TEST_F(ExchangeWindowsTest, SearchShowsCountSumAndCards)
{
    order("1", kDay, 100.0, QStringLiteral("35112002201011"));
    order("2", kDay.addDays(3), 23.45, QStringLiteral("35112002201011"));
    // An account of another plan is the institution's own all the same.
    insertRow(QStringLiteral("PM.dbf"), {{"OP", 0},
                                         {"ND", "         9"},
                                         {"DA", kDay},
                                         {"NLSA", "34312002201011"},
                                         {"SK", 1},
                                         {"S", 7.0},
                                         {"S1", 7.0},
                                         {"KEKV", 2210}});
    // The search window takes its fund from the data module's list, so the list is filled and
    // placed on fund 1 before the window is built. The field then starts with "1-".
    dm().qrSelRSK.open();
    dm().dxMemR_SK.copyFrom(dm().qrSelRSK.rows());
    dm().dxMemR_SK.locate(u"SK", 1);

    const testsupport::Today today;
    TfrmFndR_Docum window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Пошук документів"));
    EXPECT_TRUE(window.findChild<ButtonEdit*>(QStringLiteral("cbSK"))->text().startsWith(QStringLiteral("1-")));

    // No period chosen yet.
    trigger(window, "acExec");
    EXPECT_EQ(messages().last(), QStringLiteral("Потрібно задати період або дату для пошуку документів!"));

    // Item 4 is a period from one date to another: it shows the end date and hides the list used
    // for choosing a year.
    choosePeriod(window, 4);
    EXPECT_TRUE(window.findChild<QDateEdit*>(QStringLiteral("FinDA"))->isVisible());
    EXPECT_FALSE(window.findChild<QComboBox*>(QStringLiteral("cbSel"))->isVisible());
    window.findChild<QDateEdit*>(QStringLiteral("stDa"))->setDate(QDate(2024, 3, 1));
    window.findChild<QDateEdit*>(QStringLiteral("FinDA"))->setDate(QDate(2024, 3, 31));
    window.findChild<QTabWidget*>(QStringLiteral("pcDocuments"))->setCurrentIndex(2);
    trigger(window, "acExec");
    // The sum is 100 + 23.45 + 7 = 130.45. The third order counts although its account begins with
    // 34312 and not 35112.
    EXPECT_EQ(window.statusText(), QStringLiteral("Кількість документів- 3 на суму- 130.45"));
    auto* cards = window.findChild<DocumentCards*>(QStringLiteral("cvPayment"));
    ASSERT_EQ(cards->model()->rowCount(), 3);
    // The second card is order 2, dated three days after 5 March. Its whole sum of 23.45 stands
    // under the single code 2240.
    const QStringList card = cards->cardLines(1);
    EXPECT_EQ(card.value(0), QStringLiteral("Документ № 2 від 08.03.2024"));
    EXPECT_TRUE(card.join(QLatin1Char('\n')).contains(QStringLiteral("Розпис суми по КЕКВ: 2240 - 23.45")))
        << card.join(QLatin1Char('\n')).toStdString();

    // A year: the list runs to the current year and picks it.
    choosePeriod(window, 3);
    auto* years = window.findChild<QComboBox*>(QStringLiteral("cbSel"));
    EXPECT_EQ(years->itemText(0), QStringLiteral("2024"));
    const QString year = years->currentText();
    EXPECT_EQ(year, today.expected(year, [](const QDate& day) { return QString::number(day.year()); }));
}

// The search started while the fund is being typed (its tool button takes
// no focus) first leaves the fund as Tab does: an emptied fund becomes 0
// and is searched as such, a code shows with its name.
TEST_F(ExchangeWindowsTest, TheSearchLeavesTheFundBeingTypedFirst)
{
    order("1", kDay, 100.0, QStringLiteral("35112002201011"));
    // The list of funds gives the typed code its name. No row is located here, since each case
    // types its own fund.
    dm().qrSelRSK.open();
    dm().dxMemR_SK.copyFrom(dm().qrSelRSK.rows());
    struct Case {
        const char* typed;
        const char* shown;  // the fund field afterwards
        const char* status;
    };
    // The only order has fund 1. Typing 1 finds it with its sum of 100, while the emptied field
    // turns into fund 0 and finds nothing, which differs from a search without regard to the fund.
    const Case cases[] = {
        {"1", "1-Загальний фонд", "Кількість документів- 1 на суму- 100"},
        {"", "0", "Кількість документів- 0 на суму- 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new window for each case, so the fund and the result of the first cannot carry over to
        // the second.
        TfrmFndR_Docum window;
        ASSERT_NO_FATAL_FAILURE(showActive(window));
        choosePeriod(window, 4);
        window.findChild<QDateEdit*>(QStringLiteral("stDa"))->setDate(kDay);
        window.findChild<QDateEdit*>(QStringLiteral("FinDA"))->setDate(kDay);
        window.findChild<QTabWidget*>(QStringLiteral("pcDocuments"))->setCurrentIndex(2);
        auto* fund = window.findChild<ButtonEdit*>(QStringLiteral("cbSK"));
        fund->setFocus();
        fund->selectAll();
        // The field is emptied by hand, since the second case types nothing and would otherwise
        // keep the fund it started with.
        fund->del();
        QTest::keyClicks(fund, QLatin1String(c.typed));
        // The messages so far are counted, so that only those raised by the click are compared
        // with the empty list.
        const qsizetype told = messages().size();
        // A real click on the button, unlike a direct trigger, passes through its focus policy.
        // The fund field keeps the focus, and the search itself has to finish the entry.
        QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("tbExec")), Qt::LeftButton);
        EXPECT_EQ(messages().mid(told), QStringList());
        EXPECT_EQ(fund->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(window.statusText(), QString::fromUtf8(c.status));
    }
}

// The export's load (F9 in the date field) and the search's button, started
// while the day is being typed, take the day the field shows once left: a
// half-typed date ("03.1.2024", the month's second digit may follow) is
// that date, not the last whole one the picker held.
TEST_F(ExchangeWindowsTest, TheExportAndTheSearchTakeTheDayBeingTyped)
{
    order("1", QDate(2024, 1, 3), 100.0);
    order("2", QDate(2024, 2, 3), 200.0);
    dm().qrSelRSK.open();
    dm().dxMemR_SK.copyFrom(dm().qrSelRSK.rows());
    struct Case {
        const char* typed;
        const char* found;  // the number of the order found
    };
    // From 18.02.2024, typing 31 gives day 3 and then month 1, which is 3 January and order 1.
    // Typing 3 changes the day alone and gives 3 February, order 2. A search that kept the old
    // month in the first case would find the wrong order.
    const Case cases[] = {{"31", "1"}, {"3", "2"}};
    const auto type = [](QDateEdit* day, const char* typed) {
        day->setFocus();
        // No order has this starting day, so a window that ignored the typing would find nothing.
        // The day section is selected last, because the typed digits go to the selected section.
        day->setDate(QDate(2024, 2, 18));
        day->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(day, QLatin1String(typed));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        {
            TfrmExpR_Docum window;
            ASSERT_NO_FATAL_FAILURE(showActive(window));
            window.findChild<ButtonEdit*>(QStringLiteral("aAccount"))->setText(kPayer);
            auto* day = window.findChild<QDateEdit*>(QStringLiteral("stDa"));
            type(day, c.typed);
            // The key goes to the date field while it still has the focus, so nothing but the load
            // itself can complete the half-typed date.
            QTest::keyClick(day, Qt::Key_F9);
            const MemTable& orders = window.exporter().buffers().of(DocumentPage::Payment);
            ASSERT_EQ(orders.rowCount(), 1);
            EXPECT_EQ(orders.value(0, u"ND").toString().trimmed(), QLatin1String(c.found));
        }
        {
            TfrmFndR_Docum window;
            ASSERT_NO_FATAL_FAILURE(showActive(window));
            // Item 0 searches by the single date in stDa, so no end date is set.
            choosePeriod(window, 0);
            window.findChild<QTabWidget*>(QStringLiteral("pcDocuments"))->setCurrentIndex(2);
            type(window.findChild<QDateEdit*>(QStringLiteral("stDa")), c.typed);
            QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("tbExec")), Qt::LeftButton);
            auto* cards = window.findChild<DocumentCards*>(QStringLiteral("cvPayment"));
            ASSERT_EQ(cards->model()->rowCount(), 1);
            EXPECT_TRUE(cards->cardLines(0).value(0).startsWith(QStringLiteral("Документ № ") + QLatin1String(c.found)))
                << cards->cardLines(0).value(0).toStdString();
        }
    }
}

// A card is as wide as its longest line where the window has room, so the
// payer's account (an IBAN) and identification code show whole beside a
// long name; where the window is too narrow, the name gives way, never the
// codes after it.
TEST_F(ExchangeWindowsTest, TheSearchCardShowsThePayersAccountAndCodeWhole)
{
    const QString iban = QStringLiteral("UA036140530343122301010000001");
    const QString name = QStringLiteral("Вiддiл освiти Фастiвської мiської ради");  // 38 characters
    const QString code = QStringLiteral("3204871012");
    // Written out in full because order() sets no identification code and uses a fixed short name.
    insertRow(QStringLiteral("PM.dbf"), {{"OP", 0},
                                         {"ND", "         5"},
                                         {"DA", kDay},
                                         {"NLSA", iban},
                                         {"MFOP", 614053},
                                         {"SK", 1},
                                         {"VZK", 1},
                                         {"S", 10.0},
                                         {"S1", 10.0},
                                         {"KEKV", 2240},
                                         {"NAMER", name},
                                         {"KOKPOR", code},
                                         {"POLUT", "ТОВ Ромашка"},
                                         {"MFO", 322313},
                                         {"NLSK", "26001234567890"}});
    dm().qrSelRSK.open();
    dm().dxMemR_SK.copyFrom(dm().qrSelRSK.rows());
    dm().dxMemR_SK.locate(u"SK", 1);

    TfrmFndR_Docum window;
    // Wide enough for the longest line of the card, so the first checks expect nothing to be
    // shortened.
    window.resize(1000, 700);
    window.show();
    choosePeriod(window, 4);
    window.findChild<QDateEdit*>(QStringLiteral("stDa"))->setDate(kDay);
    window.findChild<QDateEdit*>(QStringLiteral("FinDA"))->setDate(kDay);
    window.findChild<QTabWidget*>(QStringLiteral("pcDocuments"))->setCurrentIndex(2);
    trigger(window, "acExec");
    auto* cards = window.findChild<DocumentCards*>(QStringLiteral("cvPayment"));
    ASSERT_EQ(cards->model()->rowCount(), 1);
    // The view lays out its cards while events are processed. The width of the card is asked for
    // only after that.
    QApplication::processEvents();

    // The lines are requested for the width the card really has in the view, not for a width made
    // up by the test.
    const QString shown = cards->shownLines(0, cards->visualRect(cards->model()->index(0, 0)).width()).join(u'\n');
    EXPECT_TRUE(shown.contains(QStringLiteral("Рахунок: ") + iban)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("ЄДРПОУ: ") + code)) << shown.toStdString();
    // The card shows the name with its letters as FixUkrLetters maps them, so the expected text
    // goes through the same mapping.
    EXPECT_TRUE(shown.contains(QStringLiteral("Платник: ") + FixUkrLetters(name))) << shown.toStdString();

    // Squeezed: the name gives way, the code stays whole.
    const QString narrow = cards->shownLines(0, 300).join(u'\n');
    // The ellipsis stands directly before the code's label, which shows that the end of the name
    // was cut and that the code on the same line kept all its digits.
    EXPECT_TRUE(narrow.contains(QStringLiteral("…   ЄДРПОУ: ") + code)) << narrow.toStdString();
}

TEST_F(ExchangeWindowsTest, HelpWindows)
{
    // Several windows share their first line, the first three among them, so each case also has
    // the object name and a phrase expected in its text.
    const struct {
        DocumentHelp help;
        const char* name;
        const char* firstLine;
        const char* mentions;
    } cases[] = {
        {DocumentHelp::TfrmR_ZUHlp, "TfrmR_ZUHlp",
         "Діалогове вікно \"Документи\" має наступні кнопки на панелі інструментів:", "Додати запис до реєстру"},
        {DocumentHelp::TfrmR_ZFHlp, "TfrmR_ZFHlp",
         "Діалогове вікно \"Документи\" має наступні кнопки на панелі інструментів:", "Дата погашення"},
        {DocumentHelp::TfrmR_ZPHlp, "TfrmR_ZPHlp",
         "Діалогове вікно \"Документи\" має наступні кнопки на панелі інструментів:", "Додатково"},
        {DocumentHelp::TfrmExpR_ZPHlp, "TfrmExpR_ZPHlp",
         "Діалогове вікно \"Експорт документів\" має наступні кнопки на панелі інструментів:",
         "Зняти відмітку з усіх записів"},
        {DocumentHelp::TfrmImR_ZUHlp, "TfrmImR_ZUHlp",
         "Діалогове вікно \"Документи на магнітному носієві\" має наступні кнопки на панелі інструментів:",
         "реєстр бюджетних зобов'язань"},
        {DocumentHelp::TfrmImR_ZFHlp, "TfrmImR_ZFHlp",
         "Діалогове вікно \"Документи на магнітному носієві\" має наступні кнопки на панелі інструментів:",
         "фінансових зобов'язань файлу"},
        {DocumentHelp::TfrmImR_ZPHlp, "TfrmImR_ZPHlp",
         "Діалогове вікно \"Документи на магнітному носієві\" має наступні кнопки на панелі інструментів:",
         "Друк реєстра ПД"},
        {DocumentHelp::TfrmFndHlp, "TfrmFndHlp",
         "Діалогове вікно \"Пошук документів\" має наступні кнопки на панелі інструментів:", "№ запиту"},
    };
    for (const auto& c : cases) {
        TfrmDocumentHelp window(c.help);
        EXPECT_EQ(window.objectName(), QLatin1String(c.name));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Допомога"));
        // Equal minimum and maximum sizes mean that the window cannot be resized.
        EXPECT_EQ(window.minimumSize(), window.maximumSize()) << c.name;
        EXPECT_EQ(window.text().section(QLatin1Char('\n'), 0, 0), QString::fromUtf8(c.firstLine)) << c.name;
        EXPECT_TRUE(window.text().contains(QString::fromUtf8(c.mentions))) << c.name;
        auto* close = window.findChild<QPushButton*>(QStringLiteral("btnClose"));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->text(), QStringLiteral("Закрити"));
        window.show();
        close->click();
        // The window is a local object and is still read after closing, so the button may hide it
        // but must not delete it.
        EXPECT_FALSE(window.isVisible());
    }
}

}  // namespace
