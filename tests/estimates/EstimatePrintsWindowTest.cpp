// The print commands of the estimates register started from its window
// offscreen, over the demo database with this year's estimate (two
// institutions, 104512 with a general-fund plan): each reaches its builder
// and its previews, the fund manager picker answered by the test.
#include "estimates/ui/TfrmR_Kosht.h"

#include "PrintTestSupport.h"

#include "budget/YearTables.h"
#include "core/settings/ProgramValues.h"
#include "core/ui/MemGrid.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "db/SqlConnection.h"
#include "demodb/DemoDatabase.h"
#include "support/OpenedDemoFolder.h"
#include "support/TestSupport.h"
#include "support/WidgetSupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using testsupport::child;
using testsupport::onNextModal;

namespace {

// Each test drives the real window by shortcut or menu item, then reads what was printed from
// presenter and what was said from messages. Members are built in the order they are declared and
// destroyed in reverse, so the application, the demo folder and both recorders exist before the
// window and outlive it.
class EstimatePrintsWindowTest : public ::testing::Test {
protected:
    EstimatePrintsWindowTest()
    {
        // All members, the window included, are already built when this body runs, so the year
        // tables appear under an existing window. They must be written before the first print,
        // which reads them.
        writeDemoEstimates(demo.path(), day);
        // The register works on the day the demo's year tables were written
        // for: the clock may turn to another year during the test.
        window.estimates().setToday(day);
        window.show();
        window.activateWindow();
        // A shortcut such as Ctrl+P reaches its action only while the window is active, so the
        // fixture waits for that. It is an EXPECT because gtest's ASSERT macros return from the
        // function and cannot be used in a constructor.
        EXPECT_TRUE(testsupport::waitActive(&window));
    }

    // Runs an item of the print menu as the user picks it.
    void pick(const QString& caption)
    {
        auto* menu = child<QMenu>(window, "PopupMenu2");
        // The menu is not really popped up, so the signal is emitted by hand. Whatever adjusts the
        // items on opening then runs before their visibility is checked.
        emit menu->aboutToShow();
        for (QAction* item : menu->actions()) {
            // A menu text may carry its shortcut after a tab: "Name\tCtrl+P" is compared as
            // "Name". The match is exact, so a Latin letter in place of a similar Cyrillic one
            // finds no item.
            if (item->text().section(u'\t', 0, 0) == caption) {
                // A failed ASSERT leaves only this helper, and the test that called it goes on.
                ASSERT_TRUE(item->isVisible()) << caption.toStdString();
                item->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no item " << caption.toStdString();
    }

    // The first page's text of every document previewed so far.
    QStringList previewed()
    {
        QStringList pages;
        for (const ReportDocument& d : presenter.documents)
            pages << d.pageTexts(0).join(u' ');
        // Emptying the presenter makes each call report only the documents since the call before,
        // so an empty list means that nothing was previewed in between.
        presenter.documents.clear();
        return pages;
    }

    // The picker answers with the institution of that network code, or
    // cancels; the caption it showed is kept.
    void answerPicker(const QString& kpol)
    {
        // The answer is set up before the command that opens the picker, because a modal dialog
        // holds up the caller until it closes. The code is captured by value since the callback
        // runs after this method has returned.
        onNextModal([this, kpol](QWidget* w) {
            pickerCaption = w->windowTitle();
            if (kpol.isEmpty()) {
                w->close();
                return;
            }
            // Column 0 of the grid holds the network code. If no row matches, the current row
            // stays as it was and OK is pressed all the same, so the caller must name an
            // institution that the picker lists.
            QTableView* view = child<MemGrid>(*w, "cxGrid1")->view();
            for (int row = 0; row < view->model()->rowCount(); ++row)
                if (view->model()->index(row, 0).data().toString() == kpol)
                    view->setCurrentIndex(view->model()->index(row, 0));
            child<QPushButton>(*w, "btnOk")->click();
        });
    }

    // Only the rows of 104512 stay in this year's allocations.
    void keepOneInstitution()
    {
        // The table name is built from the same day the fixture wrote the tables for, so the
        // deletion hits the table that the window reads.
        dm().ADOConnection2.execute(QStringLiteral("DELETE FROM \"%1\" WHERE Kpol = 104513")
                                        .arg(YearTableName(YearTableFamily::Estimate, ScheduleKind::Allocations, day)));
    }

    // The clock is read once, as the first member, and this one value serves the tables, the
    // register and the deletion.
    const QDate day = QDate::currentDate();
    QApplication& application = testsupport::app();
    testsupport::OpenedDemoFolder demo;
    testsupport::RecordingSink messages;
    printtest::CapturingPresenter presenter;
    TfrmR_Kosht window;
    // Filled by the picker callback; clear it before checking that a later command showed no
    // picker.
    QString pickerCaption;
};

TEST_F(EstimatePrintsWindowTest, SummaryPrintsOfTheNetwork)
{
    WritableProgram().Vrosp = QStringLiteral("звед.");
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    QStringList pages = previewed();
    // One press of Ctrl+P gives two documents, the distribution and then the special-fund summary.
    // The messages are added to the failure text because a refused print explains itself there.
    ASSERT_EQ(pages.size(), 2) << messages.texts().join(u'|').toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Розподіл показників зведених кошторисів"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Зведення показників спеціального фонду"))) << pages[1].toStdString();

    pick(QStringLiteral("Помісячний план ЗФ"));
    pages = previewed();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(
        QStringLiteral("Розподіл показників зведених планів асигнувань загального фонду державного бюджету")))
        << pages[0].toStdString();

    // The demo has no special-fund plan.
    pick(QStringLiteral("Помісячний план CФ"));
    EXPECT_TRUE(previewed().isEmpty());
    EXPECT_EQ(messages.takeTexts(), QStringList{"Інформація відсутня !"});

    // The individual items are neither shown nor run.
    auto* menu = child<QMenu>(window, "PopupMenu2");
    emit menu->aboutToShow();
    QStringList shown;
    for (QAction* item : menu->actions())
        if (item->isVisible())
            shown << item->text().section(u'\t', 0, 0);
    EXPECT_EQ(shown, (QStringList{"Річний кошторис", "Помісячний план ЗФ", "Помісячний план CФ"}));
    // The actions are found by object name and triggered past the menu, which shows that hiding
    // the items is not the only thing that stops them.
    for (const char* action : {"acPrintKoshtI2", "acPrintPlanI2ZF", "acPrintPlanI2SF"})
        child<QAction>(window, action)->trigger();
    EXPECT_TRUE(previewed().isEmpty());
    EXPECT_TRUE(messages.takeTexts().isEmpty());
}

TEST_F(EstimatePrintsWindowTest, AnIndividualEstimateServesOneInstitution)
{
    WritableProgram().Vrosp = QStringLiteral("інд.");
    pick(QStringLiteral("Річний кошторис"));
    EXPECT_TRUE(previewed().isEmpty());
    ASSERT_EQ(messages.shown.size(), 1u);
    // The kind is checked first because takeTexts empties the recorder.
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(messages.takeTexts(),
              QStringList{"Кошторис містить дані по 2 розпорядниках коштів. Звіт формуватися не буде!"});

    // The same window prints once one institution is left, so the count is taken at each print and
    // not kept from the refused one.
    keepOneInstitution();
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    QStringList pages = previewed();
    ASSERT_EQ(pages.size(), 2) << messages.texts().join(u'|').toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Кошторис"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("104512"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Зведення показників спеціального фонду"))) << pages[1].toStdString();

    pick(QStringLiteral("Помісячний план ЗФ"));
    pages = previewed();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("План асигнувань загального фонду державного бюджету")))
        << pages[0].toStdString();
    EXPECT_TRUE(messages.takeTexts().isEmpty());
}

TEST_F(EstimatePrintsWindowTest, TheSecondFormsOfTheInstitutionThePickerChooses)
{
    WritableProgram().Vrosp = QStringLiteral("інд.");
    answerPicker(QString());
    pick(QStringLiteral("Річний індивід. кошторис"));
    EXPECT_EQ(pickerCaption, QStringLiteral("Вибір розпорядника коштів "));
    EXPECT_TRUE(previewed().isEmpty()) << "cancelled";

    answerPicker(QStringLiteral("104513"));
    pick(QStringLiteral("Річний індивід. кошторис"));
    QStringList pages = previewed();
    ASSERT_EQ(pages.size(), 2) << messages.texts().join(u'|').toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("НАДХОДЖЕННЯ - усього"))) << pages[0].toStdString();
    // 2301070 is the KPK of 104513, so the choice made in the picker did reach the report.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("2301070"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Зведення показників спеціального фонду кошторису")))
        << pages[1].toStdString();

    // Only 104512 has a general-fund plan: no picker; nobody has a special one.
    pickerCaption.clear();
    pick(QStringLiteral("Помісячний індивід. план ЗФ"));
    pages = previewed();
    ASSERT_EQ(pages.size(), 1) << messages.texts().join(u'|').toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("ПЛАН АСИГНУВАНЬ"))) << pages[0].toStdString();
    EXPECT_TRUE(pickerCaption.isEmpty());
    pick(QStringLiteral("Помісячний індивід. план СФ"));
    // Unlike the summary item, which answers "Інформація відсутня !", the individual one ends
    // without a message when there is no plan.
    EXPECT_TRUE(previewed().isEmpty());
    EXPECT_TRUE(messages.takeTexts().isEmpty());
}

TEST_F(EstimatePrintsWindowTest, AMissingTemplateIsNamedAndNothingPrints)
{
    WritableProgram().Vrosp = QStringLiteral("звед.");
    // The template is removed after the window has opened, so its absence is met by the print
    // itself.
    ASSERT_TRUE(QFile::remove(demo.file(QStringLiteral("Zzdbr.Dbf"))));
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(previewed().isEmpty());
    EXPECT_EQ(messages.takeTexts(), QStringList{"Файл Zzdbr.Dbf не знайдено!"});

    WritableProgram().Vrosp = QStringLiteral("інд.");
    ASSERT_TRUE(QFile::remove(demo.file(QStringLiteral("Zzdbm.Dbf"))));
    pick(QStringLiteral("Помісячний індивід. план ЗФ"));
    EXPECT_TRUE(previewed().isEmpty());
    EXPECT_EQ(messages.takeTexts(), QStringList{"Файл Zzdbm.Dbf не знайдено!"});
}

}  // namespace
