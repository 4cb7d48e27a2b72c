// The two registers and their row forms driven offscreen: typing, picking,
// saving, clearing and closing, with the tables read back.
#include "PlanOfUseFixture.h"

#include "support/Today.h"
#include "support/WidgetSupport.h"

#include "change_reports/ui/TfrmR_iPlanPidstava.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "core/ui/ButtonEdit.h"
#include "core/ui/CommandBar.h"
#include "core/ui/MemGrid.h"
#include "core/ui/SumEdit.h"
#include "datamodule/Tdm.h"
#include "plan_of_use/PlanOfUseTables.h"
#include "plan_of_use/ui/PlanOfUseWindows.h"
#include "plan_of_use/ui/TfrmR_PlanV.h"
#include "plan_of_use/ui/TfrmR_PlanvZm.h"
#include "plan_of_use/ui/TfrmVPlanm.h"
#include "plan_of_use/ui/TfrmVPlanR.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using testsupport::child;

// Runs `action` on the modal window as soon as it is shown.
void whenShown(std::function<void(QWidget*)> action)
{
    // The zero timer fires when an event loop next runs, which is inside the modal call that opens
    // the form. So whenShown has to be called before the line that opens the window. The action is
    // copied into the timer because this function returns before it runs, and it receives null
    // when no modal window is up at that moment.
    QTimer::singleShot(0, [action] { action(QApplication::activeModalWidget()); });
}

// Moves the focus as the user does, so that the field left is checked.
bool focusable(QWidget& window)
{
    // Activation is a request to the platform and arrives as an event, so the events are processed
    // before the answer is read. A false result means focus changes would not reach the fields as
    // they do for a user, and callers skip or stop the test on it.
    window.activateWindow();
    QApplication::processEvents();
    return window.isActiveWindow();
}

// Replaces the text of the named field by key presses. Taking the focus first makes the previously
// focused field run its leave check, while the field typed here stays focused and is not yet
// checked. Tests rely on this: typing into the next field, or moving the focus by hand, is what
// commits the last one.
void type(QWidget& window, const char* name, const QString& text)
{
    auto* edit = child<QLineEdit>(window, name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Fixture for the tests on the plan table. The application is set up in the constructor, ahead of
// the test body and the widgets it builds.
class PlanOfUseWindows : public PlanOfUseTest {
protected:
    PlanOfUseWindows() { testsupport::app(); }
};

// The same set-up over the fixture of the change table, whose tests work with changeBuffer and
// changeRowsOf instead of buffer and rowsOf.
class PlanOfUseChangeWindows : public PlanOfUseChangeTest {
protected:
    PlanOfUseChangeWindows() { testsupport::app(); }
};

// Goes through the public entry function, which blocks until the window is closed, so everything
// about the window is read in the queued action and compared afterwards. The size starts at -1 to
// tell an action that never ran from a file that is absent, for which QFileInfo gives 0.
TEST_F(PlanOfUseWindows, OpeningTheRegisterMakesTheYearTable)
{
    // The table of the year the register opens in.
    const testsupport::Today clockDay;
    // The file name depends on the day, so the test asks for it by day instead of fixing a year.
    const auto fileOf = [this](const QDate& day) { return demo.file(YearTableName(PlanOfUseTable(), day)); };
    // An old table is removed first, so that a file found later was made by opening the register.
    QFile::remove(fileOf(clockDay.before()));
    QString title;
    qint64 size = -1;
    whenShown([&](QWidget* window) {
        title = window->windowTitle();
        // The day is picked by whether its file exists, because the register takes its own date
        // and the year may turn between the two readings of the clock.
        size =
            QFileInfo(fileOf(clockDay.matching([&](const QDate& day) { return QFile::exists(fileOf(day)); }))).size();
        window->close();
    });
    ShowPlanOfUseRegister();
    EXPECT_EQ(title, QStringLiteral("План використання бюджетних коштів"));
    EXPECT_EQ(size, 866);
    EXPECT_EQ(frmR_PlanV, nullptr);
    EXPECT_EQ(dm().dxMemR_ZPK.rowCount(), 22);  // every code again after closing
}

TEST_F(PlanOfUseWindows, TheRegisterAndTheAnnualFormAsAUserDrivesThem)
{
    // The fields not named here are filled by the helper: the row reads back below with KPOL
    // 104512 and KPK 2301010. These differ from the codes typed later, so the totals can tell the
    // two rows apart.
    addPlanRow({{"KEKV", 2210}, {"SUTVG", 1000.0}, {"SUTVSG", 10.0}});
    // The window is built directly and shown without blocking, so the test can go on driving it
    // and only the row forms opened from it are modal.
    TfrmR_PlanV window(sources, buffer, today());
    window.show();
    if (!focusable(window))
        GTEST_SKIP() << "the platform gives the window no focus";
    EXPECT_EQ(frmR_PlanV, &window);

    // A code not in the list is refused when the field is left.
    type(window, "cxKekvb", QStringLiteral("2111"));
    // Moving the focus to the grid is what triggers the check of the code. A refusal puts the
    // focus back into the field, an accepted code lets it go and fills in the name.
    child<MemGrid>(window, "cxGrid1")->view()->setFocus();
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Введений КЕКВ відсутній в довіднику!")});
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(window, "cxKekvb"));
    type(window, "cxKekvb", QStringLiteral("2282"));
    child<MemGrid>(window, "cxGrid1")->view()->setFocus();
    // takeTexts also empties the sink, so this sees only what came after the refusal above.
    EXPECT_TRUE(sink.takeTexts().isEmpty());
    EXPECT_EQ(child<QLineEdit>(window, "pnKekvbName")->text(), QStringLiteral("Окремі заходи по реалізації програм"));

    // The stored row has KEKV 2210 and is still loaded under 2282, so the code in cxKekvb is not
    // compared with the row's KEKV.
    child<QAction>(window, "acExec")->trigger();
    MemGrid* grid = child<MemGrid>(window, "cxGrid1");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    const int sutvg = 13;  // "*", "№ з/п" and the eleven codes before it
    // Checks the counted index against the header, so that a column added or moved fails here and
    // not as a puzzling footer value.
    EXPECT_EQ(grid->model()->headerData(sutvg, Qt::Horizontal).toString(), QStringLiteral("SUTVG"));
    EXPECT_EQ(grid->model()->footerText(sutvg), QStringLiteral("1 000"));

    // Insert: the annual form, a row typed and saved, the form cleared.
    QStringList afterSave;
    // This action runs inside the Insert key press further down, while that call waits for the
    // form to close. The locals it captures by reference are therefore still alive.
    whenShown([&](QWidget* w) {
        QWidget& form = *w;
        ASSERT_TRUE(focusable(form));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("План використання бюджетних коштів"));
        // The code comes from the register's own field, and the user starts in cxKpk, the first
        // code left to enter.
        EXPECT_EQ(child<QLineEdit>(form, "cxKekvb")->text(), QStringLiteral("2282"));
        EXPECT_EQ(child<QLineEdit>(form, "cxUor")->text(), QStringLiteral("10"));
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(form, "cxKpk"));
        type(form, "cxKpk", QStringLiteral("2301040"));
        // Typed with a space on purpose: once the field is left it reads 104513. cxSrk is not
        // typed at all, the form fills it in.
        type(form, "cxKpol", QStringLiteral("104 513"));
        type(form, "cxKekv", QStringLiteral("2111"));
        EXPECT_EQ(child<QLineEdit>(form, "Panel3")->text(), QStringLiteral("Медична статистика"));
        EXPECT_EQ(child<QLineEdit>(form, "cxKpol")->text(), QStringLiteral("104513"));
        EXPECT_EQ(child<QLineEdit>(form, "cxSrk")->text(), QStringLiteral("3"));
        type(form, "cxSUTVG", QStringLiteral("2500"));
        // The total follows the typing before the field is left or saved: 1 000 already stored
        // plus 2 500 typed gives 3 500.
        EXPECT_EQ(child<SumEdit>(form, "cxCurrencyEdit10")->text(), QStringLiteral("3 500"));
        QTest::keyClick(child<QWidget>(form, "cxSUTVG"), Qt::Key_F4);
        // Taken at once, so that a message from the clearing and closing below could not be mixed
        // with the one from the save.
        afterSave = sink.takeTexts();
        // In add mode a save keeps the form open and clears it for the next row.
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(child<QLineEdit>(form, "cxKekv")->text(), QString());
        EXPECT_EQ(child<QLineEdit>(form, "Panel4")->text(), QStringLiteral("Заробітна плата"));  // kept
        EXPECT_EQ(child<SumEdit>(form, "cxSUTVG")->text(), QStringLiteral("0"));
        // The total does not move on saving: the 2 500 passed from the field, now 0, into the
        // stored rows. cxCurrencyEdit14 is narrower and holds the new row alone, without the 1 000
        // of the first.
        EXPECT_EQ(child<SumEdit>(form, "cxCurrencyEdit10")->text(), QStringLiteral("3 500"));
        EXPECT_EQ(child<SumEdit>(form, "cxCurrencyEdit14")->text(), QStringLiteral("2 500"));
        // "Очистити" and "Закрити" store nothing.
        type(form, "cxKekv", QStringLiteral("2120"));
        child<QPushButton>(form, "bCut")->click();
        EXPECT_EQ(child<QLineEdit>(form, "cxKekv")->text(), QString());
        child<QPushButton>(form, "bCancel")->click();
    });
    grid->view()->setFocus();
    // Returns only after the form has been closed by the queued action, so afterSave is filled by
    // the next line.
    QTest::keyClick(grid->view(), Qt::Key_Insert);
    EXPECT_EQ(afterSave, QStringList{QStringLiteral("Запис внесено в базу плану використання бюджетних коштів !")});
    // Read from the table itself, not from the grid. Two rows and no 2120 show that the cleared
    // entry was not stored.
    EXPECT_EQ(rowsOf({"KPOL", "KPK", "KEKV", "SUTVG"}),
              (QStringList{"KPOL=104512|KPK=2301010|KEKV=2210|SUTVG=1000.00",
                           "KPOL=104513|KPK=2301040|KEKV=2111|SUTVG=2500.00"}));
    // The new row is in the grid without another load, and the footer is added up again: 1 000 + 2
    // 500.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->footerText(sutvg), QStringLiteral("3 500"));

    // Ctrl+Insert on the new row: the change form, closed by its save.
    ASSERT_TRUE(focusable(window));
    grid->view()->setFocus();
    // The change form opens on the current row, so the second row, the one just added, is made
    // current first.
    grid->view()->setCurrentIndex(grid->model()->index(1, 2));
    bool closedBySave = false;
    whenShown([&](QWidget* w) {
        QWidget& form = *w;
        ASSERT_TRUE(focusable(form));
        EXPECT_EQ(child<QLineEdit>(form, "cxKekv")->text(), QStringLiteral("2111"));
        EXPECT_EQ(child<SumEdit>(form, "cxSUTVG")->text(), QStringLiteral("2 500"));
        type(form, "cxSUTVG", QStringLiteral("2700"));
        // In change mode the typed sum replaces the row's old one in the total: 3 500 - 2 500 + 2
        // 700 = 3 700. Adding it on top would give 6 200.
        EXPECT_EQ(child<SumEdit>(form, "cxCurrencyEdit10")->text(), QStringLiteral("3 700"));
        child<QPushButton>(form, "bSave")->click();
        // Unlike in add mode, a successful save closes the form. Its visibility is noted here,
        // while the form surely still exists.
        closedBySave = !form.isVisible();
    });
    QTest::keyClick(grid->view(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_TRUE(closedBySave);
    EXPECT_EQ(rowsOf({"SUTVG"}, QStringLiteral("WHERE KPOL = 104513")), QStringList{"SUTVG=2700.00"});

    // Ctrl+Delete: asked, deleted, the row kept in the grid with its mark.
    sink.answers = {Answer::Yes};
    ASSERT_TRUE(focusable(window));
    QTest::keyClick(grid->view(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(sink.questions.size(), 1);
    EXPECT_EQ(rowsOf({"KPOL"}), QStringList{"KPOL=104512"});
    // The table has lost the row but the grid still shows both. Only the icon in the first column
    // marks the deleted one, so the row count of the grid is no measure of what is stored.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    auto icon = [grid](int row) {
        return grid->view()->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
    };
    EXPECT_FALSE(icon(1).isNull());
    EXPECT_TRUE(icon(0).isNull());

    window.close();
    EXPECT_EQ(dm().dxMemR_ZPK.rowCount(), 22);
}

// The load and the add started while the code is being typed, by Insert
// in the field or by the tool bar's button (which takes no focus), leave
// the field first as Tab does: a code the book does not hold is refused
// there and starts nothing.
TEST_F(PlanOfUseWindows, TheLoadAndTheAddLeaveTheCodeBeingTypedFirst)
{
    // One stored row gives the load something to read. Its sum of 1000 differs from the 7 written
    // into the buffer below, which is how a load that ran is recognised.
    addPlanRow({{"KEKV", 2210}, {"SUTVG", 1000.0}});
    // Each command leaves a different trace, so each road brings its own way of telling whether it
    // ran: a form that opened, or a buffer that was read again.
    struct Road {
        const char* name;
        // Starts the command with the focus in the code; true when it ran.
        std::function<bool(TfrmR_PlanV&)> start;
    };
    const Road roads[] = {
        {"Insert",
         [](TfrmR_PlanV& window) {
             bool opened = false;
             whenShown([&opened, &window](QWidget* form) {
                 // After a refused code no form opens and the action gets null, so the widget is
                 // tested before use. A form that did open is cancelled, which keeps the table the
                 // same for the next case.
                 if (form && form != &window) {
                     opened = true;
                     child<QPushButton>(*form, "bCancel")->click();
                 }
             });
             QTest::keyClick(child<QWidget>(window, "cxKekvb"), Qt::Key_Insert);
             // If no form opened, the queued action may still be waiting. It is run here, while
             // the locals it refers to exist.
             QCoreApplication::processEvents();
             return opened;
         }},
        {"Завантажити",
         [this](TfrmR_PlanV& window) {
             // A row loaded before and changed in the buffer only: a load
             // that runs reads the table again.
             buffer.setValue(0, buffer.fieldIndex(u"SUTVG"), 7);
             auto* bar = child<CommandBar>(window, "toolBar");
             // The button itself is clicked, since triggering the action would bypass the tool
             // bar, whose handling of the focus is the point here.
             QTest::mouseClick(bar->widgetForAction(child<QAction>(window, "acExec")), Qt::LeftButton);
             // The 7 still standing means that nothing was loaded. An empty buffer also counts as
             // a run, since the load has then replaced the row.
             return buffer.isEmpty() || buffer.value(0, u"SUTVG").toInt() != 7;
         }},
    };
    struct Case {
        const char* typed;
        QStringList messages;
        bool runs;
    };
    // Both roads must behave alike: a refused code gives one message and no run, a known code runs
    // without a message.
    const Case cases[] = {
        {"2111", {QStringLiteral("Введений КЕКВ відсутній в довіднику!")}, false},
        {"2282", {}, true},
    };
    for (const Road& road : roads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(road.name) + ' ' + c.typed);
            // A new window for each case, so that no focus or typed text is carried over from the
            // one before.
            TfrmR_PlanV window(sources, buffer, today());
            window.show();
            ASSERT_TRUE(focusable(window));
            // A good code is loaded first, so that the buffer holds the one row the second road
            // alters. Only then is the code of the case typed and left unchecked in the field.
            type(window, "cxKekvb", QStringLiteral("2282"));
            child<QAction>(window, "acExec")->trigger();
            ASSERT_EQ(buffer.rowCount(), 1);
            type(window, "cxKekvb", QLatin1String(c.typed));
            EXPECT_EQ(road.start(window), c.runs);
            EXPECT_EQ(sink.takeTexts(), c.messages);
            if (!c.runs) {
                EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(window, "cxKekvb"));
            }
        }
    }
}

TEST_F(PlanOfUseWindows, TheMonthlyFormTakesTheFundAndTheMonths)
{
    TfrmR_PlanV window(sources, buffer, today());
    window.show();
    if (!focusable(window))
        GTEST_SKIP() << "the platform gives the window no focus";
    // The code is set without focus or keys, as its check is not the subject here.
    child<QLineEdit>(window, "cxKekvb")->setText(QStringLiteral("2282"));
    whenShown([&](QWidget* w) {
        QWidget& form = *w;
        ASSERT_TRUE(focusable(form));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Помісячний план використання бюджетних коштів"));
        auto* save = child<QAction>(form, "acSave");
        EXPECT_EQ(save->statusTip(), QStringLiteral("Збереження строчки помісячного планув базі даних"));
        EXPECT_EQ(save->shortcut(), QKeySequence(Qt::Key_F4));
        EXPECT_EQ(child<QLineEdit>(form, "cxSk")->text(), QStringLiteral("11"));
        // The fund is chosen by the radio buttons, and the code in cxSk follows: 11 at the start,
        // 12 for the special fund.
        child<QRadioButton>(form, "rbSpecial")->click();
        EXPECT_EQ(child<QLineEdit>(form, "cxSk")->text(), QStringLiteral("12"));
        type(form, "cxKpk", QStringLiteral("2301010"));
        type(form, "cxKpol", QStringLiteral("104512"));
        type(form, "cxKekv", QStringLiteral("2110"));
        type(form, "cxSUTV1", QStringLiteral("1000"));
        type(form, "cxSUTV7", QStringLiteral("250"));
        // The monthly form adds a month to cxSUTVR when its field is left. Typing in July took the
        // focus from January, so only the 1 000 is counted so far.
        EXPECT_EQ(child<SumEdit>(form, "cxSUTVR")->text(), QStringLiteral("1 000"));  // July not yet left
        // click() does not move the focus, so the save itself has to take the July sum still being
        // typed. The stored SUTVR of 1250 = 1000 + 250 shows that it does.
        child<QPushButton>(form, "bSave")->click();
        EXPECT_EQ(child<SumEdit>(form, "cxSUTVR")->text(), QStringLiteral("0"));
        EXPECT_EQ(child<SumEdit>(form, "cxCurrencyEdit15")->text(), QStringLiteral("1 250"));
        child<QPushButton>(form, "bCancel")->click();
    });
    child<QAction>(window, "acInsertItem1")->trigger();
    EXPECT_EQ(rowsOf({"SK", "KEKV", "SUTVR", "SUTV1", "SUTV7"}),
              QStringList{"SK=12|KEKV=2110|SUTVR=1250.00|SUTV1=1000.00|SUTV7=250.00"});
    window.close();
}

TEST_F(PlanOfUseWindows, AFunctionalCodeBudgetShowsKfkInBothForms)
{
    // The kind of budget and the unit of the sums are set before the forms are built. With "коп."
    // an empty sum reads 0.00, where the other tests see 0.
    chooseFunctionalBudget();
    WritableProgram().SumK = QStringLiteral("коп.");

    TfrmVPlanR annual(sources, planRegister, buffer);
    annual.prepare(EditMode::Add);
    // Qt reports a child as visible only when its window is shown, so show() has to come before
    // the checks of cxKfk and cxKpk.
    annual.show();
    EXPECT_TRUE(child<QWidget>(annual, "cxKfk")->isVisible());
    EXPECT_FALSE(child<QWidget>(annual, "cxKpk")->isVisible());
    EXPECT_EQ(child<QLabel>(annual, "lblZfKpk")->text(), QStringLiteral("ЗФ по КФК"));
    EXPECT_EQ(child<QLabel>(annual, "lblSfKpk")->text(), QStringLiteral("СФ по КФК"));
    EXPECT_EQ(child<SumEdit>(annual, "cxSUTVG")->text(), QStringLiteral("0.00"));

    TfrmVPlanm monthly(sources, planRegister, buffer);
    monthly.prepare(EditMode::Add);
    monthly.show();
    EXPECT_TRUE(child<QWidget>(monthly, "cxKfk")->isVisible());
    EXPECT_FALSE(child<QWidget>(monthly, "cxKpk")->isVisible());
    EXPECT_EQ(child<QLabel>(monthly, "lblByKpk")->text(), QStringLiteral("по КФК"));
    EXPECT_EQ(child<SumEdit>(monthly, "cxSUTV1")->text(), QStringLiteral("0.00"));
}

}  // namespace

namespace {

// A sum field takes no more whole digits than the column it is saved into:
// the year's sums N 15.2, the months of the plan N 13.2.
TEST_F(PlanOfUseWindows, TheSumFieldsTakeNoMoreDigitsThanTheirColumns)
{
    TfrmVPlanR annual(sources, planRegister, buffer);
    TfrmVPlanm monthly(sources, planRegister, buffer);
    struct Case {
        QWidget* form;
        const char* field;
        const char* kept;
    };
    // The width of a column includes the point and the two decimals: N 15.2 leaves 12 whole digits
    // and N 13.2 leaves 10. Thirteen nines are typed into each field, so the surplus is dropped in
    // all four.
    const Case cases[] = {
        {&annual, "cxSUTVG", "999999999999"},
        {&annual, "cxSUTVSG", "999999999999"},
        {&monthly, "cxSUTV1", "9999999999"},
        {&monthly, "cxSUTV12", "9999999999"},
    };
    for (const Case& c : cases) {
        auto* sum = child<SumEdit>(*c.form, c.field);
        // Emptied first, because the zero already in the field could take up one of the digits
        // counted. The keys go straight to the field, so the forms need not be shown.
        sum->clear();
        QTest::keyClicks(sum, QStringLiteral("9999999999999"));
        EXPECT_EQ(sum->text(), QString::fromLatin1(c.kept)) << c.field;
    }
}

TEST_F(PlanOfUseWindows, F4TakesTheFieldBeingTypedBeforeTheRowIsChecked)
{
    // The form is used here without a register window, so the test prepares the row itself before
    // one can be stored.
    planRegister.prepareAnnualRow();
    TfrmVPlanR form(sources, planRegister, buffer);
    form.prepare(EditMode::Add);
    form.show();
    if (!focusable(form))
        GTEST_SKIP() << "the platform gives the window no focus";
    type(form, "cxKpk", QStringLiteral("2301010"));
    type(form, "cxKekv", QStringLiteral("2120"));
    type(form, "cxSUTVG", QStringLiteral("10"));
    // KPOL comes last, so that F4 is pressed while it is still being typed and has not been left.
    // The stored SRK=3, which nobody typed, shows that the field was taken before the row was
    // written.
    type(form, "cxKpol", QStringLiteral("104514"));
    QTest::keyClick(child<QWidget>(form, "cxKpol"), Qt::Key_F4);
    EXPECT_EQ(sink.takeTexts(),
              QStringList{QStringLiteral("Запис внесено в базу плану використання бюджетних коштів !")});
    EXPECT_EQ(rowsOf({"SRK", "KPOL", "VOR", "KEKV", "SUTVG"}),
              QStringList{"SRK=3|KPOL=104514|VOR=1|KEKV=2120|SUTVG=10.00"});

    // A code the check refuses stops the save in its field.
    type(form, "cxKekv", QStringLiteral("9999"));
    QTest::keyClick(child<QWidget>(form, "cxKekv"), Qt::Key_F4);
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Введений КЕКВ відсутній в довіднику!")});
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(form, "cxKekv"));
    // Still the one row from the first save: the refused code ended the second save before
    // anything was written.
    EXPECT_EQ(rowsOf({"KEKV"}).size(), 1);
}

// "Зберегти" on the empty form, with the focus in КПК, shows the one refusal
// of КПК, whether the button is clicked or F4 pressed; Tab through the
// filled form to "Зберегти" and Enter store the row.
TEST_F(PlanOfUseWindows, AnEmptySaveShowsOneBoxAndEnterOnSaveStores)
{
    planRegister.prepareAnnualRow();
    TfrmVPlanR form(sources, planRegister, buffer);
    form.prepare(EditMode::Add);
    form.show();
    if (!focusable(form))
        GTEST_SKIP() << "the platform gives the window no focus";
    auto* save = child<QPushButton>(form, "bSave");
    // A mouse click can move the focus out of КПК and so call its leave check as well as the check
    // of the save, while F4 leaves the focus where it is. Both must end in a single message.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"the button", [save] { QTest::mouseClick(save, Qt::LeftButton); }},
        {"F4", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4); }},
    };
    for (const auto& [way, press] : ways) {
        // Also holds on the second pass, which shows that the first refusal brought the focus back
        // to КПК.
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(form, "cxKpk")) << way;
        press();
        EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Відсутній КПК!")}) << way;
    }
    EXPECT_TRUE(rowsOf({"KEKV"}).isEmpty());

    type(form, "cxKpk", QStringLiteral("2301010"));
    type(form, "cxKpol", QStringLiteral("104514"));
    type(form, "cxKekv", QStringLiteral("2120"));
    // The last field before the button in the tab order, so a single Tab has to land on
    // "Зберегти".
    type(form, "cxSUTVSG", QStringLiteral("10"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), save);
    // Key_Enter is the key of the numeric keypad in Qt; the main one is Key_Return.
    QTest::keyClick(save, Qt::Key_Enter);
    EXPECT_EQ(sink.takeTexts(),
              QStringList{QStringLiteral("Запис внесено в базу плану використання бюджетних коштів !")});
    EXPECT_EQ(rowsOf({"KPOL", "KEKV", "SUTVSG"}), QStringList{"KPOL=104514|KEKV=2120|SUTVSG=10.00"});
}

}  // namespace

namespace {

TEST_F(PlanOfUseChangeWindows, OpeningTheChangeRegisterMakesItsTable)
{
    // The table of the year the register opens in.
    const testsupport::Today clockDay;
    const auto fileOf = [this](const QDate& day) { return demo.file(YearTableName(PlanOfUseChangeTable(), day)); };
    // Removed for the same reason as the plan table above: the file measured must be a new one.
    QFile::remove(fileOf(clockDay.before()));
    QString title;
    QStringList numbers;
    qint64 size = -1;
    whenShown([&](QWidget* window) {
        title = window->windowTitle();
        size =
            QFileInfo(fileOf(clockDay.matching([&](const QDate& day) { return QFile::exists(fileOf(day)); }))).size();
        // The list is copied out while the window is open. A table just made has no documents,
        // which leaves only the entry for all of them.
        auto* nom = child<QComboBox>(*window, "cxNom");
        for (int i = 0; i < nom->count(); ++i)
            numbers << nom->itemText(i);
        window->close();
    });
    ShowPlanOfUseChangeRegister(AskBasisText);
    EXPECT_EQ(title, QStringLiteral("Зміни до плану використання бюджетних коштів"));
    EXPECT_EQ(size, 930);
    EXPECT_EQ(numbers, QStringList{QStringLiteral("ВСІ довідки")});
    EXPECT_EQ(frmR_PlanvZm, nullptr);
}

TEST_F(PlanOfUseChangeWindows, TheChangeRegisterAndItsAnnualFormAsAUserDrivesThem)
{
    // Document 16 is the only one stored. It gives cxNom its second entry and is the one the form
    // proposes below.
    addChangeRow({{"NOM", QStringLiteral("16")}, {"DAT", QDate(2026, 3, 2)}, {"KEKV", 2210}, {"SUTVG", 40.0}});
    TfrmR_PlanvZm window(sources, changeBuffer, AskBasisText, today());
    window.show();
    if (!focusable(window))
        GTEST_SKIP() << "the platform gives the window no focus";
    EXPECT_EQ(frmR_PlanvZm, &window);
    auto* nom = child<QComboBox>(window, "cxNom");
    ASSERT_EQ(nom->count(), 2);
    EXPECT_EQ(nom->currentText(), QStringLiteral("ВСІ довідки"));
    type(window, "cxKekvb", QStringLiteral("2282"));
    MemGrid* grid = child<MemGrid>(window, "cxGrid1");
    grid->view()->setFocus();
    child<QAction>(window, "acExec")->trigger();
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("№ довідки"));
    EXPECT_EQ(grid->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Дата дов."));

    // Insert: the last document proposed; a number too long is refused on
    // leaving; the row stored under the number typed.
    QStringList afterSave, duplicate;
    whenShown([&](QWidget* w) {
        QWidget& form = *w;
        ASSERT_TRUE(focusable(form));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Зміни плану використання бюджетних коштів"));
        EXPECT_EQ(child<QLineEdit>(form, "cxNdov")->text(), QStringLiteral("16"));
        EXPECT_EQ(child<QDateEdit>(form, "Dat")->date(), QDate(2026, 3, 2));
        // The total covers the proposed document, which holds the 40 stored above.
        EXPECT_EQ(child<SumEdit>(form, "cxCurrencyEdit10")->text(), QStringLiteral("40"));
        // Eleven characters, one more than the limit of ten named in the message.
        type(form, "cxNdov", QStringLiteral("12345678901"));
        child<QWidget>(form, "cxKpk")->setFocus();
        EXPECT_EQ(sink.takeTexts(),
                  QStringList{QStringLiteral("Довжина номера довідки про зміни плану використання не може перевищувати "
                                             "10 символів.")});
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(form, "cxNdov"));
        type(form, "cxNdov", QStringLiteral("17"));
        type(form, "cxKpk", QStringLiteral("2301010"));
        // Leaving the number field turned the total to document 17, which has no rows yet, so the
        // 40 of document 16 is gone from it.
        EXPECT_EQ(child<SumEdit>(form, "cxCurrencyEdit10")->text(), QStringLiteral("0"));
        type(form, "cxKpol", QStringLiteral("104513"));
        type(form, "cxKekv", QStringLiteral("2111"));
        EXPECT_EQ(child<QLineEdit>(form, "Panel7")->text(),
                  QStringLiteral("Комунальне некомерційне підприємство \"Обласна клінічна лікарня\""));
        // A change may lower the plan, so the sum field of this form accepts a minus sign and the
        // total goes below zero.
        type(form, "cxSUTVG", QStringLiteral("-300"));
        EXPECT_EQ(child<SumEdit>(form, "cxCurrencyEdit10")->text(), QStringLiteral("-300"));
        QTest::keyClick(child<QWidget>(form, "cxSUTVG"), Qt::Key_F4);
        afterSave = sink.takeTexts();
        EXPECT_TRUE(form.isVisible());
        // The number stays after a save and the code is cleared, ready for the next row of the
        // same document.
        EXPECT_EQ(child<QLineEdit>(form, "cxNdov")->text(), QStringLiteral("17"));
        EXPECT_EQ(child<QLineEdit>(form, "cxKekv")->text(), QString());
        // The same codes again under the same number.
        type(form, "cxKekv", QStringLiteral("2111"));
        // Only KEKV is typed again, so the other codes must have stayed in the form for the row to
        // count as a repeat. It is refused although no new sum was entered.
        QTest::keyClick(child<QWidget>(form, "cxKekv"), Qt::Key_F4);
        duplicate = sink.takeTexts();
        child<QPushButton>(form, "bCancel")->click();
    });
    QTest::keyClick(grid->view(), Qt::Key_Insert);
    EXPECT_EQ(afterSave,
              QStringList{QStringLiteral("Запис внесено в базу змін плану використання бюджетних коштів !")});
    ASSERT_EQ(duplicate.size(), 1);
    // Only the end of the message is compared; the list of codes before it is left open.
    EXPECT_TRUE(duplicate[0].endsWith(QStringLiteral("; № довідки: 17\n показники змін плану використання "
                                                     "бюджетних коштів раніше внесені в базу!")))
        << duplicate[0].toStdString();
    // Two rows, so the repeat was not stored. Row 17 carries the date of document 16, because the
    // test changed the proposed number and left the date alone.
    EXPECT_EQ(changeRowsOf({"NOM", "DAT", "KPOL", "KEKV", "SUTVG"}),
              (QStringList{"NOM=16|DAT=2026-03-02|KPOL=104512|KEKV=2210|SUTVG=40.00",
                           "NOM=17|DAT=2026-03-02|KPOL=104513|KEKV=2111|SUTVG=-300.00"}));

    // One document chosen in cxNom.
    ASSERT_TRUE(focusable(window));
    // The number is entered as text instead of being picked from the list. The load then brings
    // one row where the table has two.
    nom->setEditText(QStringLiteral("17"));
    child<QAction>(window, "acExec")->trigger();
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(changeBuffer.value(0, u"NOM").toString(), QStringLiteral("17"));
    window.close();
}

TEST_F(PlanOfUseChangeWindows, TheMonthlyChangeFormWantsANumberAndADate)
{
    // No row is added beforehand, so there is no last document for the form to propose.
    TfrmR_PlanvZm window(sources, changeBuffer, AskBasisText, today());
    window.show();
    if (!focusable(window))
        GTEST_SKIP() << "the platform gives the window no focus";
    type(window, "cxKekvb", QStringLiteral("2282"));
    child<MemGrid>(window, "cxGrid1")->view()->setFocus();
    QStringList refusals;
    whenShown([&](QWidget* w) {
        QWidget& form = *w;
        ASSERT_TRUE(focusable(form));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Зміни помісячного плану використання бюджетних коштів"));
        // An empty change table proposes no document: the form waits for one.
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(form, "cxNdov"));
        EXPECT_EQ(child<QLineEdit>(form, "cxNdov")->text(), QString());
        child<QWidget>(form, "cxKpk")->setFocus();
        refusals = sink.takeTexts();
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(form, "cxNdov"));
        type(form, "cxNdov", QStringLiteral("5"));
        child<QWidget>(form, "Dat")->setFocus();
        // The number 5 is accepted when the focus moves to Dat, so the refusal that follows
        // concerns the date alone.
        child<QWidget>(form, "cxKpk")->setFocus();
        refusals << sink.takeTexts();
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(form, "Dat"));
        child<QDateEdit>(form, "Dat")->setDate(QDate(2026, 3, 4));
        type(form, "cxKpk", QStringLiteral("2301010"));
        type(form, "cxKpol", QStringLiteral("104512"));
        type(form, "cxKekv", QStringLiteral("2110"));
        type(form, "cxSUTV3", QStringLiteral("75"));
        // March is still being typed and the total does not include it. F4 takes the field and
        // stores the row, and the total then reads 75.
        EXPECT_EQ(child<SumEdit>(form, "cxCurrencyEdit15")->text(), QStringLiteral("0"));
        QTest::keyClick(child<QWidget>(form, "cxSUTV3"), Qt::Key_F4);
        // The list also collects the message of the successful save, so the comparison below
        // covers all three in the order they appeared.
        refusals << sink.takeTexts();
        // The total of the document takes the stored row; its number and date stay.
        EXPECT_EQ(child<SumEdit>(form, "cxCurrencyEdit15")->text(), QStringLiteral("75"));
        EXPECT_EQ(child<QLineEdit>(form, "cxNdov")->text(), QStringLiteral("5"));
        child<QPushButton>(form, "bCancel")->click();
    });
    child<QAction>(window, "acInsertItem1")->trigger();
    EXPECT_EQ(refusals,
              (QStringList{QStringLiteral("Не задано номер довідки про зміни помісячного плану використання !"),
                           QStringLiteral("Не вказано дату довідки про зміни помісячного плану використання!"),
                           QStringLiteral("Запис внесено в базу змін плану використання бюджетних коштів !")}));
    // The year's sum is formed from the single month, and SK is 11 because the fund was left as
    // the form opened.
    EXPECT_EQ(changeRowsOf({"NOM", "DAT", "SK", "SUTV3", "SUTVR"}),
              QStringList{"NOM=5|DAT=2026-03-04|SK=11|SUTV3=75.00|SUTVR=75.00"});
    window.close();
}

}  // namespace
