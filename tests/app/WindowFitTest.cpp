// Every register, the export, the search and the viewer of exchange files
// opened from their entries on a 1024 x 768 screen: each asks for no more
// than the screen, opens within it, and the last button of its tool bar
// (the way out) lies within the window and the screen, shown.
#include "support/OpenedDemoFolder.h"
#include "support/WidgetSupport.h"

#include "changes/ui/TfrmR_KoshtZm.h"
#include "commitments/exchange/ui/DocumentWindows.h"
#include "commitments/ui/CommitmentWindows.h"
#include "core/ProgramValues.h"
#include "core/ui/CommandBar.h"
#include "core/ui/ScreenFit.h"
#include "distribution/ui/TfrmR_Distrib.h"
#include "distribution/ui/TfrmR_Order.h"
#include "documents/ui/TfrmR_Docum.h"
#include "estimates/ui/TfrmR_Kosht.h"
#include "estimates/ui/TfrmR_KoshtUz.h"
#include "plan_of_use/ui/PlanOfUseWindows.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

// The offscreen platform with one screen of 1024 x 768, before the
// application is made; every window fitted as the program fits them.
class SmallScreen : public testing::Environment {
public:
    void SetUp() override
    {
        const QString config = QDir::temp().absoluteFilePath(QStringLiteral("torvenix-screen-1024x768.json"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024, "height": 768,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}],
                       "windowFrameMargins": false})");
        file.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
        testsupport::app();
        FitWindowsToScreen();
    }
};

const testing::Environment* const smallScreen = testing::AddGlobalTestEnvironment(new SmallScreen);

// The last shown button of the window's tool bar: the register's command
// bar, or the row of buttons of the document windows.
QWidget* lastToolButton(QWidget* window)
{
    if (auto* bar = window->findChild<CommandBar*>(QStringLiteral("toolBar"))) {
        QWidget* last = nullptr;
        for (QAction* action : bar->actions()) {
            QWidget* widget = bar->widgetForAction(action);
            if (widget && action->isVisible() && !action->isSeparator())
                last = widget;
        }
        return last;
    }
    return window->findChild<QToolButton*>(QStringLiteral("tbExit"));
}

struct Entry {
    const char* window;
    std::function<void()> open;
};

class WindowFit : public testing::TestWithParam<Entry> {
protected:
    testsupport::OpenedDemoFolder demo;
};

TEST_P(WindowFit, OpensWithinTheScreenWithItsToolBarInReach)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(1024, 768));
    bool opened = false;
    testsupport::onNextModal([&](QWidget* window) {
        opened = true;
        QApplication::processEvents();
        const QSize hint = window->sizeHint();
        const QRect frame = window->frameGeometry();
        std::printf("%s: size hint %dx%d, opened %dx%d at %d,%d\n", GetParam().window, hint.width(), hint.height(),
                    frame.width(), frame.height(), frame.x(), frame.y());
        EXPECT_LE(hint.width(), screen.width());
        EXPECT_LE(hint.height(), screen.height());
        EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                            << frame.height();
        QWidget* last = lastToolButton(window);
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(last->isVisible());
        const QRect button(last->mapToGlobal(QPoint(0, 0)), last->size());
        EXPECT_TRUE(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).contains(button));
        EXPECT_TRUE(screen.contains(button));
        // Nothing of the bar cuts the button off.
        EXPECT_EQ(last->visibleRegion().boundingRect().size(), last->size());
        window->close();
    });
    GetParam().open();
    EXPECT_TRUE(opened);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowFit,
    testing::Values(Entry{"TfrmR_Docum", [] { ShowDocumentRegister(CommitmentWindowsOfRegister()); }},
                    Entry{"TfrmR_Distrib", [] { ShowDistributionRegister(); }},
                    Entry{"TfrmR_Order", [] { ShowOrdersRegister(); }},
                    Entry{"TfrmR_Kosht", [] { ShowEstimateRegister(); }},
                    Entry{"TfrmR_KoshtUz", [] { ShowRefinedEstimateRegister(); }},
                    Entry{"TfrmR_KoshtZm", [] { ShowChangeRegister(); }},
                    Entry{"TfrmR_KoshtZmGl", [] { ShowChangeRegisterGl(); }},
                    Entry{"TfrmR_PlanV", [] { ShowPlanOfUseRegister(); }},
                    Entry{"TfrmR_PlanvZm", [] { ShowPlanOfUseChangeRegister(); }},
                    Entry{"TfrmExpR_Docum", [] { ShowDocumentExport(); }},
                    Entry{"TfrmFndR_Docum", [] { ShowDocumentSearch(); }},
                    Entry{"TfrmImR_Docum", [] { ShowExchangeFileViewer(); }}),
    [](const testing::TestParamInfo<Entry>& info) { return std::string(info.param.window); });

}  // namespace
