// The three entry forms driven offscreen as a user drives them: fields typed
// and left with Tab, codes picked in their dictionaries, F4 or "Зберегти",
// and the line read back from Vdd.dbf.
#include "DistributionFixture.h"
#include "WindowDriving.h"
#include "support/WidgetSupport.h"

#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "core/ui/ButtonEdit.h"
#include "core/ui/MemGrid.h"
#include "datamodule/Tdm.h"
#include "demodb/DemoReferenceSet.h"
#include "distribution/DistributionRegister.h"
#include "distribution/ui/TfrmDistrib.h"
#include "distribution/ui/TfrmDistribR.h"
#include "distribution/ui/TfrmDistribT.h"
#include "reference/ui/TfrmDictionary.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

using testsupport::child;
using namespace windowdriving;

// Runs the entry forms against a register opened on Vdd.dbf and checks them from three sides: the
// text in their fields, the messages caught by the sink, and the records left in the table. The
// form and the test work on one register and one line buffer, and a second form in the same test
// gets the same pair. Order matters in the set-up: settings such as cxRiv come before the form is
// built, and lines are added before the register is opened.
const QString kVdd = QStringLiteral("Vdd.dbf");

class DistribEntryFormsTest : public DistributionTest {
protected:
    // Qt needs its application object before the first widget is built, so it is asked for here,
    // ahead of any test body.
    DistribEntryFormsTest() { testsupport::app(); }

    // The register's document opened on Vdd.dbf, and a form of it shown.
    template <typename Form>
    std::unique_ptr<Form> show()
    {
        // The lines are read at this point, so a test calls addLine() before show(); one added
        // later would be missing from the buffer.
        document.open(QDate::currentDate());
        // Drops whatever the opening reported, so that a test's first takeTexts() holds only what
        // the form itself said.
        sink.shown.clear();
        auto form = std::make_unique<Form>(document, lines);
        form->prepare();
        form->show();
        // A widget takes keyboard focus only in an active window, and the focus checks and key
        // presses that follow depend on it.
        activate(*form);
        return form;
    }

    // The record starts with its deletion mark, a space for a live one, and then the fields joined
    // by "|"; hence the leading space in the expected strings. With an empty table the index is -1
    // and value() gives an empty string.
    QString lastLine(const QStringList& fields)
    {
        return records(kVdd, fields).value(records(kVdd, fields).size() - 1);
    }

    // Has to stay ahead of `lines`, which is a reference into it: members are built in the order
    // they are declared.
    DistributionRegister document{sources};
    MemTable& lines = document.dxMemR_DR;
};

// Follows one line from the filled-in defaults to the stored record, then a second one that is
// refused. takeTexts() empties the sink each time, so each expected list holds only the messages
// since the last call.
TEST_F(DistribEntryFormsTest, SpendingUnits)
{
    addLine(kVdd);
    const auto window = show<TfrmDistrib>();
    QWidget& form = *window;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Введення розподілу"));
    EXPECT_EQ(textOf(form, "cxNrgl"), QStringLiteral("3"));
    EXPECT_EQ(textOf(form, "cxAccount"), sourceAccount());
    EXPECT_EQ(textOf(form, "cxKpk"), QStringLiteral("2301070"));
    EXPECT_FALSE(child<QLineEdit>(form, "cxKpk")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(form, "cxKfk")->isVisible());
    EXPECT_EQ(textOf(form, "cxUor"), QStringLiteral("10"));
    EXPECT_EQ(textOf(form, "cxMfo"), QString::fromLatin1(kRevenueBank));
    EXPECT_TRUE(child<QRadioButton>(form, "rbBills")->isChecked());
    // focused() gives null unless the named field has the focus, so this proves that the form
    // opens on its first field to fill.
    EXPECT_NE(focused(form, "cxKekv"), nullptr);

    typeInto(form, "cxKekv", QStringLiteral("2610"));
    EXPECT_EQ(textOf(form, "Panel4"), QStringLiteral("Субсидії та поточні трансферти підприємствам"));
    // A refused district is reported and keeps the focus.
    typeInto(form, "cxVor", QStringLiteral("7"));
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Код УОР відсутній в довіднику!")});
    EXPECT_NE(focused(form, "cxVor"), nullptr);
    typeInto(form, "cxVor", QStringLiteral("0"));
    typeInto(form, "cxMfo", QString::fromLatin1(kExpenditureBank));
    EXPECT_EQ(textOf(form, "bpMFO"), expenditureBankName());
    // The account picked among the recipients gives the recipient.
    pick(form, "cxNlsk", "Account", recipientAccount());
    // The account just picked is typed again because this helper also leaves the field, and the
    // recipient's code and number are looked at only after that.
    typeInto(form, "cxNlsk", recipientAccount());
    EXPECT_EQ(textOf(form, "cxKpol"), QStringLiteral("104513"));
    EXPECT_EQ(textOf(form, "cxCode"), recipientCode());
    typeInto(form, "cxS", QStringLiteral("150.75"));
    typeInto(form, "cxNaz", QStringLiteral("Оплата рахунків"));
    activate(form);
    QTest::keyClick(&form, Qt::Key_F4);
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Запис внесено в базу розподілів !")});
    // With bills chosen the sum goes to S2 and S1 stays 0. The Ukrainian "і" typed in the purpose
    // comes back as a Latin "i", so the expected text is deliberately not the typed one.
    EXPECT_EQ(lastLine({"KPOL", "MFO", "S1", "S2", "NAZ"}),
              QStringLiteral(" 104513|614053|0.0|150.75|Оплата рахункiв"));
    // Cleared for the next recipient of the department.
    EXPECT_TRUE(textOf(form, "cxPolut").isEmpty());
    EXPECT_EQ(textOf(form, "cxKekv"), QStringLiteral("2610"));
    EXPECT_NE(focused(form, "cxVor"), nullptr);

    // F4 in a field that is refused saves nothing; Esc closes the form.
    typeInto(form, "cxVor", QStringLiteral("1"));
    activate(form);
    child<QLineEdit>(form, "cxMfo")->setFocus();
    // The digit is typed without leaving the field, so the bank is still unchecked when F4 comes
    // and the save itself has to refuse it.
    QTest::keyClicks(child<QLineEdit>(form, "cxMfo"), QStringLiteral("1"));
    QTest::keyClick(&form, Qt::Key_F4);
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Код МФО відсутній в довіднику банків!")});
    // One line seeded and one saved make two; a third would mean that the refused one was written.
    EXPECT_EQ(records(kVdd, {"KPOL"}).size(), 2);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(DistribEntryFormsTest, EveryFormSavesWithF4UnderTheSaveCommandsCaptionAndHint)
{
    // Takes the form by value, so each one lives until its checks are done and is destroyed before
    // the next is built. The forms are neither prepared nor shown: the command has to be complete
    // straight from the constructor.
    const auto check = [this](auto form, const char* name) {
        auto* save = child<QAction>(*form, "acSave");
        EXPECT_EQ(save->text(), QStringLiteral("Зберегти")) << name;
        EXPECT_EQ(save->statusTip(), QStringLiteral("Збереження строчки розподілу в базі даних")) << name;
        EXPECT_EQ(save->toolTip(), QStringLiteral("Збереження строчки розподілу в базі даних")) << name;
        EXPECT_EQ(save->shortcut(), QKeySequence(Qt::Key_F4)) << name;
        // The button keeps its own hint.
        EXPECT_EQ(child<QPushButton>(*form, "bSave")->statusTip(), QStringLiteral("Записати дані в базу розподілу"))
            << name;
    };
    check(std::make_unique<TfrmDistrib>(document, lines), "TfrmDistrib");
    check(std::make_unique<TfrmDistribR>(document, lines), "TfrmDistribR");
    check(std::make_unique<TfrmDistribT>(document, lines), "TfrmDistribT");
}

TEST_F(DistribEntryFormsTest, MainManager)
{
    addLine(kVdd);
    // Set before show(), as the form is prepared there.
    WritableProgram().cxRiv = QStringLiteral("1");
    const auto window = show<TfrmDistribR>();
    QWidget& form = *window;
    // A state budget's general fund has no source of financing.
    EXPECT_FALSE(child<QWidget>(form, "pnlSource")->isVisible());
    typeInto(form, "cxKpk", QStringLiteral("2301070"));
    typeInto(form, "cxKekv", QStringLiteral("2610"));
    typeInto(form, "cxUor", QStringLiteral("10"));
    EXPECT_EQ(textOf(form, "cxNob"), QStringLiteral("ГУ Орвенти у Київській області"));
    pick(form, "cxKpol", "Kpol", 104514);
    EXPECT_EQ(textOf(form, "cxKpol"), QStringLiteral("104514"));
    typeInto(form, "cxKpol", QStringLiteral("104514"));
    EXPECT_EQ(textOf(form, "cxPolut"), QStringLiteral("Центральна районна лікарня"));
    typeInto(form, "cxS", QStringLiteral("900"));
    child<QPushButton>(form, "bSave")->click();
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Запис внесено в базу розподілів !")});
    // This form stores the sum of 900 in S2, as bills, and the bank and the receipts code go in as
    // 0.
    EXPECT_EQ(lastLine({"KPOL", "VOR", "S1", "S2", "MFO", "KOD"}), QStringLiteral(" 104514|1|0.0|900.0|0|0"));
    // Here the region is emptied after a save and the focus returns to the KEKV, unlike the
    // transfers form, which keeps its region.
    EXPECT_TRUE(textOf(form, "cxUor").isEmpty());
    EXPECT_NE(focused(form, "cxKekv"), nullptr);
}

TEST_F(DistribEntryFormsTest, TheSourceOfFinancingOfALocalBudget)
{
    addLine(kVdd);
    WritableProgram().cxRiv = QStringLiteral("1");
    // The third part of this text, ПКВМБ, is a local kind of budget, and it is what makes the
    // source panel visible here while the test above finds it hidden.
    WritableProgram().BUDG = QStringLiteral("1051000000-6-ПКВМБ-Обласний бюджет");
    const auto window = show<TfrmDistribR>();
    QWidget& form = *window;
    EXPECT_TRUE(child<QWidget>(form, "pnlSource")->isVisible());
    child<QRadioButton>(form, "rbKKD")->click();
    pick(form, "cxKOD", "KFK", 25010200);
    EXPECT_EQ(textOf(form, "cxKOD"), QStringLiteral("25010200"));
    // Another kind empties the code.
    child<QRadioButton>(form, "rbKFB")->click();
    EXPECT_TRUE(textOf(form, "cxKOD").isEmpty());
}

TEST_F(DistribEntryFormsTest, Transfers)
{
    // The seeded DK of 30 turns up again in the saved line, which shows that the new line takes it
    // from the register and not from a field of the form.
    addLine(kVdd, {{QStringLiteral("DK"), 30}});
    WritableProgram().cxSrk = QStringLiteral("1");
    const auto window = show<TfrmDistribT>();
    QWidget& form = *window;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Введення розподілу міжбюджетних трансфертів"));
    EXPECT_EQ(textOf(form, "cxUor"), QStringLiteral("10"));
    EXPECT_TRUE(child<QRadioButton>(form, "rbZF")->isChecked());
    typeInto(form, "cxKpk", QStringLiteral("2301070"));
    typeInto(form, "cxKOD", QStringLiteral("25010100"));
    EXPECT_EQ(textOf(form, "pnlKKDName"), QStringLiteral("Плата за послуги бюджетних установ"));
    typeInto(form, "cxKekv", QStringLiteral("2620"));
    pick(form, "cxMF", "MF", 1052100000LL);
    EXPECT_EQ(textOf(form, "pnlNameMF"), QStringLiteral("Бюджет Фастівської міської територіальної громади"));
    child<QRadioButton>(form, "rbSF")->click();
    typeInto(form, "cxS", QStringLiteral("75"));
    activate(form);
    QTest::keyClick(&form, Qt::Key_F4);
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Запис внесено в базу розподілів !")});
    // The budget picked in cxMF is stored in the account column: 1052100000 is found in NLSK.
    EXPECT_EQ(lastLine({"DK", "SK", "VOR", "NLSK", "KOD", "S2"}), QStringLiteral(" 30|6|21|1052100000|25010100|75.0"));
    EXPECT_TRUE(textOf(form, "cxMF").isEmpty());
    EXPECT_EQ(textOf(form, "cxUor"), QStringLiteral("10"));
}

// Types more than each field may hold and looks at what is left. Digit fields must also drop a
// letter without counting it towards the length.
TEST_F(DistribEntryFormsTest, TextFieldsTakeNoMoreThanTheirColumn)
{
    addLine(kVdd);
    const auto window = show<TfrmDistrib>();
    QWidget& form = *window;
    const struct {
        const char* name;
        int length;
        const char* typed;
        const char* kept;  // nullptr: the typed text cut to the length
    } cases[] = {
        {"cxNaz", 200, nullptr, nullptr},
        {"cxPolut", 38, nullptr, nullptr},
        {"cxCode", 14, nullptr, nullptr},
        {"cxKekv", 4, "26a10", "2610"},
    };
    for (const auto& c : cases) {
        auto* field = child<QLineEdit>(form, c.name);
        field->clear();
        activate(form);
        field->setFocus();
        // Five characters too many: cxNaz gets 205 sevens and must keep 200. For cxKekv the letter
        // in "26a10" is dropped and the four digits remain.
        const QString typed = c.typed ? QString::fromLatin1(c.typed) : QString(c.length + 5, QLatin1Char('7'));
        QTest::keyClicks(field, typed);
        EXPECT_EQ(field->text(), c.kept ? QString::fromLatin1(c.kept) : typed.left(c.length)) << c.name;
    }
    // Opens the register again while the first form is still alive; both then stand on the same
    // buffer.
    const auto transfer = show<TfrmDistribT>();
    for (const auto& [name, length] : {std::pair{"cxKOD", 8}, std::pair{"cxMF", 11}}) {
        auto* field = child<QLineEdit>(*transfer, name);
        activate(*transfer);
        field->setFocus();
        // Without the "x" this is 15 digits, more than either limit, so cxKOD is cut to 8 of them
        // and cxMF to 11.
        QTest::keyClicks(field, QStringLiteral("1x23456789012345"));
        EXPECT_EQ(field->text().size(), length) << name;
    }
    EXPECT_EQ(child<QLineEdit>(*transfer, "cxKOD")->text(), QStringLiteral("12345678"));
}

}  // namespace
