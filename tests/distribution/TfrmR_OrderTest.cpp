// The orders register and its line form driven offscreen as a user drives
// them: opening on the last order, numbers typed and chosen, the date, grid
// corrections, marks and deletion, a new order whose lines are typed into
// the line form (refused input included), the order file, the printed order,
// the help and the entries from the main window.
#include "PrintedFilesFixture.h"
#include "WindowDriving.h"
#include "support/Today.h"
#include "support/WidgetSupport.h"

#include "app/MainDispatch.h"
#include "core/settings/IniFile.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "core/ui/ButtonEdit.h"
#include "core/ui/MemGrid.h"
#include "core/ui/TypingLimit.h"
#include "datamodule/Tdm.h"
#include "db/MemTable.h"
#include "distribution/orders/OrderExchangeFile.h"
#include "distribution/ui/TfrmOrder.h"
#include "distribution/ui/TfrmR_Order.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <string>

namespace {

using testsupport::child;
using namespace windowdriving;

// The main window as the entries see it: nothing of it matters here.
class NoMainWindow : public MainWindowAccess {
public:
    QWidget* parentWindow() override { return nullptr; }
    QString databaseFolder() const override { return {}; }
    QString budgetFieldText() const override { return {}; }
    void setBudgetField(const BudgetField&) override {}
};

class TfrmR_OrderTest : public PrintedFilesTest {
protected:
    TfrmR_OrderTest() { testsupport::app(); }

    // The window as ShowOrdersRegister makes it, shown without blocking the
    // test.
    void open()
    {
        form = std::make_unique<TfrmR_Order>();
        frmR_Order = form.get();  // as ShowOrdersRegister sets it
        form->show();
        activate(*form);
    }

    template <typename T>
    T* child(const char* name)
    {
        return testsupport::child<T>(*form, name);
    }
    QTableView* view() { return child<MemGrid>("cxGrid1")->view(); }
    QComboBox* number() { return child<QComboBox>("cxNrgl"); }
    QDateEdit* date() { return child<QDateEdit>("cxDagl"); }
    // A number typed into the number field, then a key of the window.
    void typeNumber(const QString& text, Qt::Key key = Qt::Key_F9)
    {
        activate(*form);
        QLineEdit* edit = number()->lineEdit();
        edit->setFocus();
        edit->selectAll();
        edit->del();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, key);
    }
    // A date typed into the date field, which is left for the grid (Tab
    // moves between the day, the month and the year).
    void typeDate(const QDate& day)
    {
        activate(*form);
        date()->setFocus();
        date()->setDate(day);
        view()->setFocus();
    }
    QStringList marks() const
    {
        QStringList out;
        for (int row = 0; row < lines().rowCount(); ++row)
            out << lines().value(row, u"KVKD").toString();
        return out;
    }

    std::unique_ptr<TfrmR_Order> form;
    // The register's lines, which the grid shows.
    MemTable& lines() const { return form->orders().dxMemR_OR; }
};

TEST_F(TfrmR_OrderTest, OpensOnTheLastLineAndLoadsTheNumberTyped)
{
    addLine({{QStringLiteral("NRGL"), QStringLiteral("12")}});
    addLine({{QStringLiteral("NRGL"), QStringLiteral("12")},
             {QStringLiteral("KEKV"), 2120},
             {QStringLiteral("S0"), 1250.5}});
    addLine({{QStringLiteral("DAGL"), QDate(2009, 3, 6)}});  // order 3, the last line
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Розпорядження на здійснення видатків"));
    EXPECT_EQ(number()->currentText(), QStringLiteral("3"));
    EXPECT_EQ(number()->count(), 2);
    EXPECT_EQ(number()->itemText(1), QStringLiteral("12"));
    EXPECT_EQ(date()->date(), QDate(2009, 3, 6));
    for (const char* name : {"cxAccount", "cxTer", "cxDagl"})
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    EXPECT_TRUE(child<QToolButton>("bLoad")->isEnabled());
    EXPECT_EQ(view()->model()->rowCount(), 0);
    // The line save of the line form has its hint; nothing in the window offers it.
    EXPECT_EQ(child<QAction>("acSaveD")->statusTip(), QStringLiteral("Збереження строчки розподілу в базі даних"));
    EXPECT_TRUE(child<QAction>("acSaveD")->associatedObjects().isEmpty());

    // The number chosen in the list brings its date.
    activate(*form);
    number()->setFocus();
    QTest::keyClick(number(), Qt::Key_Down);
    EXPECT_EQ(number()->currentText(), QStringLiteral("12"));
    EXPECT_EQ(date()->date(), orderDate);

    // " 012" typed and F9: order 12 with its account, budget and territory.
    typeNumber(QStringLiteral(" 012"));
    ASSERT_EQ(view()->model()->rowCount(), 2);
    EXPECT_EQ(gridCell(view(), 1, "КЕКВ"), QStringLiteral("2120"));
    EXPECT_EQ(gridCell(view(), 1, "Сума на перерах."), QStringLiteral("1 250.50"));
    EXPECT_EQ(gridCell(view(), 0, "Назва ГРК"), QStringLiteral("Департамент освіти і науки"));
    // The programme code whole, as the line form and the print show it.
    EXPECT_EQ(gridCell(view(), 0, "КПК"), QStringLiteral("0611021"));
    EXPECT_EQ(child<ButtonEdit>("cxAccount")->text(), sourceAccount());
    EXPECT_EQ(child<QLabel>("cxBudget")->text(), QStringLiteral("1051000000"));
    EXPECT_EQ(child<QLineEdit>("cxTer")->text(), QStringLiteral("Київська область"));
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();

    // Text that is no order number loads nothing; nor does an empty field.
    typeNumber(QStringLiteral("12a"));
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral(
                                    "Номер розпорядження \"12a\" невірний: потрібне ціле число від 0 до 99999 !")});
    EXPECT_EQ(view()->model()->rowCount(), 2);
    typeNumber(QString());
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Потрібно задати номер розпорядження !")});
    // The field takes five characters.
    typeNumber(QStringLiteral("1234567"), Qt::Key_Tab);
    EXPECT_EQ(number()->currentText(), QStringLiteral("12345"));
}

TEST_F(TfrmR_OrderTest, ADateLeftAfterNewGoesOntoTheLinesOfTheLoadedOrder)
{
    addLine({{QStringLiteral("NRGL"), QStringLiteral("12")}});
    addLine();  // order 3, the last line
    open();
    child<QToolButton>("bNew")->click();
    EXPECT_TRUE(date()->isEnabled());
    EXPECT_FALSE(child<QToolButton>("bLoad")->isEnabled());
    // F9 still loads.
    typeNumber(QStringLiteral("12"));
    ASSERT_EQ(view()->model()->rowCount(), 1);
    typeDate(QDate(2009, 4, 1));
    EXPECT_EQ(records({"NRGL", "DAGL"}), (QStringList{" 12|2009-04-01", " 3|2009-03-05"}));
    EXPECT_EQ(lines().value(0, u"DAGL").toDate(), QDate(2009, 4, 1));
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();

    // The territory goes into the settings when it is left.
    typeInto(*form, "cxTer", QStringLiteral("м. Фастів"));
    EXPECT_EQ(Program().NameTer, QStringLiteral("м. Фастів"));
    IniFile ini(Program().IniFileName);
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.readString(QStringLiteral("DBConnection"), QStringLiteral("NameTer"), {}),
              QStringLiteral("м. Фастів"));
}

// New, by its button or Ctrl+N, started while the territory or the date is
// being typed takes the field first, as leaving it does: the territory goes
// into the settings and stays, the date goes onto the order being left.
TEST_F(TfrmR_OrderTest, NewTakesTheTerritoryOrDateBeingTypedFirst)
{
    addLine({{QStringLiteral("NRGL"), QStringLiteral("12")}});
    addLine();  // order 3, the last line
    const QString territory = QStringLiteral("м. Фастів");
    struct Case {
        const char* road;
        bool byKey;         // Ctrl+N in the field, else the button
        const char* field;  // cxTer or cxDagl
        QString savedTerritory;
        QStringList lines;
    };
    const QString kyiv = QStringLiteral("Київська область");
    const Case cases[] = {
        {"the button", false, "cxTer", territory, {" 12|2009-03-05", " 3|2009-03-05"}},
        {"Ctrl+N", true, "cxTer", territory, {" 12|2009-03-05", " 3|2009-03-05"}},
        {"the button", false, "cxDagl", kyiv, {" 12|2009-04-01", " 3|2009-03-05"}},
        {"Ctrl+N", true, "cxDagl", kyiv, {" 12|2009-04-01", " 3|2009-03-05"}},
    };
    const QString orders = demo.file(QStringLiteral("Order.dbf"));
    const QByteArray ordersAsMade = testsupport::readFile(orders);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.road) + ' ' + c.field);
        testsupport::writeFile(orders, ordersAsMade);
        WritableProgram().NameTer = kyiv;
        open();
        child<QToolButton>("bNew")->click();
        // Order 12 loaded, its lines dated as stored.
        typeNumber(QStringLiteral("12"));
        ASSERT_EQ(view()->model()->rowCount(), 1);
        activate(*form);
        QWidget* field = child<QWidget>(c.field);
        field->setFocus();
        if (auto* date = qobject_cast<QDateEdit*>(field)) {
            date->setDate(QDate(2009, 4, 1));
        } else {
            auto* edit = static_cast<QLineEdit*>(field);
            edit->selectAll();
            edit->insert(territory);
        }
        if (c.byKey)
            QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier);
        else
            QTest::mouseClick(child<QToolButton>("bNew"), Qt::LeftButton);
        EXPECT_EQ(Program().NameTer, c.savedTerritory);
        EXPECT_EQ(child<QLineEdit>("cxTer")->text(), c.savedTerritory);
        EXPECT_EQ(records({"NRGL", "DAGL"}), c.lines);
        EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();
        form.reset();
    }
}

// F9 pressed while the order's date is being typed takes the date the field
// shows once left: a half-typed date ("03.1.2009", the month's second digit
// may follow) goes onto the order's lines, not the last whole one.
TEST_F(TfrmR_OrderTest, TheLoadTakesTheDateBeingTyped)
{
    addLine({{QStringLiteral("NRGL"), QStringLiteral("12")}});
    addLine();  // order 3, the last line
    struct Case {
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"31", " 12|2009-01-03"},
        {"4", " 12|2009-02-04"},
    };
    open();
    child<QToolButton>("bNew")->click();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typeNumber(QStringLiteral("12"));
        ASSERT_EQ(view()->model()->rowCount(), 1);
        activate(*form);
        date()->setFocus();
        date()->setDate(QDate(2009, 2, 18));
        date()->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(date(), QLatin1String(c.typed));
        QTest::keyClick(date(), Qt::Key_F9);
        EXPECT_EQ(records({"NRGL", "DAGL"}).value(0), QLatin1String(c.stored));
        EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();
    }
}

TEST_F(TfrmR_OrderTest, CellsAreCorrectedInTheTableAndLinesMarkedAndDeleted)
{
    addLine();
    addLine({{QStringLiteral("KEKV"), 2120}});
    open();
    child<QToolButton>("bLoad")->click();
    ASSERT_EQ(view()->model()->rowCount(), 2);

    // A cell typed in: checked and stored at once.
    typeIntoCell(view(), 0, "КЕКВ", QStringLiteral("2240"));
    typeIntoCell(view(), 1, "Сума на перерах.", QStringLiteral("1500.5"));
    EXPECT_EQ(records({"KEKV", "S0"}), (QStringList{" 2240|100.0", " 2120|1500.5"}));
    EXPECT_EQ(gridCell(view(), 1, "Сума на перерах."), QStringLiteral("1 500.50"));
    // A refused one is shown and the cell keeps its value.
    typeIntoCell(view(), 1, "КЕКВ", QStringLiteral("1234"));
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Запис №2\n\nВведений КЕКВ відсутній в довіднику!")});
    EXPECT_EQ(gridCell(view(), 1, "КЕКВ"), QStringLiteral("2120"));
    // An identification code whose check digit is wrong.
    QString wrongCode = managerCode();
    wrongCode.back() = QChar(u'0' + (wrongCode.back().digitValue() + 1) % 10);
    typeIntoCell(view(), 1, "Код за ЕДРПОУ", wrongCode);
    EXPECT_EQ(sink.takeTexts(),
              QStringList{QStringLiteral("Запис №2\n\nПомилка в ідентифікаційному коді одержувача!")});
    EXPECT_EQ(records({"KEKV", "KOKPO"}).value(1), QStringLiteral(" 2120|") + managerCode());

    // The text cells take no more than their columns.
    const struct {
        const char* caption;
        int length;
    } widths[] = {{"Примітка", 160}, {"Назва банку", 38}, {"Назва ГРК", 38}, {"Код за ЕДРПОУ", 14}, {"№ рахунку", 14}};
    for (const auto& w : widths) {
        goToCell(view(), 0, w.caption);
        QTest::keyClick(view(), Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(view()->indexWidget(view()->currentIndex()));
        ASSERT_NE(editor, nullptr) << w.caption;
        const auto* limit = qobject_cast<const TypingLimit*>(editor->validator());
        ASSERT_NE(limit, nullptr) << w.caption;
        EXPECT_EQ(limit->maxLength(), w.length) << w.caption;
        QTest::keyClick(editor, Qt::Key_Escape);
    }

    // A double click marks a line, Ctrl+I gives the mark back; Ctrl+A marks
    // all, Ctrl+Z none.
    const QModelIndex first = view()->model()->index(0, gridColumn(view(), "КПОЛ"));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(first).center());
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(first).center());
    EXPECT_EQ(marks(), (QStringList{"4", "0"}));
    EXPECT_FALSE(view()->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    QTest::keyClick(view(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(marks(), (QStringList{"0", "0"}));
    QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(marks(), (QStringList{"4", "4"}));

    // A marked line is not deleted, and nothing is asked.
    goToCell(view(), 1, "КПОЛ");
    QTest::keyClick(view(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(sink.questions.isEmpty());
    // Unmarking all ends on the first line.
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(marks(), (QStringList{"0", "0"}));
    EXPECT_EQ(view()->currentIndex().row(), 0);

    // Deleting the second line: refused consent keeps it, consent deletes it.
    goToCell(view(), 1, "КПОЛ");
    sink.answers = {Answer::No};
    QTest::keyClick(view(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(records({"KVKD"}), (QStringList{" 0", " 0"}));
    sink.answers = {Answer::Yes};
    QTest::keyClick(view(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(sink.questions.size(), 2);
    EXPECT_EQ(marks(), (QStringList{"0", "3"}));
    EXPECT_EQ(records({"KVKD", "KEKV"}), (QStringList{" 0|2240", "*3|2120"}));
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();
}

// A programme code typed into a line is kept in the grid alone; the sum
// corrected afterwards still reaches the line's row.
TEST_F(TfrmR_OrderTest, AProgrammeCodeTypedIntoALineLeavesItCorrectable)
{
    addLine();
    open();
    child<QToolButton>("bLoad")->click();
    ASSERT_EQ(view()->model()->rowCount(), 1);
    typeIntoCell(view(), 0, "КПК", QStringLiteral("611010"));
    EXPECT_EQ(gridCell(view(), 0, "КПК"), QStringLiteral("0611010"));
    typeIntoCell(view(), 0, "Сума на перерах.", QStringLiteral("250"));
    EXPECT_EQ(records({"KPK", "S0"}), QStringList{QStringLiteral(" 611021|250.0")});
    EXPECT_EQ(gridCell(view(), 0, "Сума на перерах."), QStringLiteral("250.00"));
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();
}

TEST_F(TfrmR_OrderTest, ANewOrderTakesItsLinesFromTheLineForm)
{
    addLine();
    addLine({{QStringLiteral("NRGL"), QStringLiteral("5")}});
    addLine({{QStringLiteral("KEKV"), 2120}});  // the last line is in order 3
    open();
    const testsupport::Today today;
    child<QToolButton>("bNew")->click();
    EXPECT_EQ(number()->currentText(), QStringLiteral("6"));
    const QDate orderDay = date()->date();
    EXPECT_TRUE(today.is(orderDay));
    EXPECT_NE(focused(*form, "cxAccount"), nullptr);
    EXPECT_EQ(view()->model()->rowCount(), 0);

    // No line without a source account, and only an account of orders.
    child<QAction>("acInsert")->trigger();
    EXPECT_EQ(sink.takeTexts(),
              QStringList{QStringLiteral("Не вказано рахунок, з якого здійснюється розпорядження !")});
    typeInto(*form, "cxAccount", QStringLiteral("31420000000000"));
    EXPECT_EQ(sink.takeTexts(),
              QStringList{QStringLiteral("Рахунок не внесено в довідник рахунків для розпорядження!")});
    EXPECT_NE(focused(*form, "cxAccount"), nullptr);
    typeInto(*form, "cxAccount", sourceAccount());
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();

    bool closed = false;
    testsupport::onNextModal([&](QWidget* window) {
        QWidget& f = *window;
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Введення розпорядження"));
        EXPECT_EQ(textOf(f, "cxNrgl"), QStringLiteral("6"));
        EXPECT_EQ(textOf(f, "cxAccount"), sourceAccount());
        EXPECT_EQ(textOf(f, "cxKpol"), QStringLiteral("20451"));
        EXPECT_EQ(textOf(f, "cxCode"), managerCode());
        EXPECT_EQ(textOf(f, "cxPolut"), QStringLiteral("Департамент освіти і науки"));
        EXPECT_EQ(textOf(f, "cxKvk"), QStringLiteral("6"));
        EXPECT_EQ(textOf(f, "cxMfo"), QStringLiteral("614053"));
        EXPECT_EQ(textOf(f, "bpMFO"), QStringLiteral("Орвента України (видатки)"));
        EXPECT_EQ(testsupport::child<QLabel>(f, "lblKfk")->text(), QStringLiteral("КПК"));
        EXPECT_NE(focused(f, "cxKpol"), nullptr);
        // F4 is the save command, with a hint of its own beside the button's.
        auto* save = testsupport::child<QAction>(f, "acSave");
        EXPECT_EQ(save->text(), QStringLiteral("Зберегти"));
        EXPECT_EQ(save->statusTip(), QStringLiteral("Збереження строчки розпорядження в базі даних"));
        EXPECT_EQ(save->shortcut(), QKeySequence(Qt::Key_F4));
        EXPECT_EQ(testsupport::child<QPushButton>(f, "bSave")->statusTip(),
                  QStringLiteral("Записати дані в базу розпорядження"));

        // Refused input keeps the focus in its field.
        typeInto(f, "cxKpol", QStringLiteral("104513"));
        EXPECT_EQ(sink.takeTexts(),
                  QStringList{QStringLiteral("Код одержувача(КПОЛ) відсутній в довіднику AccDisKr.dbf !")});
        EXPECT_NE(focused(f, "cxKpol"), nullptr);
        typeInto(f, "cxKpol", QStringLiteral("20451"));
        typeInto(f, "cxCode", QString());
        EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Помилка в ідентифікаційному коді одержувача")});
        EXPECT_NE(focused(f, "cxCode"), nullptr);
        typeInto(f, "cxCode", managerCode());
        typeInto(f, "cxKekv", QStringLiteral("1234"));
        EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Введений КЕКВ відсутній в довіднику!")});
        typeInto(f, "cxKekv", QStringLiteral("2111"));
        EXPECT_FALSE(textOf(f, "Panel4").isEmpty());
        typeInto(f, "cxNlsk", QStringLiteral("35410061102150"));
        EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Помилка значення рахунку!")});
        EXPECT_NE(focused(f, "cxNlsk"), nullptr);
        // The recipient's account brings the programme code.
        typeInto(f, "cxNlsk", managerAccount());
        EXPECT_EQ(textOf(f, "cxKfk"), QStringLiteral("0611021"));  // its departmental code 06 whole
        EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();

        // Without a sum nothing is saved.
        testsupport::child<QPushButton>(f, "bSave")->click();
        EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Виявлено помилки:\n\nВідсутня сума !")});
        EXPECT_EQ(records({"NRGL"}).size(), 3);

        typeInto(f, "cxS", QStringLiteral("150"));
        typeInto(f, "cxNaz", QStringLiteral("Аванс"));
        activate(f);
        QTest::keyClick(&f, Qt::Key_F4);
        EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Запис внесено в базу розпоряджень !")});
        // Cleared for the next line of the recipient.
        EXPECT_TRUE(textOf(f, "cxNlsk").isEmpty());
        EXPECT_TRUE(textOf(f, "cxKekv").isEmpty());
        EXPECT_EQ(textOf(f, "cxKpol"), QStringLiteral("20451"));
        EXPECT_NE(focused(f, "cxKpol"), nullptr);
        QTest::keyClick(&f, Qt::Key_Escape);
        closed = !f.isVisible();
    });
    // The window opens the form prefilled for a new line.
    activate(*form);
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Insert);
    EXPECT_TRUE(closed);
    activate(*form);

    ASSERT_EQ(view()->model()->rowCount(), 1);
    // The columns were fitted to the line added: its codes and its sum show
    // whole, none cut to "…".
    QApplication::processEvents();
    for (const char* caption :
         {"КПОЛ", "Код за ЕДРПОУ", "КВК", "МФО", "№ рахунку", "ТПКВКМБ", "КПК", "КЕКВ", "Сума на перерах."}) {
        const QModelIndex cell = view()->model()->index(0, gridColumn(view(), caption));
        QStyleOptionViewItem option;
        option.initFrom(view());
        EXPECT_LE(view()->itemDelegate()->sizeHint(option, cell).width(), view()->columnWidth(cell.column()))
            << caption << " " << cell.data().toString().toStdString();
    }
    EXPECT_EQ(gridCell(view(), 0, "КЕКВ"), QStringLiteral("2111"));
    EXPECT_EQ(gridCell(view(), 0, "Сума на перерах."), QStringLiteral("150.00"));
    EXPECT_EQ(records({"NRGL", "KEKV", "KPK", "TPKVKMB", "S0", "NAZ"}).last(),
              QStringLiteral(" 6|2111|611021|1021|150.0|Аванс"));

    // The line marked and written into the order file of the day.
    QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
    testsupport::TempFolder media;
    const QString name = OrderFileName(orderDay);
    bool asked = false;
    onNextFileDialog(QStringLiteral("Зберегти документи в файлі DBF "), asked, [&](QFileDialog& dialog) {
        dialog.selectFile(media.file(name));
        static_cast<QDialog&>(dialog).accept();
    });
    QTest::keyClick(view(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(asked);
    const QString path = QDir(media.path()).filePath(sourceAccount() + u'/' + name);
    EXPECT_EQ(sink.takeTexts(),
              QStringList{QStringLiteral("Файл розпорядження на виділення коштів %1 зформовано!").arg(path)});
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(marks(), QStringList{"0"});
}

TEST_F(TfrmR_OrderTest, PrintAsksForAnOrderFileAndShowsIt)
{
    addLine();
    const QString order = makeFile(QStringLiteral("fr??????.dbf"), QStringLiteral("fr050309.dbf"),
                                   {{{QStringLiteral("NRGL"), QStringLiteral("3")},
                                     {QStringLiteral("DAGL"), orderDate},
                                     {QStringLiteral("KPOL"), 20451},
                                     {QStringLiteral("KEKV"), 2111},
                                     {QStringLiteral("S0"), 100.0},
                                     {QStringLiteral("SK"), 0}}});
    const QString broken = files.file(QStringLiteral("fr060309.dbf"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a table");
    }
    open();
    const auto printVia = [&](const std::function<void()>& start, const QString& chosen) {
        bool asked = false;
        onNextFileDialog(QStringLiteral("Документи в файлі DBF"), asked, [&](QFileDialog& dialog) {
            if (chosen.isEmpty()) {
                dialog.reject();
                return;
            }
            // The path typed into the name field, as the user types it
            // (selectFile leaves a name field that holds the focus as it is).
            testsupport::child<QLineEdit>(dialog, "fileNameEdit")->setText(chosen);
            static_cast<QDialog&>(dialog).accept();
        });
        start();
        EXPECT_TRUE(asked);
    };
    activate(*form);
    view()->setFocus();
    printVia([&] { QTest::keyClick(view(), Qt::Key_P, Qt::ControlModifier); }, order);
    ASSERT_EQ(presenter.documents.size(), 1u) << sink.texts().join(u'|').toStdString();
    EXPECT_TRUE(drawn().contains(QStringLiteral("05 березня 2009р.")));

    // A cancelled dialog prints nothing; a file that is no table is told.
    printVia([&] { child<QAction>("acPrintDistr")->trigger(); }, QString());
    printVia([&] { child<QAction>("acPrintDistr")->trigger(); }, broken);
    EXPECT_EQ(presenter.documents.size(), 1u);
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Неможливо загрузити файл ") + broken
                                            + QStringLiteral("\n помилкова структура або невірні дані!")});
}

TEST_F(TfrmR_OrderTest, TheMainWindowOpensTheRegisterForLocalBudgetsWithTheOwnRegion)
{
    addLine();
    const MainEntry entry = mainEntry(MainCommand::OrdersRegister);
    ASSERT_NE(entry, nullptr);
    NoMainWindow main;
    bool helped = false;
    bool seen = false;
    testsupport::onNextModal([&](QWidget* w) {
        seen = frmR_Order == w && w->isModal();
        testsupport::onNextModal([&](QWidget* help) {
            helped = help->objectName() == QStringLiteral("TfrmR_OrderHlp");
            EXPECT_TRUE(help->findChild<QTextBrowser*>()->toPlainText().startsWith(
                QStringLiteral("Діалогове вікно \"Розпорядження на здійснення видатків\"")));
            help->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
        });
        testsupport::child<QAction>(*w, "acHelp")->trigger();
        testsupport::child<QAction>(*w, "acExit")->trigger();
    });
    entry(main);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(helped);
    EXPECT_EQ(frmR_Order, nullptr);
    EXPECT_TRUE(dm().dxMemAccD.isEmpty());  // the copies are closed with the window
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();

    // Not for the state budget; not without the own region.
    WritableProgram().VidB = QStringLiteral("ДБ");
    entry(main);
    EXPECT_EQ(sink.takeTexts(),
              QStringList{QStringLiteral("Меню \"Розпорядження\" працює тільки для місцевих бюджетів!")});
    WritableProgram().VidB = QStringLiteral("ПКВМБ");
    for (const char* region : {"<невизначено>", "  "}) {
        WritableProgram().cxObl = QString::fromUtf8(region);
        entry(main);
        EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("В налаштуванні не задано код ГУОРУ !")});
    }
}

TEST_F(TfrmR_OrderTest, InABudgetByFunctionTheLineFormNamesItsCodeKfk)
{
    chooseBudget(QStringLiteral("1052100000"));
    ASSERT_EQ(Program().VidB, QStringLiteral("ТКВМБ"));
    // This budget's network code has six digits; the lines hold five.
    MemTable& budgets = dm().dxMemR_ZPBudg;
    budgets.setValue(budgets.currentRow(), budgets.fieldIndex(u"KPOL"), 30120);
    open();
    child<QToolButton>("bNew")->click();
    typeInto(*form, "cxAccount", sourceAccount());
    QString label;
    testsupport::onNextModal([&](QWidget* w) {
        label = testsupport::child<QLabel>(*w, "lblKfk")->text();
        static_cast<QDialog*>(w)->reject();
    });
    child<QAction>("acInsert")->trigger();
    EXPECT_EQ(label, QStringLiteral("КФК"));
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();
}

TEST_F(TfrmR_OrderTest, ABudgetWhoseNetworkCodeDoesNotFitRefusesNewLines)
{
    // The state budget's network code has six digits; the lines hold five.
    chooseBudget(QStringLiteral("9900000000"));
    open();
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.takeTexts().first().startsWith(QStringLiteral("Код розпорядника (КПОЛ) 104512")));
    child<QToolButton>("bNew")->click();
    sink.takeTexts();
    typeInto(*form, "cxAccount", sourceAccount());
    // No line form opens: a form would hold the test until it is closed.
    child<QAction>("acInsert")->trigger();
    EXPECT_EQ(sink.takeTexts().size(), 1);
    EXPECT_TRUE(records({"NRGL"}).isEmpty());
}

}  // namespace
