// The distribution register window driven offscreen: its header, a new
// document, marks, deletion, a cell correction (and Esc after a refused
// one) and a cell's picker, the
// number field, the print, the help and the entry from the main window.
#include "DistributionFixture.h"
#include "PrintTestSupport.h"
#include "WindowDriving.h"
#include "support/Today.h"
#include "support/WidgetSupport.h"

#include "app/MainDispatch.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "core/ui/ButtonEdit.h"
#include "core/ui/MemGrid.h"
#include "core/ui/QtMessageSink.h"
#include "core/ui/TypingLimit.h"
#include "datamodule/Tdm.h"
#include "demodb/DemoReferenceSet.h"
#include "distribution/ui/TfrmR_Distrib.h"
#include "reference/ui/TfrmDictionary.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <functional>
#include <string>

namespace {

// The table of the current distribution, as opposed to VddArh.dbf with the archived ones. Tests
// compare its records as well as the grid, so a change that stays on the screen is caught.
const QString kVdd = QStringLiteral("Vdd.dbf");

// GoogleTest makes a fresh fixture for each test, so the tables start out the same each time. The
// window is left to open(), which lets a test change tables or settings first; what the window
// loads then reflects that change.
class TfrmR_DistribTest : public DistributionTest {
protected:
    TfrmR_DistribTest()
    {
        // Comes before any window is made, because Qt widgets need an existing application object.
        testsupport::app();
        // This archived document makes number 1 a taken one: the archive menu lists it, and the
        // number field refuses 1 because of it.
        addLine(QStringLiteral("VddArh.dbf"), {{QStringLiteral("NRGL"), 1}});
        addLine(kVdd);
        // The second line differs from the first in its KEKV and UOR, so a check can tell which of
        // the two was touched.
        addLine(kVdd, {{QStringLiteral("KEKV"), 2210}, {QStringLiteral("UOR"), 26}});
    }

    // The window as ShowDistributionRegister makes it, shown without
    // blocking the test.
    void open()
    {
        // Some tests call open() repeatedly. The new window is then built while the previous one
        // still exists, and the assignment destroys the previous one afterwards; the global
        // pointer is set after that, so it names the living window.
        form = std::make_unique<TfrmR_Distrib>();
        frmR_Distrib = form.get();  // as ShowDistributionRegister sets it
        form->show();
        form->activateWindow();
        // Key presses and focus checks depend on an active window: QApplication::focusWidget()
        // reports nothing of this window while it is inactive.
        EXPECT_TRUE(testsupport::waitActive(form.get()));
    }

    template <typename T>
    T* child(const char* name)
    {
        return testsupport::child<T>(*form, name);
    }
    // Cells are reached through this view by row and column caption, not by column number, so
    // moving a column does not break the tests. Rows count from 0.
    QTableView* view() { return child<MemGrid>("cxGrid1")->view(); }
    int column(const char* caption) { return windowdriving::gridColumn(view(), caption); }
    QString cell(int row, const char* caption) { return windowdriving::gridCell(view(), row, caption); }
    void goToCell(int row, const char* caption) { windowdriving::goToCell(view(), row, caption); }
    void typeIntoCell(int row, const char* caption, const QString& text)
    {
        windowdriving::typeIntoCell(view(), row, caption, text);
    }

    // Null until open(). As a member of the derived fixture it is destroyed before the members of
    // the base fixture, so the window goes first.
    std::unique_ptr<TfrmR_Distrib> form;
    // The register's lines, which the grid shows.
    MemTable& lines() { return form->distribution().dxMemR_DR; }
};

TEST_F(TfrmR_DistribTest, OpensOnTheCurrentDistribution)
{
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Розподіл відкритих асигнувань"));
    EXPECT_EQ(child<ButtonEdit>("cxAccount")->text(), sourceAccount());
    // The account, the kind and the budget are locked while a loaded document is shown; New is
    // what opens the account and the kind, as the next test checks.
    EXPECT_FALSE(child<ButtonEdit>("cxAccount")->isEnabled());
    EXPECT_FALSE(child<QGroupBox>("cxDk")->isEnabled());
    EXPECT_FALSE(child<ButtonEdit>("cxBudget")->isEnabled());
    EXPECT_EQ(child<QLabel>("cxSk")->text(), QStringLiteral("1-Загальний фонд"));
    EXPECT_EQ(child<ButtonEdit>("cxBudget")->text(), QStringLiteral("9900000000"));
    EXPECT_EQ(child<QSpinBox>("BaseNum")->value(), 3);
    EXPECT_EQ(child<QDateEdit>("cxDagl")->date(), documentDate);

    // The grid: running numbers, the codes of the state budget (no КФК),
    // sums with their footers.
    EXPECT_EQ(view()->model()->rowCount(), 2);
    // The model's count includes hidden columns: КФК is among the 19 although the view hides it
    // below.
    EXPECT_EQ(view()->model()->columnCount(), 19);
    // Rows count from 0 and the running number from 1, so row 1 shows "2".
    EXPECT_EQ(cell(1, "№ з/п"), QStringLiteral("2"));
    EXPECT_EQ(cell(1, "КЕКВ"), QStringLiteral("2210"));
    EXPECT_EQ(cell(0, "Сума на перерах."), QStringLiteral("0.00"));
    EXPECT_EQ(cell(0, "Код надходжень СФ"), QStringLiteral("0"));
    EXPECT_TRUE(view()->isColumnHidden(column("КФК")));
    EXPECT_FALSE(view()->isColumnHidden(column("КПК")));

    // The entry forms, the exchange file and the prints are there.
    for (const char* name : {"acInsert", "acSaveVdd", "acPrintDistr"})
        EXPECT_TRUE(child<QAction>(name)->isEnabled()) << name;
    EXPECT_EQ(child<QAction>("acSaveVdd")->toolTip(), QStringLiteral("Записати відмічені записи в файл VDD.dbf"));
    // The line save of the entry forms has its hint; nothing in the window offers it.
    EXPECT_EQ(child<QAction>("acSaveD")->statusTip(), QStringLiteral("Збереження строчки розподілу в базі даних"));
    EXPECT_TRUE(child<QAction>("acSaveD")->associatedObjects().isEmpty());
    const QList<QAction*> archive = child<QMenu>("pmArchive")->actions();
    // Stops the test here if the menu is empty, since the next line reads its first entry.
    ASSERT_EQ(archive.size(), 1);
    EXPECT_EQ(archive[0]->text(), QStringLiteral("№1 від 10.03.2025"));

    // Help, 600 by 677.
    bool helped = false;
    // The handler is set before the action is triggered, because a modal window keeps trigger()
    // from returning until it is closed, which the click on btnClose does. The checks inside would
    // be skipped unnoticed if no window came, hence the flag.
    testsupport::onNextModal([&](QWidget* w) {
        helped = true;
        EXPECT_EQ(w->objectName(), QStringLiteral("TfrmR_DistrHlp"));
        EXPECT_EQ(w->size(), QSize(600, 677));
        EXPECT_TRUE(w->findChild<QTextBrowser*>()->toPlainText().startsWith(QStringLiteral(
            "Діалогове вікно \"Розподіл виділених бюджетних асигнувань\" має наступні кнопки на панелі")));
        w->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
    });
    child<QAction>("acHelp")->trigger();
    EXPECT_TRUE(helped);
    EXPECT_TRUE(sink.texts().isEmpty());
}

// The steps share one window and build on each other: the line corrected first is later marked and
// unmarked, the second is deleted, and New then clears a table in that state. Moving a step
// changes what the later ones expect.
TEST_F(TfrmR_DistribTest, NewMarkDeleteAndACellCorrection)
{
    open();
    // A cell typed in: checked and stored at once.
    typeIntoCell(0, "КЕКВ", QStringLiteral("2240"));
    // A record's text opens with the dBase deletion flag, a space for a live record and * for a
    // deleted one, followed by the requested fields joined with "|". So " 2240" is a live record
    // whose KEKV is 2240.
    EXPECT_EQ(records(kVdd, {QStringLiteral("KEKV")}), QStringList({QStringLiteral(" 2240"), QStringLiteral(" 2210")}));
    // A refused one is shown and the cell keeps its value.
    typeIntoCell(1, "КЕКВ", QStringLiteral("0"));
    // takeTexts() also empties the sink, so the isEmpty() check at the end covers just the
    // messages that came later. The message counts lines from 1: row 1 is "Запис №2".
    EXPECT_EQ(sink.takeTexts(), QStringList(QStringLiteral("Запис №2\n\nВідсутній КЕКВ!")));
    EXPECT_EQ(cell(1, "КЕКВ"), QStringLiteral("2210"));

    // A double click marks a line, Ctrl+I gives the mark back.
    const QModelIndex first = view()->model()->index(0, column("КПОЛ"));
    // A double click is a click followed by the second press.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(first).center());
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(first).center());
    // KVKD holds the state of a line: 4 when marked, 0 when the mark is taken back and, further
    // down, 3 when deleted.
    EXPECT_EQ(lines().value(0, u"KVKD").toInt(), 4);
    // The mark is also visible to the user, as an icon in the first column.
    EXPECT_FALSE(view()->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    QTest::keyClick(view(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(lines().value(0, u"KVKD").toInt(), 0);

    // Deleting the second line after consent.
    goToCell(1, "КПОЛ");
    // The consent is laid down before the key press, because the question is asked and answered
    // while the key is being handled.
    sink.answers = {Answer::Yes};
    QTest::keyClick(view(), Qt::Key_Delete, Qt::ControlModifier);
    // Deleting does not remove the line from memory: row 1 is still there with state 3, and its
    // record stays in the file under the * flag.
    EXPECT_EQ(lines().value(1, u"KVKD").toInt(), 3);
    EXPECT_EQ(records(kVdd, {QStringLiteral("KVKD")}), QStringList({QStringLiteral(" 0"), QStringLiteral("*3")}));

    // A new document: №3 goes to the archive, the next number is 4, the
    // account and the kind open for input.
    const testsupport::Today today;
    child<QToolButton>("bNew")->click();
    EXPECT_EQ(child<QSpinBox>("BaseNum")->value(), 4);
    EXPECT_TRUE(today.is(child<QDateEdit>("cxDagl")->date()));
    EXPECT_TRUE(child<ButtonEdit>("cxAccount")->isEnabled());
    EXPECT_TRUE(child<QGroupBox>("cxDk")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), child<ButtonEdit>("cxAccount"));
    EXPECT_EQ(view()->model()->rowCount(), 0);
    EXPECT_EQ(child<QMenu>("pmArchive")->actions().size(), 2);
    // Deleted records are listed too, as the "*3" above shows, so an empty list means the table
    // was really emptied and its records not merely flagged.
    EXPECT_TRUE(records(kVdd, {QStringLiteral("NRGL")}).isEmpty());
    EXPECT_TRUE(sink.texts().isEmpty());
}

// A refused value stays in its cell's editor, behind the box that refused
// it: Esc then puts the cell back as it was, and only a second Esc closes
// the register.
TEST_F(TfrmR_DistribTest, EscAfterARefusedCellAbandonsTheCellNotTheRegister)
{
    open();
    QtMessageSink boxes;
    // A real message box is needed here, since it takes the focus away from the cell's editor, and
    // the behaviour under test is what happens after that. The fixture's sink would only record
    // the text.
    setMessageSink(&boxes);
    QString told;
    testsupport::onNextModal([&told](QWidget* box) {
        told = static_cast<QMessageBox*>(box)->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    typeIntoCell(1, "КЕКВ", QStringLiteral("0"));
    // The fixture's sink is put back before the local one goes out of scope, so that no pointer to
    // a destroyed object stays behind.
    setMessageSink(&sink);
    EXPECT_EQ(told, QStringLiteral("Запис №2\n\nВідсутній КЕКВ!"));
    // Back in the register once the box is gone, the editor has the focus.
    form->activateWindow();
    ASSERT_TRUE(testsupport::waitActive(form.get()));
    // The editor is the widget laid over the current cell. A null result here means that the
    // refusal closed it.
    auto* editor = qobject_cast<QLineEdit*>(view()->indexWidget(view()->currentIndex()));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(editor->text(), QStringLiteral("0"));

    // The first Esc goes to the editor: the old 2210 returns, the window stays and the focus moves
    // to the grid. The second Esc therefore reaches the window and closes it.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(cell(1, "КЕКВ"), QStringLiteral("2210"));
    EXPECT_EQ(QApplication::focusWidget(), view());
    QTest::keyClick(view(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(records(kVdd, {QStringLiteral("KEKV")}).value(1), QStringLiteral(" 2210"));
}

// A sum typed over the same sum is checked as any typed sum: "0.00" over
// 0.00 beside a sum on the other column is refused as "0.0" is; a cell
// opened and confirmed untouched is not checked.
TEST_F(TfrmR_DistribTest, ATypedSumIsCheckedEvenWhenTheCellShowsIt)
{
    open();
    ASSERT_EQ(cell(0, "Сума на перерах."), QStringLiteral("0.00"));
    const QString refusal =
        QStringLiteral("Запис №1\n\nОдночасно не можна вводити суми на фінансування та оплату рахунків!");
    // "0.00" equals the text already shown and "0.0" differs from it while meaning the same sum.
    // Both have to be refused, so the check cannot depend on the text having changed.
    for (const char* typed : {"0.00", "0.0"}) {
        typeIntoCell(0, "Сума на перерах.", QString::fromLatin1(typed));
        EXPECT_EQ(sink.takeTexts(), QStringList{refusal}) << typed;
    }
    goToCell(0, "Сума на перерах.");
    QTest::keyClick(view(), Qt::Key_F2);
    // After F2 the focus is in the cell's editor, so Return is sent there and confirms the cell
    // with nothing typed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();
    EXPECT_EQ(cell(0, "Сума на перерах."), QStringLiteral("0.00"));
}

TEST_F(TfrmR_DistribTest, ACellPickerStoresTheChosenDepartment)
{
    open();
    goToCell(0, "Код ГУОРУ");
    QTest::keyClick(view(), Qt::Key_F2);
    auto* editor = qobject_cast<ButtonEdit*>(view()->indexWidget(view()->currentIndex()));
    ASSERT_NE(editor, nullptr);
    testsupport::onNextModal([](QWidget* w) {
        auto* window = qobject_cast<TfrmDictionary*>(w);
        ASSERT_NE(window, nullptr);
        // The row found in the dictionary's table is used directly as the row of its view, so this
        // relies on both having the same order.
        const int kyiv = window->rows().find({QStringLiteral("UOR")}, {26});
        QTableView* departments = window->grid()->view();
        departments->setCurrentIndex(departments->model()->index(kyiv, 1));
        w->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
    });
    QTest::keyClick(editor, Qt::Key_F4);
    // The chosen code is only in the editor at this point; Return below confirms it, and the name
    // column is then filled in from the code.
    EXPECT_EQ(editor->text(), QStringLiteral("26"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(cell(0, "Назва ГУОРУ"), QStringLiteral("ГУ Орвенти у м. Києві"));
    // The expected names differ in their last letter: the grid shows a Cyrillic і, the record
    // holds a Latin i. Copying one text over the other would break the check.
    EXPECT_EQ(records(kVdd, {QStringLiteral("UOR"), QStringLiteral("NOB")}).value(0),
              QStringLiteral(" 26|ГУ Орвенти у м. Києвi"));
    EXPECT_TRUE(sink.texts().isEmpty());
}

TEST_F(TfrmR_DistribTest, AddingOpensTheFormOfTheLevelAndTheKind)
{
    // Kind 30 opens TfrmDistribT when riv is 1 or srk is 1. With other kinds riv decides: 1 gives
    // TfrmDistribR, while 2 and 3 give TfrmDistrib.
    const struct {
        const char* riv;
        const char* srk;
        int dk;
        const char* form;
    } cases[] = {
        {"2", "3", 0, "TfrmDistrib"},   {"3", "3", 7, "TfrmDistrib"},   {"1", "3", 0, "TfrmDistribR"},
        {"1", "3", 30, "TfrmDistribT"}, {"2", "1", 30, "TfrmDistribT"},
    };
    for (const auto& c : cases) {
        // The single line added next decides the kind of the document. It and the settings are in
        // place before open(), so the new window starts from them.
        emptyTable(kVdd);
        addLine(kVdd, {{QStringLiteral("DK"), c.dk}});
        WritableProgram().cxRiv = QString::fromLatin1(c.riv);
        WritableProgram().cxSrk = QString::fromLatin1(c.srk);
        open();
        QString opened;
        testsupport::onNextModal([&](QWidget* w) {
            // The class name is read from the object itself, so it names the form really opened;
            // it stays empty when none came.
            opened = QString::fromLatin1(w->metaObject()->className());
            EXPECT_TRUE(w->isModal());
            static_cast<QDialog*>(w)->reject();
        });
        child<QAction>("acInsert")->trigger();
        EXPECT_EQ(opened, QString::fromLatin1(c.form)) << c.riv << " " << c.dk;
    }
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('|').toStdString();
}

TEST_F(TfrmR_DistribTest, ALineSavedInTheFormShowsInTheGrid)
{
    open();
    bool saved = false;
    testsupport::onNextModal([&](QWidget* form) {
        // The values are set directly and the focus does not pass from field to field, so this
        // test is about the save and not about the checks made on leaving a field.
        const std::pair<const char*, QString> fields[] = {{"cxKekv", QStringLiteral("2610")},
                                                          {"cxVor", QStringLiteral("0")},
                                                          {"cxMfo", QString::fromLatin1(kExpenditureBank)},
                                                          {"cxNlsk", recipientAccount()},
                                                          {"cxKpol", QStringLiteral("104513")},
                                                          {"cxCode", recipientCode()},
                                                          {"cxPolut", QStringLiteral("Обласна клінічна лікарня")},
                                                          {"cxS", QStringLiteral("150.75")}};
        for (const auto& [name, text] : fields)
            testsupport::child<QLineEdit>(*form, name)->setText(text);
        testsupport::child<QPushButton>(*form, "bSave")->click();
        saved = sink.takeTexts() == QStringList{QStringLiteral("Запис внесено в базу розподілів !")};
        // The form stays open after a save, ready for another line. Without this click acInsert
        // would not return.
        testsupport::child<QPushButton>(*form, "bCancel")->click();
    });
    child<QAction>("acInsert")->trigger();
    EXPECT_TRUE(saved);
    ASSERT_EQ(view()->model()->rowCount(), 3);
    EXPECT_EQ(cell(2, "КПОЛ"), QStringLiteral("104513"));
    EXPECT_EQ(cell(2, "Сума на оплату рах."), QStringLiteral("150.75"));
    // The sum given as cxS ends up in S2, the payment column, and the new record is the last in
    // the file.
    EXPECT_EQ(records(kVdd, {"KPOL", "S2"}).last(), QStringLiteral(" 104513|150.75"));
}

TEST_F(TfrmR_DistribTest, AddingIsRefusedWhereNoFormServes)
{
    // A transfer document of a spending unit that is no main fund manager.
    emptyTable(kVdd);
    // The same kind 30 opens a form in the test above, where riv or srk is 1. With the fixture's
    // own settings it is refused with a message.
    addLine(kVdd, {{QStringLiteral("DK"), 30}});
    open();
    child<QAction>("acInsert")->trigger();
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("меню доступне лише\nдля голових розпорядників"));
    EXPECT_EQ(sink.shown[0].caption, QStringLiteral("УВАГА!!!"));
}

TEST_F(TfrmR_DistribTest, WritingTheMarkedLinesAsksWhereTheFileGoes)
{
    open();
    lines().setValue(1, lines().fieldIndex(u"KVKD"), 4);
    testsupport::TempFolder media;
    bool asked = false;
    windowdriving::onNextFileDialog(QStringLiteral("Зберегти документи в файлі DBF "), asked, [&](QFileDialog& dialog) {
        dialog.selectFile(media.file(QStringLiteral("vdd_104512.dbf")));
        // QFileDialog declares accept() protected, so it is called through the QDialog base, where
        // it is public.
        static_cast<QDialog&>(dialog).accept();
    });
    QTest::keyClick(view(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(asked);
    // The file does not land exactly where it was chosen: a folder named after the source account
    // is put between, giving media/account/vdd_104512.dbf.
    const QString path = media.path() + QLatin1Char('/') + sourceAccount() + QStringLiteral("/vdd_104512.dbf");
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Файл розподілу асигнувань %1 зформовано!").arg(path)});
    EXPECT_TRUE(QFile::exists(path));
    // Writing the file takes the mark back, so the line's state goes from 4 to 0.
    EXPECT_EQ(lines().value(1, u"KVKD").toInt(), 0);
}

TEST_F(TfrmR_DistribTest, PrintAsksForAFileAndShowsThePrintOfTheBudget)
{
    printtest::CapturingPresenter presenter;
    open();
    bool asked = false;
    windowdriving::onNextFileDialog(QStringLiteral("Документи в файлі DBF"), asked, [&](QFileDialog& dialog) {
        // The path typed into the name field, as the user types it.
        testsupport::child<QLineEdit>(dialog, "fileNameEdit")->setText(demo.file(kVdd));
        static_cast<QDialog&>(dialog).accept();
    });
    QTest::keyClick(view(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(asked);
    ASSERT_EQ(presenter.documents.size(), 1u) << sink.texts().join(u'|').toStdString();
    // The state budget's distribution, not a transfer: the state print.
    QStringList texts;
    // The texts of the pages are gathered first, so the check does not depend on the page that
    // carries the heading. contains() on a list compares whole entries, not parts of them.
    for (int page = 0; page < presenter.documents[0].pageCount(); ++page)
        texts << presenter.documents[0].pageTexts(page);
    EXPECT_TRUE(texts.contains(QStringLiteral("ВІДКРИТИХ АСИГНУВАНЬ"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();
}

TEST_F(TfrmR_DistribTest, TextEditorsTakeNoMoreThanTheirColumn)
{
    open();
    struct Case {
        const char* caption;
        int length;
    };
    const Case cases[] = {{"Примітка", 200},
                          {"Назва банку", 38},
                          {"Назва організації одержувача", 38},
                          {"Код за ЕДРПОУ", 14},
                          {"№ рахунку", 29}};
    for (const Case& c : cases) {
        goToCell(0, c.caption);
        QTest::keyClick(view(), Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(view()->indexWidget(view()->currentIndex()));
        ASSERT_NE(editor, nullptr) << c.caption;
        // The limit is looked for as the editor's validator. A limit set through
        // QLineEdit::setMaxLength would not be found here.
        const auto* limit = qobject_cast<const TypingLimit*>(editor->validator());
        ASSERT_NE(limit, nullptr) << c.caption;
        EXPECT_EQ(limit->maxLength(), c.length) << c.caption;
        // Esc abandons the editor, so nothing is stored and the next cell opens its own.
        QTest::keyClick(editor, Qt::Key_Escape);
    }
}

TEST_F(TfrmR_DistribTest, TheNumberFieldRefusesZeroAndArchivedNumbers)
{
    open();
    auto* number = child<QSpinBox>("BaseNum");
    // 0 is no document number and 1 is taken by the archive. Both times the field falls back to 3,
    // the number of the loaded document, with one message.
    for (int refused : {0, 1}) {
        number->setFocus();
        number->setValue(refused);
        QTest::keyClick(number, Qt::Key_Return);  // Enter moves on, and the number is left
        EXPECT_EQ(number->value(), 3) << refused;
        // Pending events are run first, so that a focus change left to the event loop has happened
        // before the focus is checked.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), number);
        EXPECT_EQ(sink.takeTexts().size(), 1);
    }
    number->setValue(8);
    // Moving the focus leaves the field, which renumbers the document: both of its lines carry 8
    // in the file.
    child<QDateEdit>("cxDagl")->setFocus();
    EXPECT_EQ(records(kVdd, {QStringLiteral("NRGL")}), QStringList({QStringLiteral(" 8"), QStringLiteral(" 8")}));
    EXPECT_TRUE(sink.texts().isEmpty());
}

// The load (F9), New (its button and Ctrl+N) and a document from the
// archive's list, started while the number or the date is being typed,
// first take the field as leaving it does: the document is renumbered or
// redated, and archived, under what the field shows; a number the field
// refuses starts nothing.
TEST_F(TfrmR_DistribTest, ACommandTakesTheNumberOrDateBeingTypedFirst)
{
    using Start = std::function<void(TfrmR_Distrib&, QWidget * field)>;
    const Start f9 = [](TfrmR_Distrib&, QWidget* field) { QTest::keyClick(field, Qt::Key_F9); };
    // By default a QToolButton does not take the focus on a mouse click, so the field being typed
    // in is not left by the click itself; the command has to take its value.
    const Start newButton = [](TfrmR_Distrib& w, QWidget*) {
        QTest::mouseClick(testsupport::child<QToolButton>(w, "bNew"), Qt::LeftButton);
    };
    const Start ctrlN = [](TfrmR_Distrib&, QWidget* field) { QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier); };
    const Start archived = [](TfrmR_Distrib& w, QWidget*) {
        testsupport::child<QMenu>(w, "pmArchive")->actions().at(0)->trigger();
    };
    const QString archivedNumber = QStringLiteral("Розподіл за № 1 існує в архівній базі розподілів! Введіть інший "
                                                  "номер розподілу.");
    struct Case {
        const char* road;
        Start start;
        // Typed into the number field; 0: the date 01.04.2025 is typed
        // instead, -1: "31" over the day of 18.02.2025, which shows
        // 03.1.2025 while the month's second digit may follow.
        int number;
        QStringList current;
        QStringList archive;
        QStringList told;
    };
    // A number changed archives the document under its old number first.
    const QString first = QStringLiteral(" 1|2025-03-10");
    const QString third = QStringLiteral(" 3|2025-03-10");
    const QString eighth = QStringLiteral(" 8|2025-03-10");
    // For New with 8, the two lines of №3 are archived when the number changes, then the two
    // renumbered 8 when New starts, which gives five archive records and an empty current table. A
    // changed date archives nothing by itself: F9 leaves just №1 there, while Ctrl+N adds the two
    // lines under their new date.
    const Case cases[] = {
        {"F9", f9, 8, {eighth, eighth}, {first, third, third}, {}},
        {"F9", f9, 0, {" 3|2025-04-01", " 3|2025-04-01"}, {first}, {}},
        {"F9", f9, -1, {" 3|2025-01-03", " 3|2025-01-03"}, {first}, {}},
        {"F9", f9, 1, {third, third}, {first, third, third}, {archivedNumber}},
        {"Новий", newButton, 8, {}, {first, third, third, eighth, eighth}, {}},
        {"Ctrl+N", ctrlN, 8, {}, {first, third, third, eighth, eighth}, {}},
        {"Ctrl+N", ctrlN, 0, {}, {first, " 3|2025-04-01", " 3|2025-04-01"}, {}},
        {"the archive", archived, 8, {first}, {first, third, third, eighth, eighth}, {}},
    };
    const QDate typedDate(2025, 4, 1);
    const QByteArray archiveAsMade = testsupport::readFile(demo.file(QStringLiteral("VddArh.dbf")));
    const QByteArray currentAsMade = testsupport::readFile(demo.file(kVdd));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.road) + ' ' + std::to_string(c.number));
        // Both tables are put back before open(), as the window loads them when it is made and the
        // previous case has changed them.
        testsupport::writeFile(demo.file(QStringLiteral("VddArh.dbf")), archiveAsMade);
        testsupport::writeFile(demo.file(kVdd), currentAsMade);
        open();
        QWidget* field = nullptr;
        if (c.number > 0) {
            auto* number = child<QSpinBox>("BaseNum");
            number->setFocus();
            number->setValue(c.number);
            field = number;
        } else {
            auto* date = child<QDateEdit>("cxDagl");
            date->setFocus();
            if (c.number == 0) {
                date->setDate(typedDate);
            } else {
                date->setDate(QDate(2025, 2, 18));
                // Selecting the day makes the typed digits replace it. February has no 31st, so 3
                // becomes the day and 1 goes on to the month; once the field is taken, the stored
                // date is 2025-01-03.
                date->setSelectedSection(QDateTimeEdit::DaySection);
                QTest::keyClicks(date, QStringLiteral("31"));
            }
            field = date;
        }
        c.start(*form, field);
        // Nothing moves the focus between the typing and this check, so the value can have reached
        // the file through the command alone.
        EXPECT_EQ(records(kVdd, {QStringLiteral("NRGL"), QStringLiteral("DAGL")}), c.current);
        EXPECT_EQ(records(QStringLiteral("VddArh.dbf"), {QStringLiteral("NRGL"), QStringLiteral("DAGL")}), c.archive);
        EXPECT_EQ(sink.takeTexts(), c.told);
        form.reset();
    }
}

TEST_F(TfrmR_DistribTest, OnAnUnreadableDistributionTheButtonsChangeNothing)
{
    // The header counts records the file does not hold.
    QByteArray damaged = testsupport::readFile(demo.file(kVdd));
    // Bytes 4 to 7 of a dBase header hold the number of records, lowest byte first. Setting the
    // lowest to 13 claims far more than the two records present.
    damaged[4] = char(13);
    testsupport::writeFile(demo.file(kVdd), damaged);
    open();
    QStringList shown = sink.takeTexts();
    EXPECT_EQ(shown,
              QStringList(QStringLiteral("Неможливо загрузити файл \nпомилкова структура\nФайл ") + demo.file(kVdd)
                          + QStringLiteral(" пошкоджено: кількість записів 13 більша, ніж уміщує файл")));
    EXPECT_EQ(view()->model()->rowCount(), 0);
    EXPECT_EQ(child<QSpinBox>("BaseNum")->value(), 0);

    child<QToolButton>("bNew")->click();
    const QList<QAction*> archive = child<QMenu>("pmArchive")->actions();
    ASSERT_EQ(archive.size(), 1);
    archive[0]->trigger();
    // One message from New and one from the archived document: each command reports and stops.
    EXPECT_EQ(sink.takeTexts().size(), 2);
    EXPECT_FALSE(child<ButtonEdit>("cxAccount")->isEnabled());
    EXPECT_EQ(child<QSpinBox>("BaseNum")->value(), 0);
    // The file is compared byte for byte, so even a rewrite that kept its records would be
    // noticed.
    EXPECT_EQ(testsupport::readFile(demo.file(kVdd)), damaged);
}

TEST_F(TfrmR_DistribTest, TheMainWindowOpensTheRegisterOnlyWithTheOwnRegion)
{
    ASSERT_NE(mainEntry(MainCommand::DistributionRegister), nullptr);
    bool seen = false;
    testsupport::onNextModal([&](QWidget* w) {
        // The global pointer has to name the window while it is open; after
        // ShowDistributionRegister() returns it is null again.
        seen = frmR_Distrib == w && w->isModal();
        static_cast<QDialog*>(w)->reject();
    });
    ShowDistributionRegister();
    EXPECT_TRUE(seen);
    EXPECT_EQ(frmR_Distrib, nullptr);
    EXPECT_TRUE(dm().dxMemAccD.isEmpty());  // the copies are closed with the window

    // A region that is the "not defined" placeholder or only blanks counts as not set: a message
    // comes and no window opens. The placeholder is Cyrillic, hence fromUtf8 below.
    for (const char* region : {"<невизначено>", "  "}) {
        WritableProgram().cxObl = QString::fromUtf8(region);
        ShowDistributionRegister();
        EXPECT_EQ(sink.takeTexts(), QStringList(QStringLiteral("В налаштуванні не задано код УОР !")));
    }
}

}  // namespace
