// The change registers' windows driven offscreen over the demo database with
// this year's changes: the tabs and buttons, the row dialogs and the
// certificate dialogs typed into, the deletion, the other receipts of a row,
// the help and the workbook.
#include "change_reports/ui/TfrmR_iPlanPidstava.h"
#include "changes/ui/ChangeRowForms.h"
#include "changes/ui/TfrmR_KoshtZm.h"

#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "core/ui/CommandBar.h"
#include "core/ui/MemGrid.h"
#include "core/ui/SumEdit.h"
#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"
#include "demodb/DemoDatabase.h"
#include "excel/KitTestSupport.h"
#include "excel/MemTableRows.h"
#include "excel/RegisterWorkbook.h"
#include "support/DemoFolder.h"
#include "support/ExchangeSupport.h"
#include "support/OpenedDemoFolder.h"
#include "support/TestSupport.h"
#include "support/CertificatePickerSupport.h"
#include "support/WidgetSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

using testsupport::child;
using testsupport::markCertificates;

namespace {

// Runs `act` on the next modal window once it is shown and holds the focus,
// so that the fields typed into are checked when they are left.
void onNextModal(std::function<void(QWidget*)> act)
{
    // The zero timer fires on the next pass of an event loop, which for a modal window is the
    // nested loop of its own exec. So the call has to come before the step that opens the window.
    // Queued afterwards, it would wait until that step returned, and the step returns only when
    // the window is closed.
    QTimer::singleShot(0, [act] {
        QWidget* window = QApplication::activeModalWidget();
        // An ASSERT inside a callback leaves just the callback, not the test body. The code after
        // the opening step still runs and reports its own failures.
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        // Activation arrives as an event, so it is let through before the check. Without an active
        // window the fields get no focus changes, and the checks made on leaving a field would not
        // run.
        QApplication::processEvents();
        ASSERT_TRUE(window->isActiveWindow());
        act(window);
    });
}

// Types a text into a field as a user does: the focus comes in (the field it
// leaves is checked), the old text is selected and replaced.
void type(QWidget& window, const char* name, const QString& text)
{
    // The field keeps the focus afterwards, so its own check has not run yet when this returns. It
    // runs on the next type() into another field or on a setFocus elsewhere, which is why several
    // tests move the focus before they read a message.
    auto* edit = child<QLineEdit>(window, name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Types a file's path into a file dialog and confirms it.
void chooseFile(QWidget* window, const QString& path)
{
    // The inner edit named fileNameEdit belongs to Qt's own file dialog, so the native one of the
    // platform would not work here. QFileDialog redeclares accept as protected, and the call
    // therefore goes by name through the meta-object.
    auto* dialog = qobject_cast<QFileDialog*>(window);
    ASSERT_NE(dialog, nullptr);
    child<QLineEdit>(*dialog, "fileNameEdit")->setText(path);
    QMetaObject::invokeMethod(dialog, "accept");
}

// Shared state of the tests: the application, one date, a demo folder and a recorder of messages.
// The members are built in the order of their declaration and the constructor body runs after
// them, so the year's changes are written once the folder is there. Windows are locals of the test
// bodies and are gone before the folder and the recorder are.
class ChangeWindowsTest : public ::testing::Test {
protected:
    ChangeWindowsTest()
    {
        // Written before a test opens its window, for the same day the window is given, so both
        // name the same year tables.
        writeDemoChanges(demo.path(), day);
        // Whatever was recorded during the preparation is dropped, since the tests compare the
        // whole list of messages and a leftover one would fail them.
        sink.shown.clear();
    }

    // Serves the allocations kind alone. A test that turns to loans has to build the name itself
    // with YearTableName.
    QString table(YearTableFamily family) const { return YearTableName(family, ScheduleKind::Allocations, day); }
    // The toolbar's visible buttons by their captions.
    static QStringList visibleButtons(QWidget& window)
    {
        // The caption is taken from the button where the toolbar made one, as it may differ from
        // the text of its action. Other widgets fall back to the action's text. The ampersand that
        // marks a mnemonic is removed, so the expected captions are written plainly.
        auto* bar = child<CommandBar>(window, "toolBar");
        QStringList out;
        for (QAction* a : bar->actions()) {
            if (!a->isVisible() || a->isSeparator())
                continue;
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            out << (button ? button->text() : a->text()).remove(QLatin1Char('&'));
        }
        return out;
    }
    static QStringList visibleItems(QMenu* menu)
    {
        // A menu text may carry its shortcut after a tab character; only the part before the tab
        // is compared.
        QStringList out;
        for (QAction* a : menu->actions())
            if (a->isVisible())
                out << a->text().section(QLatin1Char('\t'), 0, 0);
        return out;
    }
    // Hidden items are listed too, unlike in visibleItems. Used together, the two tell an item
    // that is hidden from one that does not exist.
    static QStringList itemNames(QMenu* menu)
    {
        QStringList out;
        for (QAction* a : menu->actions())
            out << a->objectName();
        return out;
    }
    // Waits until the window is really active. The key presses, shortcuts and focus checks that
    // follow depend on it.
    static void open(QWidget& window)
    {
        window.show();
        window.activateWindow();
        EXPECT_TRUE(testsupport::waitActive(&window));
    }

    // Kept first among the members, so that app() has been called before the folder, the recorder
    // or a window is built.
    QApplication& application = testsupport::app();
    // The day of the demo's year tables, which the windows are given: the
    // clock may turn to another year during the test.
    const QDate day = QDate::currentDate();
    testsupport::OpenedDemoFolder demo;
    // Takes the messages and questions that would otherwise be shown. takeTexts() hands over the
    // texts recorded so far and empties the list, so each call covers the steps since the one
    // before. Questions are counted apart, and their replies come from `answers`.
    testsupport::RecordingSink sink;
};

TEST_F(ChangeWindowsTest, TheMinistryRegisterShowsTheButtonsOfEachTab)
{
    TfrmR_KoshtZm window(AskBasisText, day);
    open(window);
    EXPECT_EQ(window.objectName(), QStringLiteral("TfrmR_KoshtZm"));
    auto* kind = child<QComboBox>(window, "cxNrgl");
    EXPECT_EQ(kind->currentText(), QStringLiteral("1 - асигнування"));
    auto* certificates = child<QComboBox>(window, "cxNom");
    EXPECT_EQ(certificates->currentText(), QStringLiteral("ВСІ довідки"));
    // The entry for all certificates and two more. Switching to the loans repaid further down
    // leaves a single entry.
    EXPECT_EQ(certificates->count(), 3);
    auto* tabs = child<QTabWidget>(window, "cxGrid1");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Довідки про зміни розпису асигнувань"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Зміни кошторису та плану асигнувань"));

    const QStringList certificateTab{"Завантажити", "довідка про зміни розпису",
                                     "Вилучити",    "Формування індивідуальних змін",
                                     "Допомога",    "Вихід"};
    EXPECT_EQ(visibleButtons(window), certificateTab) << visibleButtons(window).join(u'|').toStdString();
    auto* add = child<QToolButton>(window, "bAdd");
    // On a certificate tab the add button has no menu. The third tab gives the same button a menu
    // with the annual and the monthly row, so the check is repeated after the tab is changed.
    EXPECT_EQ(add->menu(), nullptr);
    EXPECT_EQ(tabs->toolTip(), QStringLiteral("Перегляд змін річного кошторису та помісячного плану"));

    tabs->setCurrentIndex(2);
    EXPECT_EQ(visibleButtons(window).size(), 12) << visibleButtons(window).join(u'|').toStdString();
    ASSERT_NE(add->menu(), nullptr);
    EXPECT_EQ(visibleItems(add->menu()), (QStringList{"зміни річного кошторису", "зміни помісячного плану"}));
    EXPECT_EQ(tabs->toolTip(),
              QStringLiteral("Перегляд та введення показників змін річного кошторису та помісячного плану"));
    tabs->setCurrentIndex(1);
    EXPECT_EQ(tabs->toolTip(),
              QStringLiteral("Перегляд та введення довідок Мінфіну про зміни річного розпису та помісячного плану"));

    // Enter in a selector moves on; another kind: its captions and tables.
    kind->setFocus();
    QTest::keyClick(kind, Qt::Key_Return);
    EXPECT_FALSE(kind->hasFocus());
    // The entries of the selector are allocations, loans given and loans repaid, so index 2 stands
    // for ScheduleKind::LoansRepaid. After the switch the year table of that kind has to be found
    // on disk.
    kind->setCurrentIndex(2);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Довідки про зміни помісячного розпису повернення кредитів"));
    EXPECT_TRUE(tablefiles::find(demo.path(), YearTableName(YearTableFamily::Change, ScheduleKind::LoansRepaid, day)));
    EXPECT_EQ(certificates->count(), 1);

    // The print menu's certificate items wait for an individual estimate.
    auto* prints = child<QMenu>(window, "PopupMenu2");
    WritableProgram().Vrosp = QStringLiteral("звед.");
    // The signal is emitted by hand, which lets the window set the items' visibility without
    // popping the menu up. It has to follow every change of Vrosp, as the visibility is settled
    // when the menu is about to show.
    emit prints->aboutToShow();
    EXPECT_EQ(visibleItems(prints),
              (QStringList{"Зміни річного кошторису", "Зміни помісячного плану", "Довідка про зміни до плану СФ"}));
    // All five items exist whatever the setting. With the consolidated value N21 and N22 are
    // hidden and three are left; with the individual one all five are visible.
    EXPECT_EQ(itemNames(prints), (QStringList{"N1", "N2", "N21", "N22", "N6"}));
    EXPECT_EQ(child<QToolButton>(window, "ToolButton27")->menu(), prints);
    EXPECT_FALSE(child<QAction>(window, "N21")->isVisible());
    EXPECT_FALSE(child<QAction>(window, "N22")->isVisible());
    WritableProgram().Vrosp = QStringLiteral("інд.");
    emit prints->aboutToShow();
    EXPECT_EQ(visibleItems(prints).size(), 5);
    EXPECT_TRUE(child<QAction>(window, "acPrintKoshtZmF")->isEnabled());
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u"; ").toStdString();
}

TEST_F(ChangeWindowsTest, TheMainFundManagerRegisterHasOneTabAndAddsOnlyThroughItsMenu)
{
    TfrmR_KoshtZmGl window(AskBasisText, day);
    open(window);
    auto* tabs = child<QTabWidget>(window, "cxGrid1");
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Зміни кошторису та плану асигнувань за довідками ГРК"));
    EXPECT_EQ(child<QComboBox>(window, "cxNom")->itemText(1), QStringLiteral("Г-3"));
    EXPECT_EQ(visibleButtons(window).size(), 11) << visibleButtons(window).join(u'|').toStdString();

    // The body of the add button opens nothing.
    auto* add = child<QToolButton>(window, "bAdd");
    ASSERT_NE(add->menu(), nullptr);
    // With this mode the arrow opens the menu and the body is a button of its own. click() presses
    // the body, so the check below would mean nothing in a mode where any press opens the menu.
    EXPECT_EQ(add->popupMode(), QToolButton::MenuButtonPopup);
    // A dialog the click opens, at once or from what the click left queued,
    // is seen (and closed) by the watch on every pass of the event loop.
    QTimer watch;
    // The register itself may be the active modal window, so it is passed over by its name. Any
    // other window counts as a failure and is closed, since an open dialog would keep click() from
    // returning.
    QObject::connect(&watch, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->objectName() != QLatin1String("TfrmR_KoshtZmGl")) {
            ADD_FAILURE() << "a dialog opened: " << w->objectName().toStdString();
            w->close();
        }
    });
    // A timer of zero interval fires in nested event loops as well, so it also reaches a dialog
    // that runs its own loop inside click().
    watch.start(0);
    add->click();
    QCoreApplication::processEvents();
    // Stopped before the help is opened below, which is a modal window too and would be reported
    // and closed by the watch.
    watch.stop();

    auto* prints = child<QMenu>(window, "PopupMenu2");
    WritableProgram().Vrosp = QStringLiteral("звед.");
    emit prints->aboutToShow();
    // The same five items as in the ministry register are there, but with the consolidated setting
    // this register shows two of them, without the certificate on the plan of the special fund.
    EXPECT_EQ(visibleItems(prints), (QStringList{"Зміни річного кошторису", "Зміни помісячного плану"}));
    EXPECT_EQ(itemNames(prints), (QStringList{"N1", "N2", "N21", "N22", "N6"}));
    EXPECT_TRUE(child<QAction>(window, "acPrintKoshtZmF")->isEnabled());
    EXPECT_TRUE(child<QAction>(window, "acPrintPlanZmZf")->isEnabled());

    QString help;
    // The name is read inside the callback and Escape is sent from there. trigger() returns once
    // the help is closed, so afterwards there is no active window left to ask.
    QTimer::singleShot(0, [&help] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        help = w->objectName();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    child<QAction>(window, "acHelp")->trigger();
    EXPECT_EQ(help, QStringLiteral("TfrmR_KoshtZmGHlp"));
}

TEST_F(ChangeWindowsTest, AnAnnualChangeRowTypedAndSavedWithF4)
{
    TfrmR_KoshtZm window(AskBasisText, day);
    open(window);
    child<QAction>(window, "acExec")->trigger();
    // Counted after acExec has filled the buffer; a count taken earlier would not be comparable
    // with the one after the save.
    const int before = window.changes().dxMemZminv_gg.rowCount();
    onNextModal([this](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("TfrmKoshtZmf"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Зміни річного кошторису асигнувань за довідками Мінфіну"));
        // The certificate stored last is proposed.
        EXPECT_EQ(child<QLineEdit>(*dialog, "cxNdov")->text(), QStringLiteral("15"));
        EXPECT_EQ(child<QLineEdit>(*dialog, "cxUor")->text(), QStringLiteral("10"));
        // The individual setting is not chosen in this test, and the button is hidden. The tests
        // of the other receipts set Vrosp to that value before they open their window and find the
        // button visible.
        EXPECT_FALSE(child<QToolButton>(*dialog, "SpeedButton1")->isVisibleTo(dialog));
        type(*dialog, "cxNdov", QStringLiteral("31"));
        type(*dialog, "cxKpk", QStringLiteral("2301040"));
        type(*dialog, "cxKpol", QStringLiteral("104512"));
        type(*dialog, "cxKekv", QStringLiteral("2120"));
        type(*dialog, "cxSUTVG", QStringLiteral("500"));
        // Read while the focus is still in cxSUTVG: the total follows the typing and does not wait
        // for the field to be left. Certificate 31 has no stored rows, so 0 + 500 gives 50000
        // kopecks.
        EXPECT_EQ(child<SumEdit>(*dialog, "cxTotalZf")->value(), Money::fromKopecks(50000));  // 0 read + 500
        type(*dialog, "cxS101", QStringLiteral("100"));
        type(*dialog, "cxS202", QStringLiteral("50"));
        type(*dialog, "cxSUTVI", QStringLiteral("25"));  // F4 without leaving the field
        // The key goes to the focused field, as a user's would. The 25 typed there has not been
        // left yet and still has to reach the saved row: 100 + 50 + 25 = 175, the SUTVSG expected
        // in the table at the end.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        EXPECT_EQ(sink.takeTexts(), QStringList{"Запис внесено в базу змін кошторисів !"});
        EXPECT_TRUE(dialog->isVisible());  // cleared for the next row
        EXPECT_TRUE(child<QLineEdit>(*dialog, "cxKekv")->text().isEmpty());
        // The sums typed are cleared, but the total stays at 175 because the row now counts among
        // the stored ones of certificate 31.
        EXPECT_EQ(child<SumEdit>(*dialog, "cxTotalSf")->value(), Money::fromKopecks(17500));
        // A wrong code is refused when its field is left.
        type(*dialog, "cxKekv", QStringLiteral("7777"));
        // Moving the focus triggers the check of the code. The refusal brings the focus back, so
        // the field asked for here does not keep it.
        child<QLineEdit>(*dialog, "cxSUTVG")->setFocus();
        EXPECT_EQ(sink.takeTexts(), QStringList{"Введений КЕКВ відсутній в довіднику!"});
        EXPECT_TRUE(child<QLineEdit>(*dialog, "cxKekv")->hasFocus());
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Insert opens the annual dialog and the call returns after the callback has closed it with
    // Escape. The row count and the table are therefore read after the save.
    QTest::keyClick(&window, Qt::Key_Insert);
    EXPECT_EQ(window.changes().dxMemZminv_gg.rowCount(), before + 1);
    EXPECT_EQ(testsupport::tableRows(table(YearTableFamily::Change),
                                     {"NR", "NOM", "KPOL", "SRK", "KEKV", "SUTVG", "SUTVS", "SUTVD", "SUTVSG", "SK"},
                                     QStringLiteral("WHERE NOM = '31'")),
              QStringList{
                  "NR=2|NOM=31|KPOL=104512|SRK=3|KEKV=2120|SUTVG=500.00|SUTVS=100.00|SUTVD=50.00|SUTVSG=175.00|SK=10"});
}

TEST_F(ChangeWindowsTest, AMonthlyRowOfTheSpecialFundAndAChangeOfItsCertificate)
{
    TfrmR_KoshtZmGl window(AskBasisText, day);
    open(window);
    onNextModal([this](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("TfrmPlanZmf"));
        type(*dialog, "cxNdov", QStringLiteral("M-7"));
        type(*dialog, "cxKpk", QStringLiteral("2301040"));
        type(*dialog, "cxKpol", QStringLiteral("104513"));
        type(*dialog, "cxKekv", QStringLiteral("2110"));
        // The choice of the fund sets the row's SK: 12 is expected in the dialog below and in the
        // stored row.
        child<QRadioButton>(*dialog, "rbSpecial")->click();
        type(*dialog, "cxSUTV1", QStringLiteral("100"));
        type(*dialog, "cxSUTV2", QStringLiteral("200"));
        type(*dialog, "cxSUTV3", QStringLiteral("-50"));
        // March is left so that its value is taken too: 100 + 200 - 50 = 250, or 25000 kopecks. A
        // negative month is allowed and lowers the year's sum.
        child<QLineEdit>(*dialog, "cxSUTV4")->setFocus();
        EXPECT_EQ(child<SumEdit>(*dialog, "cxSUTVR")->value(), Money::fromKopecks(25000));
        EXPECT_EQ(child<QLineEdit>(*dialog, "cxSk")->text(), QStringLiteral("12"));
        child<QPushButton>(*dialog, "bSave")->click();
        EXPECT_EQ(sink.takeTexts(), QStringList{"Запис внесено в базу змін кошторисів !"});
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Ctrl+V opens the monthly dialog, where Insert alone opens the annual one.
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(testsupport::tableRows(table(YearTableFamily::ManagerChange), {"NOM", "SK", "SUTVR", "SUTV3"},
                                     QStringLiteral("WHERE NOM = 'M-7'")),
              QStringList{"NOM=M-7|SK=12|SUTVR=250.00|SUTV3=-50.00"});

    // The row changed: its certificate number; the dialog closes.
    child<QAction>(window, "acExec")->trigger();
    MemTable& rows = window.changes().dxMemZminv_gg;
    // The dialog opened for a change works on the current row. acExec has to come first, since the
    // buffer must hold the stored M-7 before it can be found by its number.
    rows.setCurrentRow(rows.find({QStringLiteral("NOM")}, {QStringLiteral("M-7")}));
    open(window);  // the register is active again once the dialog is gone
    auto* grid = child<MemGrid>(window, "gridZmin");
    grid->view()->setFocus();
    onNextModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Зміни помісячного плану асигнувань за довідками ГРК"));
        // Nobody clicked the button this time: the dialog takes the fund from the SK of 12 in the
        // row.
        EXPECT_TRUE(child<QRadioButton>(*dialog, "rbSpecial")->isChecked());
        type(*dialog, "cxNdov", QStringLiteral("M-8"));
        // When an existing row is changed, saving closes the dialog, so no Escape follows as it
        // does after a new row. No message is shown either, which the last check of the test
        // confirms.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    });
    QTest::keyClick(grid->view(), Qt::Key_Insert, Qt::ControlModifier);
    // Selecting by SK and not by number shows that the row was updated in place. Had a second one
    // been added, both M-7 and M-8 would be listed.
    EXPECT_EQ(testsupport::tableRows(table(YearTableFamily::ManagerChange), {"NOM", "SK"},
                                     QStringLiteral("WHERE SK = 12")),
              QStringList{"NOM=M-8|SK=12"});
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u"; ").toStdString();
}

TEST_F(ChangeWindowsTest, ADeletionOnAReadOnlyTableShowsTheErrorAndTheRowKeepsItsCode)
{
    TfrmR_KoshtZm window(AskBasisText, day);
    open(window);
    child<QAction>(window, "acExec")->trigger();
    auto* tabs = child<QTabWidget>(window, "cxGrid1");
    tabs->setCurrentIndex(2);
    const QString file = *tablefiles::find(demo.path(), table(YearTableFamily::Change));
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
    // The connection is renewed after the permissions change, so that the table is not reached
    // through a file opened for writing before.
    dm().ADOConnection2.reconnect();
    auto* grid = child<MemGrid>(window, "gridZmin");
    window.changes().dxMemZminv_gg.setCurrentRow(0);
    // The reply has to be ready before the key is pressed, because the deletion asks for
    // confirmation first. Without a Yes the write that is meant to fail would not be tried.
    sink.answers = {Answer::Yes};
    QTest::keyClick(grid->view(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(sink.questions.size(), 1);
    const QStringList shown = sink.takeTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Запис не вилучено з бази:"))) << shown[0].toStdString();
    // A КВК of 0 is the mark of a deleted row in the buffer. After the failed write the code must
    // still be 230, or the window would show as deleted a row that the table keeps.
    EXPECT_EQ(window.changes().dxMemZminv_gg.value(0, u"KVK").toInt(), 230);
    const QModelIndex mark = grid->view()->model()->index(0, 0);
    EXPECT_TRUE(grid->view()->model()->data(mark, Qt::DecorationRole).value<QIcon>().isNull());
}

// The first column shows a row as deleted where its КВК is 0, never a row
// with no КВК yet, as a new row of the buffer is.
TEST_F(ChangeWindowsTest, OnlyARowWhoseCodeIsZeroShowsTheDeletedImage)
{
    TfrmR_KoshtZm window(AskBasisText, day);
    open(window);
    child<QAction>(window, "acExec")->trigger();
    child<QTabWidget>(window, "cxGrid1")->setCurrentIndex(2);
    MemTable& rows = window.changes().dxMemZminv_gg;
    ASSERT_GE(rows.rowCount(), 2);
    // Changes the buffer alone, not the table: the image is chosen from the value held in the
    // grid's rows.
    rows.setValue(0, rows.fieldIndex(u"KVK"), 0);
    rows.append();
    rows.post();
    const int added = rows.rowCount() - 1;
    // An empty QVariant turns into 0 through toInt(), so a test of the number alone would take a
    // new row for a deleted one. Whoever decides on the image has to look for null first.
    ASSERT_TRUE(rows.value(added, u"KVK").isNull());
    QAbstractItemModel* model = child<MemGrid>(window, "gridZmin")->view()->model();
    const auto shownDeleted = [model](int row) {
        return !model->data(model->index(row, 0), Qt::DecorationRole).value<QIcon>().isNull();
    };
    EXPECT_TRUE(shownDeleted(0));
    EXPECT_FALSE(shownDeleted(1));
    EXPECT_FALSE(shownDeleted(added));
}

// The other receipts' button takes no focus: the code being typed is left
// first, as Tab leaves it, and a code the field refuses opens no dialog, so
// no receipt is itemised under it.
TEST_F(ChangeWindowsTest, TheOtherReceiptsButtonLeavesTheCodeBeingTypedFirst)
{
    // Set before the window is built, as the button pressed below is available with the individual
    // setting.
    WritableProgram().Vrosp = QStringLiteral("інд.");
    // One code typed, the messages expected after the button is pressed, and whether the receipts
    // dialog opens. 2240 is accepted silently; 2241 is refused and keeps the dialog shut.
    struct Case {
        const char* kekv;
        QStringList told;
        bool opens;
    };
    const Case cases[] = {
        {"2240", {}, true},
        {"2241", {QStringLiteral("Введений КЕКВ відсутній в довіднику!")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kekv);
        TfrmR_KoshtZm window(AskBasisText, day);
        open(window);
        child<QAction>(window, "acExec")->trigger();
        bool opened = false;
        // Capturing by reference works because the key press that opens the dialog returns only
        // after the callback has ended, while `opened` and `c` still exist.
        onNextModal([&](QWidget* dialog) {
            type(*dialog, "cxNdov", QStringLiteral("12"));
            type(*dialog, "cxKpk", QStringLiteral("2301040"));
            type(*dialog, "cxKpol", QStringLiteral("104512"));
            type(*dialog, "cxKekv", QLatin1String(c.kekv));
            // Empties the recorder, so that the comparison below covers what the button causes and
            // nothing from the filling of the fields.
            sink.takeTexts();
            // Queued before the click. If the receipts open, their nested loop runs this look,
            // which notes them and closes them so that mouseClick can return. The comparison with
            // `dialog` matters, as the row dialog is itself the active modal window when nothing
            // opens.
            QTimer::singleShot(0, [&opened, dialog] {
                QWidget* receipts = QApplication::activeModalWidget();
                opened = receipts && receipts != dialog;
                if (opened)
                    receipts->close();
            });
            QTest::mouseClick(child<QToolButton>(*dialog, "SpeedButton1"), Qt::LeftButton);
            // Where nothing opened, the look above runs now.
            QCoreApplication::processEvents();
            EXPECT_EQ(sink.takeTexts(), c.told);
            if (!c.opens)
                EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(*dialog, "cxKekv"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::keyClick(&window, Qt::Key_Insert);
        EXPECT_EQ(opened, c.opens);
    }
}

TEST_F(ChangeWindowsTest, TheOtherReceiptsOfARowRaiseItsOtherReceiptsAndSpecialFund)
{
    WritableProgram().Vrosp = QStringLiteral("інд.");
    TfrmR_KoshtZm window(AskBasisText, day);
    open(window);
    child<QAction>(window, "acExec")->trigger();
    onNextModal([this](QWidget* dialog) {
        auto* button = child<QToolButton>(*dialog, "SpeedButton1");
        // Checked at once, since the rest of the callback needs the button to open the receipts.
        ASSERT_TRUE(button->isVisibleTo(dialog));
        type(*dialog, "cxNdov", QStringLiteral("12"));
        type(*dialog, "cxKpk", QStringLiteral("2301040"));
        type(*dialog, "cxKpol", QStringLiteral("104512"));
        type(*dialog, "cxKekv", QStringLiteral("2240"));
        type(*dialog, "cxS101", QStringLiteral("100"));
        type(*dialog, "cxSUTVI", QStringLiteral("150"));
        child<QLineEdit>(*dialog, "cxSUTVG")->setFocus();
        // The second callback is queued from inside the first and fires in the loop of the
        // receipts dialog that button->click() opens. It must stand before that click, which does
        // not return until the receipts are closed.
        onNextModal([this](QWidget* receipts) {
            EXPECT_EQ(receipts->objectName(), QStringLiteral("TfrmSutvfZm"));
            EXPECT_EQ(receipts->windowTitle(), QStringLiteral("Інші надходження ( доходи, фінансування )"));
            auto* grid = child<MemGrid>(*receipts, "cxGrid1");
            MemTable* items = grid->table();
            QTest::keyClick(receipts, Qt::Key_Insert);
            ASSERT_EQ(items->rowCount(), 1);
            auto* model = grid->model();
            // Finds a column by its field name, so that the test does not depend on the order of
            // the columns. The names are compared with their case, hence Sutvf3 beside SUTVF; an
            // unknown one gives -1.
            const auto column = [model](const char* field) {
                for (int c = 0; c < model->columnCount(); ++c)
                    if (model->columns()[c].field == QLatin1String(field))
                        return c;
                return -1;
            };
            EXPECT_EQ(model->headerData(column("Sutvf3"), Qt::Horizontal).toString(), QStringLiteral("Березень"));
            ASSERT_TRUE(model->setData(model->index(0, column("Kr")), QStringLiteral("25010100")));
            ASSERT_TRUE(model->setData(model->index(0, column("Sutvf3")), QStringLiteral("200")));
            // The footer sums the items' yearly totals. The one item has 200 in March and nothing
            // in other months, so its year is 200 as well.
            EXPECT_EQ(model->footerText(column("SUTVF")), QStringLiteral("200"));
            child<QPushButton>(*receipts, "BitBtn2")->click();  // writes the new item, stays open
            // The second message compares the itemised 200 with the 150 typed in the row. The
            // row's other receipts are smaller, so they are raised once the receipts are closed.
            EXPECT_EQ(sink.takeTexts(),
                      (QStringList{"Запис внесено в базу змін інших надходжень ( доходи, фінансування )!",
                                   "УВАГА!!! Сума інші надходження менша за 200"}));
            EXPECT_TRUE(receipts->isVisible());
            child<QPushButton>(*receipts, "BitBtn2")->click();  // a stored current item: closes
        });
        button->click();
        // The other receipts went from 150 to the itemised 200, and the special fund became 100 +
        // 200 = 300.
        EXPECT_EQ(child<SumEdit>(*dialog, "cxSUTVI")->value(), Money::fromKopecks(20000));
        EXPECT_EQ(child<SumEdit>(*dialog, "cxSUTVSG")->value(), Money::fromKopecks(30000));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::keyClick(&window, Qt::Key_Insert);
    // The item is stored under certificate 12 and code 2240 by the receipts dialog's own button.
    // The change row itself was not saved, as its dialog was left with Escape.
    EXPECT_EQ(testsupport::tableRows(YearTableName(YearTableFamily::ChangeOtherReceipts, ScheduleKind::Allocations,
                                                   day),
                                     {"NOM", "KEKV", "KFD", "SUTVF3", "SUTVF"}),
              QStringList{"NOM=12|KEKV=2240|KFD=25010100|SUTVF3=200.00|SUTVF=200.00"});
}

// The rows of a workbook's first sheet as openpyxl reads them.
QStringList sheetRows(const QString& path)
{
    // Each row becomes one line with its cells joined by a bar. Empty cells stay as empty text, so
    // the values keep their places and a run of neighbouring cells can be looked for as one
    // string.
    const char* script = R"(
import openpyxl, sys
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in ws.iter_rows(values_only=True):
    print('|'.join('' if v is None else str(v) for v in row))
)";
    const auto result = testsupport::runPython(QString::fromUtf8(script), {path});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // print ends every line with a newline, so the list closes with an empty entry. The caller
    // searches the joined text and is not affected.
    return result.out.split(QLatin1Char('\n'));
}

TEST_F(ChangeWindowsTest, TheWorkbookHoldsTheChangeRowsOnOneSheet)
{
    // The workbook is read back through openpyxl, so without that Python package the test is
    // skipped and not failed.
    if (!testsupport::pythonHas(QStringLiteral("openpyxl")))
        GTEST_SKIP() << "python3-openpyxl is not installed";
    TfrmR_KoshtZm window(AskBasisText, day);
    open(window);
    child<QAction>(window, "acExec")->trigger();
    kittest::RecordingKitUi kit;
    testsupport::TempFolder out;
    const MemTableRows rows(window.changes().dxMemZminv_gg);
    const RegisterWorkbookResult result = FillRegisterWorkbook(nullptr, QStringLiteral("Zmin.xltx"), {&rows},
                                                               out.path(), QStringLiteral("Звіт на одному листі"));
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    ASSERT_EQ(result.saved.size(), 1);
    const QString sheet = sheetRows(result.saved[0]).join(QLatin1Char('\n'));
    EXPECT_TRUE(sheet.contains(QStringLiteral("Зміни кошторису та помісячного плану")));
    // The run of cells checks the order of the columns along with the values. The leading bar
    // makes 104513 match from the start of its cell.
    EXPECT_TRUE(sheet.contains(QStringLiteral("|104513|10|0|2301070|0|2240|10|12000"))) << sheet.toStdString();
}

// The certificates of the Ministry of Finance typed in through the add
// button of their tabs: the totals follow the sums, the row keeps the code of
// its budget, and the dialog stays for the next row.
TEST_F(ChangeWindowsTest, AnAnnualCertificateRowTypedInThousandsAndSavedWithF4)
{
    TfrmR_KoshtZm window(AskBasisText, day);
    open(window);
    child<QTabWidget>(window, "cxGrid1")->setCurrentIndex(0);
    onNextModal([this](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("TfrmDovKoshtZmf"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Довідка про зміни річного розпису асигнувань"));
        EXPECT_EQ(child<QLineEdit>(*dialog, "cxSk")->text(), QStringLiteral("10"));
        EXPECT_EQ(child<QLineEdit>(*dialog, "cxNmin")->text(), QStringLiteral("15"));  // stored last
        EXPECT_TRUE(child<QLineEdit>(*dialog, "cxNmin")->hasFocus());
        EXPECT_FALSE(child<QLineEdit>(*dialog, "cxKfk")->isVisibleTo(dialog));
        type(*dialog, "cxNmin", QStringLiteral("12"));
        type(*dialog, "cxKpk", QStringLiteral("2301040"));
        // 2110 is left out of the annual certificate's economic codes.
        type(*dialog, "cxKekv", QStringLiteral("2110"));
        // The focus leaves the code so that it is checked. The refused 2110 stays in the field
        // with the focus, and the next type() replaces it.
        child<QLineEdit>(*dialog, "cxSUTVG")->setFocus();
        EXPECT_EQ(sink.takeTexts(), QStringList{"Введений КЕКВ відсутній в довіднику!"});
        EXPECT_TRUE(child<QLineEdit>(*dialog, "cxKekv")->hasFocus());
        type(*dialog, "cxKekv", QStringLiteral("2240"));
        type(*dialog, "cxSUTVSG", QStringLiteral("0.5"));
        type(*dialog, "cxSUTVG", QStringLiteral("12.345"));
        // Certificate 12 holds 48 thousand general and 1.5 special.
        EXPECT_EQ(child<SumEdit>(*dialog, "cxCurrencyEdit13")->value(), Money::fromKopecks(1284500));
        EXPECT_EQ(child<SumEdit>(*dialog, "cxCurrencyEdit10")->value(), Money::fromKopecks(6034500));
        EXPECT_EQ(child<SumEdit>(*dialog, "cxCurrencyEdit11")->value(), Money::fromKopecks(200000));
        EXPECT_EQ(child<SumEdit>(*dialog, "cxCurrencyEdit12")->value(), Money::fromKopecks(6234500));
        EXPECT_EQ(child<QLineEdit>(*dialog, "cxSUTVG")->text(), QStringLiteral("12.345"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        EXPECT_EQ(sink.takeTexts(), QStringList{"Запис внесено в базу довідок про зміни розпису !"});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(child<QLineEdit>(*dialog, "cxKekv")->text().isEmpty());
        EXPECT_EQ(child<QLineEdit>(*dialog, "cxKpk")->text(), QStringLiteral("2301040"));
        EXPECT_TRUE(child<QLineEdit>(*dialog, "cxKpk")->hasFocus());
        // Same total as before the save. The row's sums have moved from the typed part to the
        // stored part and must be counted once, not twice.
        EXPECT_EQ(child<SumEdit>(*dialog, "cxCurrencyEdit12")->value(), Money::fromKopecks(6234500));
        // Saving without an economic code stores nothing.
        child<QPushButton>(*dialog, "bSave")->click();
        EXPECT_EQ(sink.takeTexts(), QStringList{"Виявлено помилки:\n\nВідсутній КЕКВ!"});
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    child<QAction>(window, "acInsertItemDov")->trigger();
    // The table keeps the sums in thousands as typed, 12.345 and 0.5, not converted to the unit of
    // the dialog's totals.
    EXPECT_EQ(testsupport::tableRows(table(YearTableFamily::AnnualCertificate),
                                     {"NMIN", "KVK", "KPK", "KFK", "KEKV", "SK", "SUTVG", "SUTVSG"},
                                     QStringLiteral("WHERE KEKV = 2240 AND NMIN = '12'")),
              QStringList{"NMIN=12|KVK=230|KPK=2301040|KFK=0|KEKV=2240|SK=10|SUTVG=12.345|SUTVSG=0.5"});
    // The register's buffer has been brought up to date as well and stands on the new row.
    EXPECT_EQ(window.changes().dxMemDvdrv_gg.value(window.changes().dxMemDvdrv_gg.currentRow(), u"SUTVG").toDouble(),
              12.345);
}

TEST_F(ChangeWindowsTest, TheSpecialFundOfAMonthlyCertificateOfLoansGivenHasItsOwnCodeAndTotal)
{
    // The demo's economic classification has no code of lending.
    dm().ADOConnection1.execute(QStringLiteral("INSERT INTO \"Klstt.dbf\" (KEKV, NAMEK, NA) VALUES (:k, :n, :n)"),
                                {{"k", 4110}, {"n", QStringLiteral("Internal lending")}});
    TfrmR_KoshtZm window(AskBasisText, day);
    open(window);
    // Chosen before the rows are added: they go into the year table of this kind, and the window
    // is to have turned to that kind by then.
    child<QComboBox>(window, "cxNrgl")->setCurrentIndex(1);  // "2 - надання кредитів"
    const QString certificates = YearTableName(YearTableFamily::MonthlyCertificate, ScheduleKind::LoansGiven, day);
    const QVariantMap row{{"BUDGET", QStringLiteral("9900000000")},
                          {"NMIN", QStringLiteral("40")},
                          {"DTSP", QDate(2025, 2, 3)},
                          {"DATVV", QDate(2025, 2, 3)},
                          {"KVK", 230},
                          {"KPK", 2301040},
                          {"KFK", 0},
                          {"KEKV", 4110}};
    // Two rows of the same certificate and code that differ in SK and sum. With 7 for the one fund
    // and 3.25 for the other, the total shown tells which fund was read.
    QVariantMap general = row, special = row;
    general.insert("SK", 22);
    general.insert("SUTVR", 7.0);
    special.insert("SK", 23);
    special.insert("SUTVR", 3.25);
    testsupport::addRow(certificates, general);
    testsupport::addRow(certificates, special);
    child<QTabWidget>(window, "cxGrid1")->setCurrentIndex(1);
    onNextModal([this](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("TfrmDovplanZmf"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Довідка про зміни помісячного розпису надання кредитів"));
        EXPECT_EQ(child<QLineEdit>(*dialog, "cxNmin")->text(), QStringLiteral("40"));
        EXPECT_EQ(child<QLineEdit>(*dialog, "cxSk")->text(), QStringLiteral("22"));
        type(*dialog, "cxNmin", QStringLiteral("40"));
        // Leaving the certificate's number brings in its stored total for the chosen fund, 7
        // thousand or 700000 kopecks.
        child<QLineEdit>(*dialog, "cxKpk")->setFocus();
        EXPECT_EQ(child<SumEdit>(*dialog, "cxCurrencyEdit12")->value(), Money::fromKopecks(700000));
        // Changing the fund switches the code from 22 to 23 and reads the total again, now 3.25
        // thousand.
        child<QRadioButton>(*dialog, "rbSpecial")->click();
        EXPECT_EQ(child<QLineEdit>(*dialog, "cxSk")->text(), QStringLiteral("23"));
        EXPECT_EQ(child<SumEdit>(*dialog, "cxCurrencyEdit12")->value(), Money::fromKopecks(325000));
        type(*dialog, "cxKpk", QStringLiteral("2301040"));
        type(*dialog, "cxKekv", QStringLiteral("4110"));
        type(*dialog, "cxSUTV1", QStringLiteral("1.5"));
        type(*dialog, "cxSUTV12", QStringLiteral("0.25"));
        // F4 inside December: the year total is worked out before the save.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        EXPECT_EQ(sink.takeTexts(), QStringList{"Запис внесено в базу довідок про зміни розпису !"});
        // The stored 3.25 and the new row's 1.5 + 0.25 = 1.75 make 5 thousand. The year's sum of
        // the row is back at zero, while the fund stays chosen for the next row.
        EXPECT_EQ(child<SumEdit>(*dialog, "cxCurrencyEdit12")->value(), Money::fromKopecks(500000));
        EXPECT_EQ(child<SumEdit>(*dialog, "cxSUTVR")->value(), Money());
        EXPECT_TRUE(child<QRadioButton>(*dialog, "rbSpecial")->isChecked());
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    child<QAction>(window, "acInsertItemDov")->trigger();
    // The two rows added by the test have no January sum, so the condition leaves the one typed in
    // the dialog.
    EXPECT_EQ(testsupport::tableRows(certificates, {"NMIN", "KPK", "KFK", "KEKV", "SK", "SUTVR", "SUTV1", "SUTV12"},
                                     QStringLiteral("WHERE SUTV1 <> 0")),
              QStringList{"NMIN=40|KPK=2301040|KFK=0|KEKV=4110|SK=23|SUTVR=1.75|SUTV1=1.5|SUTV12=0.25"});
}

// The change files started from the registers' windows: the Ministry of
// Finance register writes a marked certificate to removable media and takes
// it back in, the main fund manager's writes one manager's individual file.
TEST_F(ChangeWindowsTest, TheChangeFilesLeaveAndComeBackThroughTheDialogs)
{
    WritableProgram().Vrosp = QStringLiteral("звед.");
    const QString name = table(YearTableFamily::Change);
    testsupport::TempFolder media;
    TfrmR_KoshtZm window(AskBasisText, day);
    open(window);
    child<QAction>(window, "acExec")->trigger();

    QString title;
    // The picker of certificates opens first and the file dialog follows from it. The inner
    // callback is therefore queued before markCertificates confirms the picker; the other way
    // round, the file dialog would open with nobody to answer it.
    onNextModal([&](QWidget* picker) {
        onNextModal([&](QWidget* save) {
            title = save->windowTitle();
            chooseFile(save, media.file(name));
        });
        markCertificates(picker, {QStringLiteral("12")});
    });
    child<QAction>(window, "acSaveZminf")->trigger();
    EXPECT_EQ(title, QStringLiteral("Зберегти документи в файлі DBF "));
    EXPECT_EQ(sink.takeTexts(),
              QStringList{QStringLiteral("Файл змін річного кошторису та помісячного плану за довідками Мінфіну %1 "
                                         "зформовано!")
                              .arg(QDir::toNativeSeparators(media.file(name)))});
    const QStringList numbers = testsupport::DbfColumn(media.file(name), QStringLiteral("NOM"));
    // An empty column would pass the next check, as 0 equals 0, so it is ruled out first. After
    // that, every row of the file must belong to certificate 12.
    ASSERT_FALSE(numbers.isEmpty());
    EXPECT_EQ(numbers.count(QStringLiteral("12")), numbers.size()) << numbers.join(u' ').toStdString();

    // Back in: the rows of "12" are there already and only take the file's sums.
    const QStringList before = testsupport::tableRows(name, {"NOM", "KPOL", "KEKV", "SK", "SUTVG"});
    // On the way in the order is reversed: the file is chosen first, and the certificates are then
    // picked from it.
    onNextModal([&](QWidget* open) {
        title = open->windowTitle();
        onNextModal([](QWidget* picker) { markCertificates(picker, {QStringLiteral("12")}); });
        chooseFile(open, media.file(name));
    });
    child<QAction>(window, "acAddllAll")->trigger();
    EXPECT_EQ(title, QStringLiteral("Файл змін кошторису та помісячного плану в форматі Dbf"));
    EXPECT_EQ(sink.takeTexts(), QStringList{"Дані з магнітного носія дописано в БД змін кошторису !"});
    // The file holds the same sums as the table, so taking it back must neither change a row nor
    // add a second copy of one.
    EXPECT_EQ(testsupport::tableRows(name, {"NOM", "KPOL", "KEKV", "SK", "SUTVG"}), before);
    window.close();

    TfrmR_KoshtZmGl managers(AskBasisText, day);
    open(managers);
    child<QAction>(managers, "acExec")->trigger();
    QString kpol;
    onNextModal([&](QWidget* picker) {
        title = picker->windowTitle();
        // The code is read from the current row before OK is pressed, as the grid belongs to the
        // picker that the button closes.
        kpol = child<MemGrid>(*picker, "cxGrid1")->view()->currentIndex().siblingAtColumn(0).data().toString();
        child<QPushButton>(*picker, "btnOk")->click();
    });
    child<QAction>(managers, "acPartAll")->trigger();
    EXPECT_EQ(title, QStringLiteral("Вибір розпорядника коштів "));
    // No file dialog is answered here: this file goes into the TEMP folder of the demo data under
    // the table's own name.
    const QString copy = demo.file(QStringLiteral("TEMP/") + table(YearTableFamily::ManagerChange));
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Файл індивідуальних змін кошторису %1 зформовано!")
                                                .arg(QDir::toNativeSeparators(copy))});
    // The code shown in the grid may have blanks around it, so it is trimmed before it is compared
    // with the first row of the file.
    EXPECT_EQ(testsupport::DbfColumn(copy, QStringLiteral("KPOL")).value(0), kpol.trimmed());
}

}  // namespace
