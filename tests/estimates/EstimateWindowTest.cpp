// The estimates register window driven offscreen over the demo database with
// this year's demo estimate, its grids' sums and its workbook.
#include "estimates/ui/TfrmR_Kosht.h"

#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "core/ui/CommandBar.h"
#include "core/ui/MemGrid.h"
#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"
#include "demodb/DemoDatabase.h"
#include "estimates/EstimateGrid.h"
#include "estimates/EstimateWorkbook.h"
#include "excel/KitTestSupport.h"
#include "support/DemoFolder.h"
#include "support/TestSupport.h"
#include "support/WidgetSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

using testsupport::child;

namespace {

TEST(EstimateSums, FootersShowKopecksOnlyWhereTheSettingAndTheTotalHaveThem)
{
    struct Case {
        const char* sumK;
        qint64 kopecks;
        const char* footer;
    };
    const Case cases[] = {
        {"коп.", 160850050, "1 608 500.50"},
        {"коп.", 146400000, "1 464 000"},  // a whole total shows none
        {"коп.", -5, "-0.05"},
        {"коп.", 0, "0"},
        {"грн.", 160850050, "1 608 501"},  // never any with whole sums
        {"грн.", 4850049, "48 500"},
        {"<невизначено>", 160850050, "1 608 501"},
    };
    for (const Case& c : cases) {
        const Money total = Money::fromKopecks(c.kopecks);
        EXPECT_EQ(FormatSum(total, EstimateFooterDisplay(QString::fromUtf8(c.sumK), total)),
                  QString::fromUtf8(c.footer))
            << c.sumK << " " << c.kopecks;
    }
}

class EstimateWindowTest : public ::testing::Test {
protected:
    EstimateWindowTest()
    {
        writeDemoEstimates(demo.path(), day);
        // The register works on the day the demo's year tables were written
        // for: the clock may turn to another year during the test.
        window.estimates().setToday(day);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(testsupport::waitActive(&window));
    }

    QAction* action(const char* name) { return child<QAction>(window, name); }
    CommandBar* toolBar() { return child<CommandBar>(window, "toolBar"); }
    // The toolbar's entries that the schedule tab hides, by their captions.
    QStringList visibleButtons()
    {
        QStringList out;
        for (QAction* a : toolBar()->actions()) {
            if (!a->isVisible() || a->isSeparator())
                continue;
            // The drop-downs are buttons of their own; the rest show their command.
            auto* dropDown = qobject_cast<QWidgetAction*>(a);
            auto* button = qobject_cast<QToolButton*>(toolBar()->widgetForAction(a));
            out << (dropDown && button ? button->text() : a->text()).remove(QLatin1Char('&'));
        }
        return out;
    }
    MemTableModel* gridModel(const char* name) { return child<MemGrid>(window, name)->model(); }
    int columnOf(MemTableModel* model, const QString& field)
    {
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->columns()[c].field == field)
                return c;
        return -1;
    }
    void load()
    {
        action("acExec")->trigger();
        ASSERT_EQ(gridModel("gridZ")->rowCount(), 6);
    }

    const QDate day = QDate::currentDate();
    QApplication& application = testsupport::app();
    testsupport::DemoFolder demo;
    testsupport::RecordingSink sink;
    TfrmR_Kosht window;
};

TEST_F(EstimateWindowTest, OpensOnAllocationsWithTheEstimateTabAndItsButtons)
{
    EXPECT_EQ(window.windowTitle(),
              QStringLiteral("Розпис, кошторис та план асигнувань видатків, надання і повернення кредитів"));
    auto* kind = child<QComboBox>(window, "cxNrgl");
    EXPECT_EQ(kind->currentText(), QStringLiteral("1 - асигнування"));
    auto* tabs = child<QTabWidget>(window, "cxGrid1");
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Розпис асигнувань(перегляд)"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Річний кошторис та помісячний план асигнувань"));
    const QStringList all{QStringLiteral("Завантажити"),
                          QStringLiteral("Додати запис "),
                          QStringLiteral("річний кошторис та помісячний план"),
                          QStringLiteral("Вилучити"),
                          QStringLiteral("Перевірка кошторису"),
                          QStringLiteral("Дозапис інформації з магнітного носія в БД кошторису"),
                          QStringLiteral("Запис кошторису на змінний магнітний носій "),
                          QStringLiteral("Формування індивідуального кошторису "),
                          QStringLiteral("Друк кошторису"),
                          QStringLiteral("Зберегти в форматі Excel"),
                          QStringLiteral("Допомога"),
                          QStringLiteral("Вихід")};
    EXPECT_EQ(visibleButtons().join(u'|').toStdString(), all.join(u'|').toStdString());
    EXPECT_EQ(tabs->toolTip(),
              QStringLiteral("Введення та перегляд показників річного кошторису та помісячного плану асигнувань"));

    // The schedule tab is for viewing: the eight estimate buttons go.
    tabs->setCurrentIndex(0);
    EXPECT_EQ(visibleButtons(), (QStringList{all[0], all[9], all[10], all[11]}))
        << visibleButtons().join(u'|').toStdString();
    EXPECT_EQ(tabs->toolTip(), QStringLiteral("Перегляд річного розпису та помісячного плану асигнувань"));

    // Enter in the kind combo moves on; another kind: its captions, its
    // table made from the template.
    kind->setFocus();
    QTest::keyClick(kind, Qt::Key_Return);
    EXPECT_FALSE(kind->hasFocus());
    kind->setCurrentIndex(1);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Розпис надання кредитів(перегляд)"));
    EXPECT_TRUE(tablefiles::find(demo.path(), YearTableName(YearTableFamily::Estimate, ScheduleKind::LoansGiven, day)));
}

TEST_F(EstimateWindowTest, LoadShowsBothGridsWithWholeSumsAndTheFootersBySumK)
{
    WritableProgram().SumK = QStringLiteral("коп.");
    load();
    MemTableModel* rows = gridModel("gridZ");
    MemTableModel* schedule = gridModel("gridR");
    EXPECT_EQ(schedule->rowCount(), 6);
    const int sutvg = columnOf(rows, QStringLiteral("SUTVG"));
    const int sutvr = columnOf(rows, QStringLiteral("SUTVR"));
    EXPECT_EQ(rows->headerData(0, Qt::Horizontal).toString(), QStringLiteral("*"));
    EXPECT_EQ(rows->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Код одерж. "));
    // A cell never shows kopecks; the footers do where the total has them.
    EXPECT_EQ(rows->data(rows->index(2, sutvg)).toString(), QStringLiteral("48 501"));
    EXPECT_EQ(rows->footerText(sutvg), QStringLiteral("1 608 500.50"));
    EXPECT_EQ(rows->footerText(sutvr), QStringLiteral("1 464 000"));
    EXPECT_EQ(schedule->footerText(columnOf(schedule, QStringLiteral("SUTVG"))), QStringLiteral("1 608 501"));

    WritableProgram().SumK = QStringLiteral("грн.");
    action("acExec")->trigger();
    EXPECT_EQ(rows->footerText(sutvg), QStringLiteral("1 608 501"));
    EXPECT_GE(columnOf(schedule, QStringLiteral("KPOL")), 0);

    // At network level 1 the schedule leaves out the network and receipts columns.
    WritableProgram().cxRiv = QStringLiteral("1");
    action("acExec")->trigger();
    for (const char* field : {"SRK", "KPOL", "SUTVS", "S101", "S204", "SUTVI"})
        EXPECT_LT(columnOf(gridModel("gridR"), QLatin1String(field)), 0) << field;
    EXPECT_GE(columnOf(gridModel("gridR"), QStringLiteral("SUTV12")), 0);
    EXPECT_TRUE(sink.texts().isEmpty());
}

TEST_F(EstimateWindowTest, CtrlDelDeletesTheCurrentRowWhichKeepsItsPlaceWithTheDeletedMark)
{
    load();
    MemTable& rows = window.estimates().dxMemZvdb_gg;
    rows.setCurrentRow(3);
    auto* grid = child<MemGrid>(window, "gridZ");
    const QModelIndex mark = grid->view()->model()->index(3, 0);
    EXPECT_TRUE(grid->view()->model()->data(mark, Qt::DecorationRole).value<QIcon>().isNull());
    sink.answers = {Answer::Yes};
    QTest::keyClick(grid->view(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(sink.questions.size(), 1);
    EXPECT_EQ(rows.value(3, u"KVK").toInt(), 0);
    EXPECT_EQ(grid->view()->model()->rowCount(), 6);
    EXPECT_FALSE(grid->view()->model()->data(mark, Qt::DecorationRole).value<QIcon>().isNull());
    const QStringList stored =
        testsupport::recordsOf(demo.path(), YearTableName(YearTableFamily::Estimate, ScheduleKind::Allocations, day),
                               {QStringLiteral("KVK")});
    EXPECT_EQ(stored.value(3), QStringLiteral("*0"));
}

// The schedule tab is for viewing: the keys of the commands whose buttons
// it hides start nothing there, as the buttons cannot; on the estimate tab
// the buttons and the keys are there again.
TEST_F(EstimateWindowTest, TheKeysOfTheEstimateCommandsFollowTheirButtonsOverTheTabs)
{
    load();
    struct Key {
        const char* command;
        QKeyCombination key;
    };
    const Key keys[] = {{"acInsertItem", QKeyCombination(Qt::Key_Insert)},
                        {"acInsertItem1", Qt::CTRL | Qt::Key_V},
                        {"acUpdateItem", Qt::CTRL | Qt::Key_Insert},
                        {"acDelete", Qt::CTRL | Qt::Key_Delete},
                        {"acPrintKosht", Qt::CTRL | Qt::Key_P}};
    QStringList started;
    for (const Key& k : keys)
        QObject::connect(action(k.command), &QAction::triggered, &window, [&started, &k] { started << k.command; });

    auto* tabs = child<QTabWidget>(window, "cxGrid1");
    tabs->setCurrentIndex(0);
    QTableView* schedule = child<MemGrid>(window, "gridR")->view();
    for (const Key& k : keys) {
        SCOPED_TRACE(k.command);
        schedule->setFocus();
        // Whatever a command would open is closed at once.
        QTimer::singleShot(0, [this] {
            if (QWidget* shown = QApplication::activeModalWidget(); shown && shown != &window)
                shown->close();
        });
        // A row form started here stops at once on the fixture's empty
        // budget book, before the look above hears of it: started as well.
        try {
            QTest::keyClick(schedule, k.key.key(), k.key.keyboardModifiers());
        } catch (const std::exception&) {
            started << k.command;
        }
        QCoreApplication::processEvents();
        window.activateWindow();
        ASSERT_TRUE(testsupport::waitActive(&window));
    }
    EXPECT_EQ(started, QStringList());
    EXPECT_TRUE(sink.questions.empty());

    tabs->setCurrentIndex(1);
    for (const Key& k : keys)
        EXPECT_TRUE(action(k.command)->isEnabled() && action(k.command)->isVisible()) << k.command;
}

TEST_F(EstimateWindowTest, ThePrintMenuShowsTheIndividualItemsOnlyForAnIndividualEstimate)
{
    auto* menu = child<QMenu>(window, "PopupMenu2");
    auto visibleItems = [menu] {
        QStringList out;
        for (QAction* a : menu->actions())
            if (a->isVisible())
                out << a->text().section(QLatin1Char('\t'), 0, 0);
        return out;
    };
    const QStringList summary{QStringLiteral("Річний кошторис"), QStringLiteral("Помісячний план ЗФ"),
                              QStringLiteral("Помісячний план CФ")};
    WritableProgram().Vrosp = QStringLiteral("звед.");
    emit menu->aboutToShow();
    EXPECT_EQ(visibleItems(), summary);
    WritableProgram().Vrosp = QStringLiteral("інд.");  // decided each time the menu opens
    emit menu->aboutToShow();
    const QStringList individual{QStringLiteral("Річний індивід. кошторис"),
                                 QStringLiteral("Помісячний індивід. план ЗФ"),
                                 QStringLiteral("Помісячний індивід. план СФ")};
    EXPECT_EQ(visibleItems(), summary + individual);

    // The individual prints: the command's caption and hint, the item's
    // caption of its own and the command's hint in the status bar.
    struct Print {
        const char* action;
        const char* caption;
        const char* item;
        const char* hint;
    };
    const Print prints[] = {
        {"acPrintKoshtI2", "Друк річного індивід. кошторису (2)", "Річний індивід. кошторис",
         "Друк річного індивідуального кошторису"},
        {"acPrintPlanI2ZF", "Помісячний індивід. план ЗФ", "Помісячний індивід. план ЗФ",
         "Друк помісячного індивідуального плану загального фонду"},
        {"acPrintPlanI2SF", "Помісячний індивід. план СФ", "Помісячний індивід. план СФ",
         "Друк помісячного індивідуального плану спеціального фонду"},
    };
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 6);
    for (int i = 0; i < 3; ++i) {
        const Print& p = prints[i];
        QAction* command = action(p.action);
        EXPECT_EQ(command->text(), QString::fromUtf8(p.caption)) << p.action;
        EXPECT_EQ(command->statusTip(), QString::fromUtf8(p.hint)) << p.action;
        QAction* item = items[3 + i];
        EXPECT_EQ(item->text().section(QLatin1Char('\t'), 0, 0), QString::fromUtf8(p.item)) << p.action;
        EXPECT_EQ(item->statusTip(), QString::fromUtf8(p.hint)) << p.action;
    }
}

TEST_F(EstimateWindowTest, HelpOpensTheRegistersHelpWindow)
{
    QString shown;
    QTimer::singleShot(0, [&shown] {
        QWidget* help = QApplication::activeModalWidget();
        ASSERT_NE(help, nullptr);
        shown = help->objectName();
        QTest::keyClick(help, Qt::Key_Escape);
    });
    action("acHelp")->trigger();
    EXPECT_EQ(shown, QStringLiteral("TfrmR_KoshtHlp"));
}

TEST_F(EstimateWindowTest, ClosingBringsBackEveryEconomicCodeAndExitEmptiesTheTabs)
{
    load();
    window.estimates().prepareMonthlyRow();
    ASSERT_EQ(dm().dxMemR_ZPK.rowCount(), 4);
    action("acExit")->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_GT(dm().dxMemR_ZPK.rowCount(), 20);
    EXPECT_EQ(window.estimates().dxMemZvdb_gg.rowCount(), 0);
    EXPECT_EQ(window.estimates().dxMemRvdb_gg.rowCount(), 0);
}

// The rows of each sheet of a workbook as openpyxl reads them: one line per
// row, the cells separated by "|".
QStringList sheetRows(const QString& path, int sheet)
{
    const char* script = R"(
import openpyxl, sys
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[int(sys.argv[2])]
for row in ws.iter_rows(values_only=True):
    print('|'.join('' if v is None else str(v) for v in row))
)";
    const auto result = testsupport::runPython(QString::fromUtf8(script), {path, QString::number(sheet)});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return result.out.split(QLatin1Char('\n'));
}

TEST_F(EstimateWindowTest, TheWorkbookHasTheScheduleOnSheetOneAndTheRowsOnSheetTwo)
{
    if (!testsupport::pythonHas(QStringLiteral("openpyxl")))
        GTEST_SKIP() << "python3-openpyxl is not installed";
    load();
    kittest::RecordingKitUi kit;
    testsupport::TempFolder out;
    const QStringList saved =
        SaveEstimateWorkbook(nullptr, window.estimates().dxMemRvdb_gg, window.estimates().dxMemZvdb_gg, out.path());
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(kit.opened, saved);
    const QString schedule = sheetRows(saved[0], 0).join(QLatin1Char('\n'));
    const QString rows = sheetRows(saved[0], 1).join(QLatin1Char('\n'));
    EXPECT_TRUE(schedule.contains(QStringLiteral("Розпис асигнувань")));
    EXPECT_TRUE(schedule.contains(QStringLiteral("|2301040|0|2111|10|1200000")));
    EXPECT_FALSE(schedule.contains(QStringLiteral("104513")));  // the schedule has no institutions
    EXPECT_TRUE(rows.contains(QStringLiteral("Річний кошторис та помісячний план асигнувань")));
    EXPECT_TRUE(rows.contains(QStringLiteral("|104513|10|0|2301070|0|2240|10|96000")));
    EXPECT_TRUE(kittest::ErrorTexts(sink).isEmpty());
    EXPECT_TRUE(sink.texts().isEmpty());

    // A workbook that cannot be saved is reported as the error of closing
    // it, naming the file it could not write, not dropped in silence.
    const QString missing = out.file(QStringLiteral("no/such/folder"));
    EXPECT_TRUE(SaveEstimateWorkbook(nullptr, window.estimates().dxMemRvdb_gg, window.estimates().dxMemZvdb_gg, missing)
                    .isEmpty());
    ASSERT_EQ(kit.questions.size(), 1u);
    EXPECT_EQ(kit.questions[0].kind, WarnKindError);
    const QString& failure = kit.questions[0].text;
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Закриття Excel\r\nНе вдалося записати книгу ") + missing
                                   + QStringLiteral("/Zvdb_")))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral(".xlsx: "))) << failure.toStdString();
    EXPECT_EQ(kit.opened, saved);
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();
}

}  // namespace
