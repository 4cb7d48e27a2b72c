// The refined estimate register driven offscreen over the demo database with
// this year's estimate and changes: opening, the kind typed or chosen, the
// build, the load and its grid, every print item by Vrosp, the workbook, the
// help and the exit.
#include "estimates/ui/TfrmR_KoshtUz.h"

#include "PrintTestSupport.h"

#include "budget/YearTables.h"
#include "core/settings/ProgramValues.h"
#include "core/ui/CommandBar.h"
#include "core/ui/HelpWindow.h"
#include "core/ui/MemGrid.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"
#include "demodb/DemoDatabase.h"
#include "estimates/EstimateWorkbook.h"
#include "excel/KitTestSupport.h"
#include "layouts/TableLayouts.h"
#include "support/OpenedDemoFolder.h"
#include "support/TestSupport.h"
#include "support/WidgetSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

using testsupport::child;

namespace {

class RefinedEstimateWindowTest : public ::testing::Test {
protected:
    RefinedEstimateWindowTest()
    {
        writeDemoEstimates(demo.path(), day);
        writeDemoChanges(demo.path(), day);
        // The register works on the day the demo's year tables were written
        // for: the clock may turn to another year during the test.
        window.refined().setToday(day);
        WritableProgram().Vrosp = QStringLiteral("звед.");
        window.show();
        window.activateWindow();
        EXPECT_TRUE(testsupport::waitActive(&window));
    }

    void run(const char* action) { child<QAction>(window, action)->trigger(); }
    QComboBox* kind() { return child<QComboBox>(window, "cxNrgl"); }
    QTabWidget* level() { return child<QTabWidget>(window, "cxGrid1"); }
    MemTableModel* grid() { return child<MemGrid>(window, "grid")->model(); }
    QString yearName(YearTableFamily family, ScheduleKind k = ScheduleKind::Allocations)
    {
        return YearTableName(family, k, day);
    }
    QString successText(const QString& refined) const
    {
        return QStringLiteral("Уточнений кошторис %1 зформовано!").arg(QDir(demo.path()).filePath(refined));
    }
    // Types a kind as a user would, replacing the field's text.
    void typeKind(const QString& text)
    {
        kind()->setFocus();
        kind()->lineEdit()->selectAll();
        QTest::keyClicks(kind(), text);
    }
    int column(const QString& field)
    {
        for (int c = 0; c < grid()->columnCount(); ++c)
            if (grid()->columns()[c].field == field)
                return c;
        return -1;
    }

    const QDate day = QDate::currentDate();
    QApplication& application = testsupport::app();
    testsupport::OpenedDemoFolder demo;
    testsupport::RecordingSink sink;
    printtest::CapturingPresenter presenter;
    TfrmR_KoshtUz window;
};

TEST_F(RefinedEstimateWindowTest, OpensOnAllocationsWithItsToolbarAndPrintMenu)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Уточнений кошторис (з урахуванням змін)"));
    EXPECT_EQ(kind()->currentText(), QStringLiteral("1 - асигнування"));
    EXPECT_EQ(level()->tabText(0), QStringLiteral("Уточнений кошторис асигнувань (з урахуванням змін)"));
    EXPECT_EQ(level()->toolTip(), QStringLiteral("Перегляд уточненого кошторису асигнувань (з урахуванням змін)"));
    EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("lblChoose")) != nullptr);

    QStringList buttons;
    auto* bar = child<CommandBar>(window, "toolBar");
    for (QAction* a : bar->actions()) {
        if (a->isSeparator())
            continue;
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
        buttons << (qobject_cast<QWidgetAction*>(a) && button ? button->text() : a->text());
    }
    EXPECT_EQ(buttons,
              (QStringList{QStringLiteral("Завантажити"), QStringLiteral("Формування уточненого кошторису"),
                           QStringLiteral("Друк уточненого кошторису та помісячного плану"),
                           QStringLiteral("Зберегти в Excel"), QStringLiteral("Допомога"), QStringLiteral("Вихід")}));
    EXPECT_EQ(child<QAction>(window, "acExec")->statusTip(), QStringLiteral("Завантажити дані уточненого кошторису"));
    EXPECT_EQ(child<QAction>(window, "acSumAll")->statusTip(),
              QStringLiteral("Формування уточненого кошторису (з урахуванням змін)"));
    EXPECT_EQ(child<QAction>(window, "Excel_Export_1")->statusTip(),
              QStringLiteral("Записати документи в таблицю Excel"));
    QStringList items;
    for (QAction* a : child<QMenu>(window, "PopupMenu1")->actions())
        items << a->text().section(u'\t', 0, 0);
    EXPECT_EQ(items, (QStringList{QStringLiteral("Річний кошторис"), QStringLiteral("Помісячний план ЗФ"),
                                  QStringLiteral("Помісячний план СФ")}));
    EXPECT_EQ(child<QAction>(window, "acPrintKoshtZmF")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));

    // Enter in the kind field moves on; a command's hint goes to the status bar.
    kind()->setFocus();
    ASSERT_TRUE(kind()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(kind()->hasFocus() || kind()->lineEdit()->hasFocus());
    EXPECT_EQ(kind()->currentText(), QStringLiteral("1 - асигнування"));
    QStatusTipEvent tip(QStringLiteral("Завантажити дані уточненого кошторису"));
    QApplication::sendEvent(child<CommandBar>(window, "toolBar"), &tip);
    EXPECT_EQ(window.findChild<QStatusBar*>()->currentMessage(),
              QStringLiteral("Завантажити дані уточненого кошторису"));
}

TEST_F(RefinedEstimateWindowTest, BuildThenLoadShowsTheEstimateWithItsChanges)
{
    // No refined table yet.
    run("acExec");
    EXPECT_EQ(sink.takeTexts(),
              QStringList{QStringLiteral("Файл уточненого річного кошторису та помісячного плану %1 відсутній!")
                              .arg(yearName(YearTableFamily::RefinedEstimate))});
    run("acSumAll");
    EXPECT_EQ(sink.takeTexts(), QStringList{successText(yearName(YearTableFamily::RefinedEstimate))});
    EXPECT_EQ(grid()->rowCount(), 0) << "the build does not load";

    WritableProgram().SumK = QStringLiteral("коп.");
    run("acExec");
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();
    // Six estimate rows; the Ministry's changes fall on four of their keys, the
    // main fund manager's on an institution of its own.
    ASSERT_EQ(grid()->rowCount(), 7);
    QStringList captions;
    for (int c = 0; c < grid()->columnCount(); ++c)
        captions << grid()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(captions.mid(0, 11),
              (QStringList{QStringLiteral("№ з/п"), QStringLiteral("Бюджет"), QStringLiteral("Рів.розп."),
                           QStringLiteral("КВК"), QStringLiteral("Код одерж. "), QStringLiteral("ГУОРУ"),
                           QStringLiteral("УОР"), QStringLiteral("КПК"), QStringLiteral("КФК"), QStringLiteral("КЕКВ"),
                           QStringLiteral("Вид розп.")}));
    EXPECT_EQ(captions.last(), QStringLiteral("Дата ост.змін"));
    EXPECT_FALSE(captions.contains(QStringLiteral("S204")));
    // The wages row with the Ministry's 50 000 of March.
    const int kekv = column(QStringLiteral("KEKV")), sutvg = column(QStringLiteral("SUTVG")),
              dagl = column(QStringLiteral("DAGL"));
    int wages = -1;
    for (int r = 0; r < grid()->rowCount(); ++r)
        if (grid()->index(r, kekv).data().toString() == QStringLiteral("2111")
            && grid()->index(r, column(QStringLiteral("KPOL"))).data().toString() == QStringLiteral("104512"))
            wages = r;
    ASSERT_GE(wages, 0);
    EXPECT_EQ(grid()->index(wages, sutvg).data().toString(), QStringLiteral("1 250 000"));
    EXPECT_EQ(grid()->index(wages, dagl).data().toString(),
              QDate(day.year(), 3, 14).toString(QStringLiteral("dd.MM.yyyy")));
    // Cells in whole hryvnias, S203 plain, footers with kopecks under "коп.".
    EXPECT_EQ(grid()->footerText(sutvg), QStringLiteral("1 676 500.50"));
    // The footer's sums with their kopecks stand whole on their one line:
    // the columns are as wide as their footers ask.
    QApplication::processEvents();
    MemGrid* shown = child<MemGrid>(window, "grid");
    QTableView* footer = nullptr;
    for (QTableView* view : shown->findChildren<QTableView*>())
        if (view != shown->view() && view->isVisible())
            footer = view;
    ASSERT_NE(footer, nullptr);
    for (const QString& field : {QStringLiteral("SUTVG"), QStringLiteral("SUTVSG"), QStringLiteral("SUTVS"),
                                 QStringLiteral("SUTVD"), QStringLiteral("SUTVI"), QStringLiteral("SUTVR")}) {
        const QModelIndex sum = footer->model()->index(0, column(field));
        QStyleOptionViewItem option;
        option.initFrom(footer);
        option.font = sum.data(Qt::FontRole).value<QFont>();
        const QSize wanted = footer->itemDelegate()->sizeHint(option, sum);
        EXPECT_LE(wanted.width(), footer->columnWidth(sum.column()))
            << field.toStdString() << " " << sum.data().toString().toStdString();
        EXPECT_LE(wanted.height(), footer->rowHeight(0)) << field.toStdString();
    }

    // A kind typed by hand is taken; one that names none is refused.
    typeKind(QStringLiteral("3"));
    EXPECT_EQ(level()->tabText(0), QStringLiteral("Уточнений кошторис повернення кредитів (з урахуванням змін)"));
    run("acSumAll");
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Файл річного кошторису та помісячного плану %1 відсутній!")
                                                .arg(yearName(YearTableFamily::Estimate, ScheduleKind::LoansRepaid))});
    const QString loans = yearName(YearTableFamily::Estimate, ScheduleKind::LoansRepaid);
    layouts::createEmptyTable(*layouts::findLayout(loans), demo.path(), loans);
    run("acSumAll");
    sink.takeTexts();
    run("acExec");
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Дані відсутні !")});
    EXPECT_EQ(grid()->rowCount(), 0);

    typeKind(QStringLiteral("7 - other"));
    run("acExec");
    run("acSumAll");
    EXPECT_EQ(sink.takeTexts(), (QStringList{QStringLiteral("Потрібно задати параметри відбору!"),
                                             QStringLiteral("Потрібно задати параметри відбору!")}));
}

TEST_F(RefinedEstimateWindowTest, EveryPrintItemFollowsTheKindOfEstimate)
{
    run("acSumAll");
    sink.takeTexts();
    // Summary: the estimate and its special fund, then each plan.
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(presenter.documents.size(), 2u);
    EXPECT_EQ(presenter.documents[0].caption, QStringLiteral("Уточнений розподіл показників зведених кошторисів"));
    EXPECT_EQ(presenter.documents[1].caption, QStringLiteral("Уточнені зведені показники спеціального фонду"));
    run("acPrintPlanZmZf");
    EXPECT_EQ(presenter.documents.size(), 3u);
    run("acPrintPlanZmSf");
    EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Інформація відсутня !")});  // no special-fund plan rows

    // Individual: the demo estimate serves three institutions.
    WritableProgram().Vrosp = QStringLiteral("інд.");
    for (const char* item : {"acPrintKoshtZmF", "acPrintPlanZmZf", "acPrintPlanZmSf"})
        run(item);
    const QString refused =
        QStringLiteral("Уточнений кошторис містить дані по 3 розпорядниках коштів. Звіт формуватися не буде!");
    EXPECT_EQ(sink.takeTexts(), (QStringList{refused, refused, refused}));
    EXPECT_EQ(presenter.documents.size(), 3u);
}

TEST_F(RefinedEstimateWindowTest, WorkbookHelpAndExit)
{
    run("acSumAll");
    run("acExec");
    sink.takeTexts();
    if (testsupport::pythonHas(QStringLiteral("openpyxl"))) {
        kittest::RecordingKitUi kit;
        testsupport::TempFolder out;
        const QStringList saved = SaveRefinedEstimateWorkbook(nullptr, window.refined().dxMemZvdb_gg, out.path());
        ASSERT_EQ(saved.size(), 1);
        const auto read = testsupport::runPython(
            QStringLiteral("import openpyxl, sys\nws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                           "for row in ws.iter_rows(values_only=True):\n    print('|'.join('' if v is None else str(v) "
                           "for v in row))\n"),
            {saved[0]});
        EXPECT_TRUE(read.out.contains(QStringLiteral("Уточнений кошторис (з урахуванням змін)")))
            << read.out.toStdString();
        EXPECT_TRUE(read.out.contains(QStringLiteral("|104512|10|0|2301040|0|2111|10|1250000")))
            << read.out.toStdString();
        EXPECT_TRUE(kittest::ErrorTexts(sink).isEmpty());
        EXPECT_TRUE(sink.texts().isEmpty());

        // A workbook that cannot be saved is reported as the error of closing
        // it, naming the file it could not write, not dropped in silence.
        const QString missing = out.file(QStringLiteral("no/such/folder"));
        EXPECT_TRUE(SaveRefinedEstimateWorkbook(nullptr, window.refined().dxMemZvdb_gg, missing).isEmpty());
        ASSERT_EQ(kit.questions.size(), 1u);
        EXPECT_EQ(kit.questions[0].kind, WarnKindError);
        const QString& failure = kit.questions[0].text;
        EXPECT_TRUE(failure.startsWith(QStringLiteral("Закриття Excel\r\nНе вдалося записати книгу ") + missing
                                       + QStringLiteral("/Uzvdb_")))
            << failure.toStdString();
        EXPECT_TRUE(failure.contains(QStringLiteral(".xlsx: "))) << failure.toStdString();
        EXPECT_EQ(kit.opened, saved);
        EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();
    }

    QString helpText;
    testsupport::onNextModal([&](QWidget* help) {
        if (auto* window = qobject_cast<HelpWindow*>(help))
            helpText = window->text();
        help->close();
    });
    run("acHelp");
    EXPECT_TRUE(helpText.contains(QStringLiteral("Формування уточненого кошторису – виконується формування")))
        << helpText.toStdString();
    EXPECT_TRUE(helpText.contains(QStringLiteral("Uzpdb_gg.dbf")));

    ASSERT_GT(window.refined().dxMemZvdb_gg.rowCount(), 0);
    run("acExit");
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.refined().dxMemZvdb_gg.rowCount(), 0);
}

}  // namespace
