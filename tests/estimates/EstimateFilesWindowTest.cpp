// The checks and exchange files of the estimates register started from its
// window offscreen, over the demo database with this year's estimate and
// schedule: each command reaches its logic with the register's kind and
// rows, and its protocols and dialogs.
#include "estimates/ui/TfrmR_Kosht.h"

#include "PrintTestSupport.h"

#include "datamodule/Tdm.h"
#include "demodb/DemoDatabase.h"
#include "support/OpenedDemoFolder.h"
#include "support/TestSupport.h"
#include "support/WidgetSupport.h"

#include <QAction>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using testsupport::child;

namespace {

class EstimateFilesWindowTest : public ::testing::Test {
protected:
    EstimateFilesWindowTest()
    {
        writeDemoEstimates(demo.path(), QDate::currentDate());
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void run(const char* action) { child<QAction>(window, action)->trigger(); }
    // The captions of the documents previewed so far.
    QStringList previewed()
    {
        QStringList captions;
        for (const ReportDocument& d : presenter.documents)
            captions << d.pageTexts(0).join(u' ');
        presenter.documents.clear();
        return captions;
    }

    QApplication& application = testsupport::app();
    testsupport::OpenedDemoFolder demo;
    testsupport::RecordingSink messages;
    printtest::CapturingPresenter presenter;
    TfrmR_Kosht window;
};

TEST_F(EstimateFilesWindowTest, TheChecksPrintTheirProtocolsForTheChosenKind)
{
    run("acCheckRv");
    EXPECT_EQ(messages.takeTexts(), QStringList{"Потрібно завантажити дані!"}) << "nothing loaded yet";
    run("acExec");

    run("acCheckZf");
    QStringList shown = previewed();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("( загальний фонд )"))) << shown[0].toStdString();

    // The demo state budget has no special-fund schedule.
    run("acCheckSf");
    shown = previewed();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("( спеціальний фонд )"))) << shown[0].toStdString();
    EXPECT_EQ(messages.takeTexts(), QStringList{"Перевірка кошторису на відповідність розпису витрат не можлива через "
                                                "відсутність файла розпису витрат СФ!"});

    run("acCheckRv");
    shown = previewed();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Протокол відхилень кошторису від розпису"))) << shown[0].toStdString();
    EXPECT_TRUE(messages.takeTexts().isEmpty());
}

}  // namespace
