// The register window driven offscreen: the parameter fields, the load, the
// tabs with their menus, marks, deletion and the print of the current order.
#include "DocumentsFixture.h"
#include "commitments/ui/CommitmentWindows.h"
#include "support/Today.h"
#include "support/WidgetSupport.h"

#include "core/ui/ButtonEdit.h"
#include "core/ui/CommandBar.h"
#include "core/ui/MemGrid.h"
#include "datamodule/Tdm.h"
#include "documents/ui/TfrmR_Docum.h"
#include "print/ReportPresenter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QSet>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <utility>

namespace {

class Presenter : public ReportPresenter {
public:
    Presenter() { setReportPresenter(this); }
    ~Presenter() override { setReportPresenter(nullptr); }
    void present(const ReportDocument&) override { ++shown; }
    int shown = 0;
};

class RegisterWindowTest : public DocumentsTest {
protected:
    RegisterWindowTest()
    {
        form.show();
        form.activateWindow();
        EXPECT_TRUE(testsupport::waitActive(&form));
    }

    template <typename T>
    T* child(const char* name)
    {
        return testsupport::child<T>(form, name);
    }
    void trigger(const char* action) { child<QAction>(action)->trigger(); }

    // "Рік": the day of the rows the year then loads, of the year the window
    // chose (the clock may turn to another year after the fixture's day).
    QDate chooseYear()
    {
        child<QComboBox>("cbPeriod")->setCurrentIndex(3);
        const int year = child<QComboBox>("cbSel")->currentText().toInt();
        return days.matching([year](const QDate& day) { return day.year() == year; });
    }
    // The demo's general account typed in, "Завантажити".
    void loadChosen()
    {
        auto* account = child<ButtonEdit>("aAccount");
        account->setFocus();
        QTest::keyClicks(account, generalAccount());
        trigger("acExec");
    }

    // Read before the window opens on the clock's day.
    const testsupport::Today days;
    TfrmR_Docum form{nullptr, CommitmentWindowsOfRegister()};
};

TEST_F(RegisterWindowTest, OpensOnADayOfTheFirstFund)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Платіжні документи"));
    EXPECT_EQ(child<QComboBox>("cbPeriod")->currentText(), QStringLiteral("День"));
    EXPECT_TRUE(child<QDateEdit>("stDa")->isVisible());
    EXPECT_FALSE(child<QComboBox>("cbSel")->isVisible());
    EXPECT_FALSE(child<QDateEdit>("FinDA")->isVisible());
    EXPECT_TRUE(days.is(child<QDateEdit>("stDa")->date()));
    EXPECT_EQ(child<ButtonEdit>("cbSK")->text(), QStringLiteral("1-Загальний фонд"));
    EXPECT_EQ(child<QTabWidget>("cxGrid1")->currentIndex(), 0);
    EXPECT_EQ(child<QTabWidget>("cxGrid1")->tabText(0), QStringLiteral("Юридичні зобов\"язання"));
    EXPECT_EQ(QApplication::focusWidget(), child<QComboBox>("cbPeriod"));

    for (const char* name :
         {"acExec", "acInsertItemUF", "acInsertItem", "acInsertItem1", "acInsertItem2", "acInsertItem3", "acUpdate",
          "acEnable", "acEnableAll", "acRecallAll", "acDelete", "acPrintPd", "acExcel", "acHelp", "acZal"})
        EXPECT_TRUE(child<QAction>(name)->isEnabled()) << name;
    for (const char* field : {"aAccount", "cbSK"}) {
        for (QAction* pick : child<ButtonEdit>(field)->actions())
            EXPECT_TRUE(pick->isEnabled()) << field;
    }
    // The order save has its texts, and no button, menu or key offers it.
    auto* save = child<QAction>("acSaveP");
    EXPECT_EQ(save->text(), QStringLiteral("&Зберегти зміни"));
    EXPECT_EQ(save->statusTip(), QStringLiteral("Зберегти всі зміни"));
    EXPECT_EQ(save->toolTip(), QStringLiteral("Зберегти всі зміни"));
    EXPECT_TRUE(save->shortcut().isEmpty());
    EXPECT_TRUE(save->associatedObjects().isEmpty());

    // Enter moves on from a parameter field.
    QTest::keyClick(child<QComboBox>("cbPeriod"), Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), child<QComboBox>("cbPeriod"));

    // A month shows its list with today's month chosen.
    child<QComboBox>("cbPeriod")->setCurrentIndex(1);
    EXPECT_TRUE(child<QComboBox>("cbSel")->isVisible());
    const int month = child<QComboBox>("cbSel")->currentIndex();
    EXPECT_EQ(month, days.expected(month, [](const QDate& day) { return day.month() - 1; }));
    child<QComboBox>("cbPeriod")->setCurrentIndex(4);
    EXPECT_TRUE(child<QDateEdit>("FinDA")->isVisible());
}

TEST_F(RegisterWindowTest, TabsSwitchTheAddButtonAndPrint)
{
    auto* add = child<QToolButton>("bAdd");
    auto* print = child<QAction>("bPrintPd");
    EXPECT_EQ(add->menu(), nullptr);
    EXPECT_FALSE(print->isVisible());
    child<ButtonEdit>("aAccount")->setText(transferAccount());
    child<QTabWidget>("cxGrid1")->setCurrentIndex(2);
    EXPECT_EQ(add->menu(), child<QMenu>("PopupMenu5"));
    EXPECT_TRUE(print->isVisible());
    const QList<QAction*> items = child<QMenu>("PopupMenu5")->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_TRUE(items[3]->isVisible() && items[3]->isEnabled());  // transfers are offered on a 3442 account
    EXPECT_TRUE(items[4]->isVisible());
    EXPECT_EQ(items[4]->text(), QStringLiteral("відновлення видатків\tCtrl+V"));

    // A fund emptied and left becomes "0" and clears the account.
    auto* fund = child<ButtonEdit>("cbSK");
    fund->setFocus();
    fund->clear();
    child<ButtonEdit>("aAccount")->setFocus();
    EXPECT_EQ(fund->text(), QStringLiteral("0"));
    EXPECT_TRUE(child<ButtonEdit>("aAccount")->text().isEmpty());
    EXPECT_FALSE(items[4]->isVisible());
}

TEST_F(RegisterWindowTest, ScriptedLoadMarkDeleteReload)
{
    const QDate day = chooseYear();
    for (int n = 1; n <= 4; ++n)
        addOrder(QString::number(n), day, 6);
    addOrder(QStringLiteral("2"), QDate(day.year() - 1, 5, 5), 6);
    addRow(QStringLiteral("URZB.dbf"), {{QStringLiteral("DATER"), day},
                                        {QStringLiteral("RRAX"), generalAccount()},
                                        {QStringLiteral("SK"), 1},
                                        {QStringLiteral("NP"), 1}});
    loadChosen();
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(child<MemGrid>("gridZU")->model()->rowCount(), 1);
    EXPECT_EQ(child<MemGrid>("gridZF")->model()->rowCount(), 0);

    child<QTabWidget>("cxGrid1")->setCurrentIndex(2);
    QApplication::processEvents();
    MemGrid* grid = child<MemGrid>("gridZP");
    QTableView* view = grid->view();
    ASSERT_EQ(view->model()->rowCount(), 4);
    EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("№ док-та"));

    // Mark the first order with a double click (as the system delivers one:
    // a click, then the second press) and the third with the command.
    const QPoint first = view->visualRect(view->model()->index(0, 2)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, first);
    view->setCurrentIndex(view->model()->index(2, 2));
    trigger("acEnable");
    MemTable& zp = form.documents().bufferOf(DocumentTable::PaymentOrders);
    EXPECT_EQ(zp.value(0, u"OP").toInt(), 4);
    EXPECT_EQ(zp.value(2, u"OP").toInt(), 4);
    EXPECT_FALSE(view->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_TRUE(view->model()->index(1, 0).data(Qt::DecorationRole).value<QIcon>().isNull());

    sink.answers = {Answer::Yes};
    QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(sink.questions.size(), 1);
    EXPECT_EQ(zp.value(0, u"OP").toInt(), 3);

    trigger("acExec");
    ASSERT_EQ(view->model()->rowCount(), 2);
    EXPECT_EQ(view->model()->index(0, 1).data().toString(), QStringLiteral("         2"));
    EXPECT_EQ(recordsOf(QStringLiteral("PM.dbf"), {QStringLiteral("OP"), QStringLiteral("ND"), QStringLiteral("DA")}),
              (QStringList{QStringLiteral("*3|         1|") + day.toString(Qt::ISODate),
                           QStringLiteral(" 0|         2|") + day.toString(Qt::ISODate),
                           QStringLiteral("*3|         3|") + day.toString(Qt::ISODate),
                           QStringLiteral(" 0|         4|") + day.toString(Qt::ISODate),
                           QStringLiteral(" 0|         2|") + QDate(day.year() - 1, 5, 5).toString(Qt::ISODate)}));
}

TEST_F(RegisterWindowTest, PrintKeyPrintsTheCurrentOrderOnEveryTab)
{
    Presenter presenter;
    trigger("acPrintPd");
    EXPECT_EQ(presenter.shown, 0);  // nothing loaded
    addOrder(QStringLiteral("7"), chooseYear(), 6);
    loadChosen();
    ASSERT_EQ(child<QTabWidget>("cxGrid1")->currentIndex(), 0);
    QTest::keyClick(child<MemGrid>("gridZU")->view(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(presenter.shown, 1);
    EXPECT_TRUE(sink.shown.empty());
}

// A commitment is added on the commitments' tabs only: there the add button
// and Ctrl+Ins start the same (here refused for want of an account); on the
// payment orders the grid's menu hides the item and Ctrl+Ins starts nothing.
TEST_F(RegisterWindowTest, ANewCommitmentIsStartedOnItsOwnTabsOnly)
{
    auto* tabs = child<QTabWidget>("cxGrid1");
    const char* const grids[] = {"gridZU", "gridZF", "gridZP"};
    for (int tab : {0, 1}) {
        SCOPED_TRACE(grids[tab]);
        tabs->setCurrentIndex(tab);
        child<QToolButton>("bAdd")->click();
        const QStringList byButton = sink.takeTexts();
        EXPECT_EQ(byButton, QStringList{QStringLiteral("Не вказано або невірний рахунок платника!")});
        QTest::keyClick(child<MemGrid>(grids[tab])->view(), Qt::Key_Insert, Qt::ControlModifier);
        EXPECT_EQ(sink.takeTexts(), byButton);
    }
    tabs->setCurrentIndex(2);
    EXPECT_FALSE(child<QMenu>("PopupMenu1")->actions().at(4)->isVisible());
    QTest::keyClick(child<MemGrid>("gridZP")->view(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(sink.takeTexts(), QStringList());
}

// The keys of the kinds of order start what the add button's menu offers
// for the fund and account, and tell why where it does not offer the kind;
// without an account each key asks for it, as the menu's items do.
TEST_F(RegisterWindowTest, TheOrderKeysAddWhatTheAddMenuOffers)
{
    const QString noAccount = QStringLiteral("Не вказано рахунок платника!");
    const auto refused = [](const QString& account, const char* fund) {
        return QStringLiteral("Для рахунку %1 фонду %2 цей вид ПД не передбачено!").arg(account, QLatin1String(fund));
    };
    struct Key {
        QKeyCombination key;
        int item;  // the kind's item of the add menu
    };
    const Key keys[] = {{QKeyCombination(Qt::Key_Insert), 0},
                        {Qt::CTRL | Qt::Key_V, 1},
                        {Qt::CTRL | Qt::Key_W, 2},
                        {Qt::CTRL | Qt::Key_H, 3}};
    struct Case {
        const char* fund;  // null: as the window opens
        QString account;
        // What each key gives, in the order of `keys`: a dialog's name, or
        // the message shown.
        QStringList results;
    };
    const QString general = generalAccount();
    const QString transfers = transferAccount();
    const Case cases[] = {
        {nullptr, QString(), {noAccount, noAccount, noAccount, noAccount}},
        {"1", QString(), {noAccount, noAccount, noAccount, noAccount}},
        {"1", general, {"TfrmPayOrder", "TfrmPayOther", "TfrmPayCash", refused(general, "1")}},
        {"1", transfers, {"TfrmPayOrder", "TfrmPayOther", "TfrmPayCash", "TfrmPaySubv"}},
        {"0", general, {refused(general, "0"), "TfrmPayOther", refused(general, "0"), refused(general, "0")}},
    };
    auto* tabs = child<QTabWidget>("cxGrid1");
    const QList<QAction*> addMenu = child<QMenu>("PopupMenu5")->actions();
    QTableView* grid = child<MemGrid>("gridZP")->view();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fund ? c.fund + (QLatin1Char(' ') + c.account).toStdString() : std::string("opening"));
        if (c.fund) {
            tabs->setCurrentIndex(0);
            child<ButtonEdit>("cbSK")->setText(QLatin1String(c.fund));
            child<ButtonEdit>("aAccount")->setText(c.account);
        }
        tabs->setCurrentIndex(2);
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            // A key reaches the register while it is the active window, as
            // it is again once a dialog it opened has closed.
            form.activateWindow();
            ASSERT_TRUE(testsupport::waitActive(&form));
            grid->setFocus();
            QString opened;
            QTimer::singleShot(0, [&opened] {
                if (QWidget* dialog = QApplication::activeModalWidget()) {
                    opened = dialog->objectName();
                    dialog->findChild<QAbstractButton*>(QStringLiteral("bCancel"))->click();
                }
            });
            QTest::keyClick(grid, keys[k].key.key(), keys[k].key.keyboardModifiers());
            // Where nothing opened, the look above runs now.
            QCoreApplication::processEvents();
            const QStringList told = sink.takeTexts();
            EXPECT_EQ(opened.isEmpty() ? told.value(0) : opened, c.results[k]);
            EXPECT_TRUE(opened.isEmpty() || told.isEmpty());
            // With an account, a dialog opens where the add menu's item of
            // the kind is enabled; other clients' orders are offered by the
            // grid's "відновлення видатків" whatever the account.
            const bool offered = k == 1 || addMenu[keys[k].item]->isEnabled();
            EXPECT_EQ(!opened.isEmpty(), offered && !c.account.isEmpty());
        }
    }
}

// Enter on a row of any tab marks it, as a double click does.
TEST_F(RegisterWindowTest, EnterMarksARowAsADoubleClickDoes)
{
    const QDate day = chooseYear();
    addOrder(QStringLiteral("7"), day, 6);
    addRow(QStringLiteral("URZB.dbf"), {{QStringLiteral("DATER"), day},
                                        {QStringLiteral("RRAX"), generalAccount()},
                                        {QStringLiteral("SK"), 1},
                                        {QStringLiteral("NP"), 1}});
    addRow(QStringLiteral("FINZB.dbf"), {{QStringLiteral("DATER"), day},
                                         {QStringLiteral("RRAX"), generalAccount()},
                                         {QStringLiteral("SK"), 1},
                                         {QStringLiteral("NP"), 1}});
    loadChosen();
    const DocumentTable tables[] = {DocumentTable::LegalCommitments, DocumentTable::FinCommitments,
                                    DocumentTable::PaymentOrders};
    const char* const grids[] = {"gridZU", "gridZF", "gridZP"};
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(grids[tab]);
        child<QTabWidget>("cxGrid1")->setCurrentIndex(tab);
        QTableView* view = child<MemGrid>(grids[tab])->view();
        MemTable& buffer = form.documents().bufferOf(tables[tab]);
        ASSERT_EQ(buffer.rowCount(), 1);
        view->setCurrentIndex(view->model()->index(0, 2));
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Return);
        const int byEnter = buffer.value(0, u"OP").toInt();
        QTest::keyClick(view, Qt::Key_Return);
        const int enterAgain = buffer.value(0, u"OP").toInt();
        const QPoint cell = view->visualRect(view->model()->index(0, 2)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
        EXPECT_EQ(byEnter, 4);
        EXPECT_EQ(enterAgain, 0);
        EXPECT_EQ(buffer.value(0, u"OP").toInt(), byEnter);
    }
}

// What a command started while the fund or the account is being typed
// tells, in order: the messages and, by name, the windows it opens (each
// closed as soon as it shows).
class ToldInOrder : public QObject {
public:
    ToldInOrder(testsupport::RecordingSink& sink, QWidget& form) : m_sink(sink), m_form(form)
    {
        qApp->installEventFilter(this);
    }
    QStringList take()
    {
        QStringList all = std::exchange(m_told, {});
        return all + m_sink.takeTexts();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && window && window != &m_form && window->isWindow()) {
            m_told << m_sink.takeTexts() << window->objectName();
            QTimer::singleShot(0, window, &QDialog::reject);
        }
        return false;
    }

private:
    testsupport::RecordingSink& m_sink;
    QWidget& m_form;
    QStringList m_told;
};

// The tool buttons take no focus, and a key or a menu item leaves it where
// it is: a command started while the fund or the account is being typed
// first leaves the field as Tab does. The fund is shown as code and name and
// empties the account before the command reads them; an account missing
// from the dictionary is told before the command's own message or window.
TEST_F(RegisterWindowTest, ACommandLeavesTheFundOrAccountBeingTypedFirst)
{
    const QString unknown = QStringLiteral("рахунок 12345 не знайдено!\nзаповніть довідник Рахунки(видатки)");
    const QString noAccount = QStringLiteral("Не вказано рахунок платника!");
    const QString noParameters = QStringLiteral("Потрібно задати правильні параметри відбору!");
    const QString wrongAccount = QStringLiteral("Не вказано або невірний рахунок платника!");
    struct Road {
        const char* name;
        int tab;
        std::function<void(TfrmR_Docum&, QWidget* field)> start;
        // What the command tells after the field: on the account 12345, and
        // without an account.
        QStringList onUnknown;
        QStringList withoutAccount;
    };
    const auto click = [](TfrmR_Docum& window, const char* action) {
        auto* bar = testsupport::child<CommandBar>(window, "toolBar");
        QTest::mouseClick(bar->widgetForAction(testsupport::child<QAction>(window, action)), Qt::LeftButton);
    };
    const Road roads[] = {
        {"Завантажити", 0, [&](TfrmR_Docum& w, QWidget*) { click(w, "acExec"); }, {noParameters}, {noParameters}},
        {"the add button",
         0,
         [](TfrmR_Docum& w, QWidget*) {
             QTest::mouseClick(testsupport::child<QToolButton>(w, "bAdd"), Qt::LeftButton);
         },
         {wrongAccount},
         {wrongAccount}},
        {"Insert",
         2,
         [](TfrmR_Docum&, QWidget* field) { QTest::keyClick(field, Qt::Key_Insert); },
         {QStringLiteral("TfrmPayOrder")},
         {noAccount}},
        {"the add menu",
         2,
         [](TfrmR_Docum& w, QWidget*) { testsupport::child<QMenu>(w, "PopupMenu5")->actions().at(0)->trigger(); },
         {QStringLiteral("TfrmPayOrder")},
         {noAccount}},
        {"Залишки",
         0,
         [&](TfrmR_Docum& w, QWidget*) { click(w, "acZal"); },
         {QStringLiteral("TfrmR_ZalDoc")},
         {QStringLiteral("Для перегляду залишків зобов\"язань/фінзобов\"язань потрібно задати рахунок!")}},
    };
    struct Case {
        const char* field;
        const char* typed;
        QStringList fieldTells;
        bool accountLeft;  // true: the account 12345 stays; false: none is left
        int fundShown;     // the fund the field then shows, as code "-" name
    };
    const Case cases[] = {
        {"aAccount", "12345", {unknown}, true, 1},
        {"cbSK", "2", {}, false, 2},
    };
    for (const Road& road : roads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(road.name) + ' ' + c.field);
            TfrmR_Docum window(nullptr, CommitmentWindowsOfRegister());
            window.show();
            window.activateWindow();
            ASSERT_TRUE(testsupport::waitActive(&window));
            testsupport::child<QTabWidget>(window, "cxGrid1")->setCurrentIndex(road.tab);
            auto* field = testsupport::child<ButtonEdit>(window, c.field);
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QLatin1String(c.typed));
            ToldInOrder told(sink, window);
            road.start(window, field);
            QCoreApplication::processEvents();
            EXPECT_EQ(told.take(), c.fieldTells + (c.accountLeft ? road.onUnknown : road.withoutAccount));
            const MemTable& funds = dm().dxMemR_SK;
            const int fund = rowWhere(funds, QStringLiteral("SK"), c.fundShown);
            ASSERT_GE(fund, 0);
            auto* shown = testsupport::child<ButtonEdit>(window, "cbSK");
            EXPECT_EQ(shown->text(),
                      QString::number(c.fundShown) + u'-' + funds.value(fund, u"NSK").toString().trimmed());
            // The code and name reformatted show from their start.
            if (field == shown)
                EXPECT_EQ(shown->cursorPosition(), 0);
        }
    }
}

// "Завантажити" clicked while the day is being typed loads the day the
// field shows once left: a half-typed date ("03.1.2026", the month's second
// digit may follow) is that date, not the last whole one the picker held.
TEST_F(RegisterWindowTest, TheLoadTakesTheDayBeingTyped)
{
    addOrder(QStringLiteral("1"), QDate(2026, 1, 3), 6);
    addOrder(QStringLiteral("2"), QDate(2026, 2, 4), 6);
    addOrder(QStringLiteral("3"), QDate(2026, 2, 18), 6);
    struct Case {
        int erased;  // characters of the day erased first
        const char* typed;
        const char* loaded;  // the number of the order loaded
    };
    const Case cases[] = {
        {0, "31", "1"},
        {0, "4", "2"},
        {2, "", "3"},
    };
    child<ButtonEdit>("aAccount")->setText(generalAccount());
    auto* day = child<QDateEdit>("stDa");
    const MemTable& orders = form.documents().bufferOf(DocumentTable::PaymentOrders);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        day->setDate(QDate(2026, 2, 18));
        day->setFocus();
        day->setSelectedSection(QDateTimeEdit::DaySection);
        for (int i = 0; i < c.erased; ++i)
            QTest::keyClick(day, Qt::Key_Backspace);
        QTest::keyClicks(day, QLatin1String(c.typed));
        auto* bar = child<CommandBar>("toolBar");
        QTest::mouseClick(bar->widgetForAction(child<QAction>("acExec")), Qt::LeftButton);
        ASSERT_EQ(orders.rowCount(), 1);
        EXPECT_EQ(orders.value(0, u"ND").toString().trimmed(), QLatin1String(c.loaded));
        EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();
    }
}

TEST_F(RegisterWindowTest, HelpOfTheActiveTab)
{
    QStringList opened;
    auto closeHelp = [&] {
        QWidget* help = QApplication::activeModalWidget();
        opened << (help && help != &form ? help->objectName() : QString());
        if (help && help != &form)
            help->close();
    };
    for (int tab : {0, 2}) {
        child<QTabWidget>("cxGrid1")->setCurrentIndex(tab);
        QTimer::singleShot(0, closeHelp);
        trigger("acHelp");
    }
    EXPECT_EQ(opened, (QStringList{QStringLiteral("TfrmR_ZUHlp"), QStringLiteral("TfrmR_ZPHlp")}));
}

// A picture of the payment orders tab for a person to look at, in
// <build>/screenshots/documents.
TEST_F(RegisterWindowTest, WindowPicture)
{
    const QDate day = chooseYear();
    for (int n = 1; n <= 4; ++n)
        addOrder(QString::number(n), day, 6,
                 {{QStringLiteral("POLUT"), QStringLiteral("ТОВ \"Світло-Постач\"")},
                  {QStringLiteral("NAZ"),
                   QStringLiteral("Оплата за електричну енергію згідно з рахунком № %1").arg(n)}});
    loadChosen();
    child<QTabWidget>("cxGrid1")->setCurrentIndex(2);
    child<MemGrid>("gridZP")->view()->setCurrentIndex(child<MemGrid>("gridZP")->view()->model()->index(1, 1));
    trigger("acEnable");
    form.resize(1100, 480);
    QApplication::processEvents();
    const QString folder = testsupport::binDir() + QStringLiteral("/../screenshots/documents");
    QDir().mkpath(folder);
    const QImage picture = form.grab().toImage();
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/TfrmR_Docum.png")));
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 8);
}

TEST_F(RegisterWindowTest, ClosingEmptiesTheBuffers)
{
    addOrder(QStringLiteral("7"), chooseYear(), 6);
    loadChosen();
    ASSERT_EQ(form.documents().bufferOf(DocumentTable::PaymentOrders).rowCount(), 1);
    trigger("acExit");
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.documents().bufferOf(DocumentTable::PaymentOrders).isEmpty());
}

TEST_F(RegisterWindowTest, ShowDocumentRegisterIsModalAndKnownWhileOpen)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        seen = frmR_Docum != nullptr && frmR_Docum->isModal();
        if (frmR_Docum)
            frmR_Docum->reject();
    });
    ShowDocumentRegister(CommitmentWindowsOfRegister());
    EXPECT_TRUE(seen);
    EXPECT_EQ(frmR_Docum, nullptr);
}

}  // namespace

// The application lives on main's stack, so that it goes before the
// statics of the test library.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
