// The annual and monthly row forms driven offscreen as a user drives them
// (typing, leaving fields, F4, "Очистити", "Закрити"), saving through the
// estimates register, with the year table read back; and the register's
// add and change commands that open them.
#include "EstimateRowFixture.h"

#include "support/WidgetSupport.h"

#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "core/ui/SumEdit.h"
#include "datamodule/Tdm.h"
#include "demodb/DemoDatabase.h"
#include "estimates/ui/EstimateRowForms.h"
#include "estimates/ui/TfrmR_Kosht.h"

#include <QAction>
#include <QFile>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using testsupport::child;

// Runs `action` on the modal window as soon as it is shown.
void whenShown(std::function<void(QWidget*)> action)
{
    QTimer::singleShot(0, [action] { action(QApplication::activeModalWidget()); });
}

class EstimateRowWindows : public EstimateRowTest {
protected:
    EstimateRowWindows() { testsupport::app(); }

    // Moves the focus as the user does, so that the field left is checked.
    static bool focusable(QWidget& window)
    {
        window.activateWindow();
        QApplication::processEvents();
        return window.isActiveWindow();
    }

    static void type(QWidget& window, const char* name, const QString& text)
    {
        auto* edit = child<QLineEdit>(window, name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static QString text(QWidget& window, const char* name) { return child<QLineEdit>(window, name)->text(); }
};

TEST_F(EstimateRowWindows, TheAnnualFormStoresWhatF4FindsAndClearsForTheNextRow)
{
    const EstimateRegister::RowOpening opening = estimates.prepareAnnualRow();
    ASSERT_TRUE(opening);
    bool shown = false;
    whenShown([&](QWidget* w) {
        QWidget& form = *w;
        ASSERT_TRUE(focusable(form));
        shown = true;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Річний кошторис асигнувань"));
        auto* save = child<QAction>(form, "acSave");
        EXPECT_EQ(save->statusTip(), QStringLiteral("Збереження строчки кошторису в базі даних"));
        EXPECT_EQ(save->shortcut(), QKeySequence(Qt::Key_F4));
        EXPECT_EQ(text(form, "cxSk"), QStringLiteral("10"));
        EXPECT_EQ(text(form, "cxBudget"), QStringLiteral("9900000000"));
        EXPECT_EQ(text(form, "cxkvk"), QStringLiteral("230"));
        EXPECT_EQ(text(form, "cxUor"), QStringLiteral("10"));
        EXPECT_FALSE(child<QToolButton>(form, "SpeedButton1")->isVisible());  // a summary estimate
        EXPECT_FALSE(child<QWidget>(form, "cxKfk")->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(form, "cxKpk"));
        EXPECT_EQ(text(form, "cxCurrencyEdit10"), QStringLiteral("1 608 501"));

        // A code not in the dictionary keeps the focus in its field.
        type(form, "cxKpk", QStringLiteral("9999999"));
        type(form, "cxKpol", QString());
        EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Введений КПК відсутній в довіднику!")});
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(form, "cxKpk"));

        type(form, "cxKpk", QStringLiteral("2301040"));
        type(form, "cxKpol", QStringLiteral("104 512"));
        type(form, "cxKekv", QStringLiteral("2250"));
        EXPECT_EQ(text(form, "cxKpol"), QStringLiteral("104512"));
        EXPECT_EQ(text(form, "cxSrk"), QStringLiteral("3"));
        type(form, "cxSUTVG", QStringLiteral("1000"));
        EXPECT_EQ(text(form, "Panel4"), QStringLiteral("Видатки на відрядження"));
        EXPECT_EQ(text(form, "cxCurrencyEdit10"), QStringLiteral("1 609 501"));
        EXPECT_EQ(text(form, "cxCurrencyEdit14"), QStringLiteral("1 513 501"));
        type(form, "cxS201", QStringLiteral("50"));
        type(form, "cxS101", QStringLiteral("100"));
        EXPECT_EQ(text(form, "cxSUTVD"), QStringLiteral("50"));
        type(form, "cxS102", QStringLiteral("200"));
        EXPECT_EQ(text(form, "cxSUTVSG"), QStringLiteral("0"));  // the other receipts were never left
        QTest::keyClick(child<QWidget>(form, "cxS102"), Qt::Key_F4);
        EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Запис внесено в базу кошторисів !")});
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(text(form, "cxKekv"), QString());
        EXPECT_EQ(text(form, "cxKpk"), QStringLiteral("2301040"));
        EXPECT_EQ(text(form, "cxS102"), QStringLiteral("0"));
        EXPECT_EQ(text(form, "cxCurrencyEdit10"), QStringLiteral("1 609 501"));
        EXPECT_EQ(text(form, "cxCurrencyEdit15"), QStringLiteral("12 350"));
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(form, "cxKpk"));

        // "Очистити" and "Закрити" store nothing.
        type(form, "cxKekv", QStringLiteral("2111"));
        type(form, "cxSUTVG", QStringLiteral("5"));
        child<QPushButton>(form, "bCut")->click();
        EXPECT_EQ(text(form, "cxKekv"), QString());
        EXPECT_EQ(text(form, "cxSUTVG"), QStringLiteral("0"));
        child<QPushButton>(form, "bCancel")->click();
    });
    OpenEstimateRowForm(estimates, rows(), opening.editMode);
    EXPECT_TRUE(shown);
    EXPECT_EQ(stored({"KPOL", "KEKV", "SK", "SUTVG", "SUTVSG", "SUTVS", "SUTVD", "SUTVR"}, "WHERE KEKV = 2250"),
              QStringList{"KPOL=104512|KEKV=2250|SK=10|SUTVG=1000.00|SUTVSG=350.00|SUTVS=300.00|SUTVD=50.00|"
                          "SUTVR=0.00"});
    EXPECT_TRUE(sink.texts().isEmpty());
}

TEST_F(EstimateRowWindows, AStoredRowWithKopecksKeepsThemUnderWholeHryvnias)
{
    estimates.prepareChange();
    rowOf(104512, 2210, 10);  // 48 500.50
    whenShown([&](QWidget* w) {
        QWidget& form = *w;
        ASSERT_TRUE(focusable(form));
        EXPECT_EQ(text(form, "cxSUTVG"), QStringLiteral("48 501"));
        type(form, "cxS102", QStringLiteral("7"));
        child<QPushButton>(form, "bSave")->click();
        EXPECT_FALSE(form.isVisible());  // a changed row closes the form
    });
    OpenEstimateRowForm(estimates, rows(), EditMode::Change);
    EXPECT_EQ(stored({"SUTVG", "S101", "S102", "SUTVS", "SUTVSG"}, "WHERE KPOL = 104512 AND KEKV = 2210"),
              QStringList{"SUTVG=48500.50|S101=12000.00|S102=7.00|SUTVS=12007.00|SUTVSG=12007.00"});
}

TEST_F(EstimateRowWindows, AFunctionalBudgetAndKopecksChangeTheForms)
{
    chooseFunctionalBudget();
    WritableProgram().SumK = QStringLiteral("коп.");
    ASSERT_TRUE(estimates.prepareAnnualRow());
    whenShown([&](QWidget* w) {
        QWidget& form = *w;
        ASSERT_TRUE(focusable(form));
        EXPECT_TRUE(child<QWidget>(form, "cxKfk")->isVisible());
        EXPECT_FALSE(child<QWidget>(form, "cxKpk")->isVisible());
        EXPECT_EQ(child<QLabel>(form, "lblZfKpk")->text(), QStringLiteral("ЗФ по КФК"));
        EXPECT_EQ(child<QLabel>(form, "lblSfKpk")->text(), QStringLiteral("СФ по КФК"));
        EXPECT_EQ(text(form, "cxSUTVG"), QStringLiteral("0.00"));
        EXPECT_EQ(text(form, "cxCurrencyEdit10"), QStringLiteral("0.00"));
        child<QPushButton>(form, "bCancel")->click();
    });
    OpenEstimateRowForm(estimates, rows(), EditMode::Add);

    ASSERT_TRUE(estimates.prepareMonthlyRow());
    whenShown([&](QWidget* w) {
        QWidget& form = *w;
        ASSERT_TRUE(focusable(form));
        EXPECT_TRUE(child<QWidget>(form, "cxKfk")->isVisible());
        EXPECT_EQ(child<QLabel>(form, "lblByKpk")->text(), QStringLiteral("по КФК"));
        EXPECT_EQ(text(form, "cxSUTV1"), QStringLiteral("0.00"));
        type(form, "cxKfk", QStringLiteral("80101"));
        type(form, "cxKpol", QStringLiteral("31208"));
        type(form, "cxKekv", QStringLiteral("2110"));
        type(form, "cxSUTV3", QStringLiteral("12.34"));
        QTest::keyClick(child<QWidget>(form, "cxSUTV3"), Qt::Key_F4);
        child<QPushButton>(form, "bCancel")->click();
    });
    OpenPlanRowForm(estimates, rows(), EditMode::Add);
    EXPECT_EQ(stored({"BUDGET", "KVK", "KPOL", "KPK", "KFK", "KEKV", "SK", "SUTVR", "SUTV3"}, "WHERE KPOL = 31208"),
              QStringList{"BUDGET=1052100000|KVK=1|KPOL=31208|KPK=0|KFK=80101|KEKV=2110|SK=11|SUTVR=12.34|"
                          "SUTV3=12.34"});
}

TEST_F(EstimateRowWindows, TheOtherReceiptsDialogRaisesTheRowsOtherReceiptsToItsLargestItem)
{
    WritableProgram().Vrosp = QStringLiteral("інд.");
    chooseKind("1 - асигнування");  // makes Zvdbf_25.dbf
    addOtherReceipt({{"KEKV", 2250}, {"KFD", 25010100}, {"SUTVF", 700.0}});
    addOtherReceipt({{"KEKV", 2250}, {"KFD", 25010200}, {"SUTVF", 300.0}});
    ASSERT_TRUE(estimates.prepareAnnualRow());
    QStringList dialogTexts;
    whenShown([&](QWidget* w) {
        QWidget& form = *w;
        ASSERT_TRUE(focusable(form));
        auto* button = child<QToolButton>(form, "SpeedButton1");
        ASSERT_TRUE(button->isVisible());
        EXPECT_EQ(button->toolTip(), QStringLiteral("Інші надходження ( інші доходи, фінансування )"));
        // Without the codes the dialog does not open: the programme code
        // the form opens in is left first, and refused.
        button->click();
        EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Відсутній КПК!")});

        type(form, "cxKpk", QStringLiteral("2301040"));
        type(form, "cxKpol", QStringLiteral("104512"));
        type(form, "cxKekv", QStringLiteral("2250"));
        type(form, "cxSUTVI", QStringLiteral("500"));
        whenShown([&](QWidget* dialog) {
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->objectName(), QStringLiteral("TfrmSutvf"));
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Інші надходження ( доходи, фінансування )"));
            child<QPushButton>(*dialog, "BitBtn2")->click();
            dialogTexts = sink.takeTexts();
        });
        button->click();
        EXPECT_EQ(text(form, "cxSUTVI"), QStringLiteral("700"));
        EXPECT_EQ(text(form, "cxSUTVSG"), QStringLiteral("700"));
        ASSERT_TRUE(focusable(form));
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(form, "cxSUTVI"));
        QTest::keyClick(child<QWidget>(form, "cxSUTVI"), Qt::Key_F4);
        EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Запис внесено в базу кошторисів !")});
        child<QPushButton>(form, "bCancel")->click();
    });
    OpenEstimateRowForm(estimates, rows(), EditMode::Add);
    EXPECT_EQ(dialogTexts, QStringList{QStringLiteral("УВАГА!!! Сума інші надходження менша за 700")});
    EXPECT_EQ(stored({"KEKV", "SUTVI", "SUTVSG"}, "WHERE KEKV = 2250"),
              QStringList{"KEKV=2250|SUTVI=700.00|SUTVSG=700.00"});
    // The names of the codes are read from copies beside the year tables.
    EXPECT_TRUE(QFile::exists(demo.file(QStringLiteral("kldoh.Dbf"))));
}

// The other receipts' button takes no focus: the code being typed is left
// first, as Tab leaves it, and a code the field refuses opens no dialog, so
// no receipt is itemised under it.
TEST_F(EstimateRowWindows, TheOtherReceiptsButtonLeavesTheCodeBeingTypedFirst)
{
    WritableProgram().Vrosp = QStringLiteral("інд.");
    chooseKind("1 - асигнування");  // makes Zvdbf_25.dbf
    struct Case {
        const char* kekv;
        QStringList told;
        bool opens;
    };
    const Case cases[] = {
        {"2250", {}, true},
        {"2251", {QStringLiteral("Введений КЕКВ відсутній в довіднику!")}, false},
        {"", {QStringLiteral("Відсутній КЕКВ!")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kekv);
        ASSERT_TRUE(estimates.prepareAnnualRow());
        bool opened = false;
        whenShown([&](QWidget* w) {
            QWidget& form = *w;
            ASSERT_TRUE(focusable(form));
            type(form, "cxKpk", QStringLiteral("2301040"));
            type(form, "cxKpol", QStringLiteral("104512"));
            type(form, "cxKekv", QLatin1String(c.kekv));
            sink.takeTexts();
            whenShown([&](QWidget* dialog) {
                opened = dialog && dialog != &form;
                if (opened)
                    child<QPushButton>(*dialog, "BitBtn2")->click();
            });
            QTest::mouseClick(child<QToolButton>(form, "SpeedButton1"), Qt::LeftButton);
            // Where nothing opened, the look above runs now.
            QCoreApplication::processEvents();
            EXPECT_EQ(sink.takeTexts(), c.told);
            if (!c.opens)
                EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(form, "cxKekv"));
            child<QPushButton>(form, "bCancel")->click();
        });
        OpenEstimateRowForm(estimates, rows(), EditMode::Add);
        EXPECT_EQ(opened, c.opens);
    }
}

TEST_F(EstimateRowWindows, TheMonthlyFormTakesTheFundAndTheMonths)
{
    addLendingCode(4112, QStringLiteral("Надання внутрішніх кредитів"));
    chooseKind("2 - надання кредитів");
    ASSERT_TRUE(estimates.prepareMonthlyRow());
    whenShown([&](QWidget* w) {
        QWidget& form = *w;
        ASSERT_TRUE(focusable(form));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Помісячний план надання кредитів"));
        EXPECT_EQ(text(form, "cxSk"), QStringLiteral("22"));
        child<QRadioButton>(form, "rbSpecial")->click();
        EXPECT_EQ(text(form, "cxSk"), QStringLiteral("23"));
        EXPECT_EQ(text(form, "cxCurrencyEdit11"), QStringLiteral("0"));
        type(form, "cxKpk", QStringLiteral("2301040"));
        type(form, "cxKpol", QStringLiteral("104512"));
        type(form, "cxKekv", QStringLiteral("4112"));
        type(form, "cxSUTV1", QStringLiteral("1000"));
        type(form, "cxSUTV7", QStringLiteral("250"));
        EXPECT_EQ(text(form, "cxSUTVR"), QStringLiteral("1 000"));  // July not yet left
        child<QPushButton>(form, "bSave")->click();
        EXPECT_EQ(text(form, "cxSUTVR"), QStringLiteral("0"));
        EXPECT_EQ(text(form, "cxCurrencyEdit15"), QStringLiteral("1 250"));
        child<QPushButton>(form, "bCancel")->click();
    });
    OpenPlanRowForm(estimates, rows(), EditMode::Add);
    EXPECT_EQ(stored({"SK", "KEKV", "SUTVG", "SUTVR", "SUTV1", "SUTV7"}, {}, QStringLiteral("Zkdb_25.dbf")),
              QStringList{"SK=23|KEKV=4112|SUTVG=0.00|SUTVR=1250.00|SUTV1=1000.00|SUTV7=250.00"});
}

TEST_F(EstimateRowWindows, TheRegistersCommandsOpenTheFormOfTheRow)
{
    // The register works on the day the demo's year tables were written
    // for: the clock may turn to another year during the test.
    const QDate day = QDate::currentDate();
    writeDemoEstimates(demo.path(), day);
    TfrmR_Kosht window;
    window.estimates().setToday(day);
    window.show();
    if (!focusable(window))
        GTEST_SKIP() << "the platform gives the window no focus";
    child<QAction>(window, "acExec")->trigger();
    for (const char* name : {"acInsertItem", "acInsertItem1", "acUpdateItem"})
        EXPECT_TRUE(child<QAction>(window, name)->isEnabled()) << name;

    QStringList titles;
    const auto takeTitle = [&](QWidget* w) {
        titles << w->windowTitle();
        child<QPushButton>(*w, "bCancel")->click();
    };
    whenShown(takeTitle);
    child<QAction>(window, "acInsertItem")->trigger();
    whenShown(takeTitle);
    child<QAction>(window, "acInsertItem1")->trigger();
    // The current row decides the form of a change: an annual row, a monthly one.
    for (int sk : {10, 11}) {
        window.estimates().dxMemZvdb_gg.setCurrentRow(window.estimates().dxMemZvdb_gg.find({QStringLiteral("SK")},
                                                                                           {sk}));
        whenShown(takeTitle);
        child<QAction>(window, "acUpdateItem")->trigger();
    }
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Річний кошторис асигнувань"), QStringLiteral("Помісячний план асигнувань"),
                           QStringLiteral("Річний кошторис асигнувань"),
                           QStringLiteral("Помісячний план асигнувань")}));
    window.close();
}

}  // namespace
