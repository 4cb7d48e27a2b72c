#include "core/ui/ProgressWindows.h"
#include "support/WidgetSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <gtest/gtest.h>

TEST(ProgressWindows, LinesAndBarFollowTheCalls)
{
    testsupport::app();

    ProgressWindows windows;
    setProgressSink(&windows);
    ProgressShow(QStringLiteral("Завантаження модулів програми ..."));
    ProgressAdd(QStringLiteral("Завантаження довідників ..."));
    QPlainTextEdit* memo = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* m = w->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")))
            memo = m;
    }
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Завантаження модулів програми ...\nЗавантаження довідників ..."));
    ProgressHide();
    EXPECT_FALSE(memo->window()->isVisible());

    GaugeStart(0, 10, 1, QStringLiteral("Стиснення"));
    for (int i = 0; i < 6; ++i)
        GaugeStep(QStringLiteral("PM.dbf"));
    QProgressBar* bar = nullptr;
    QLabel* elaps = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* b = w->findChild<QProgressBar*>(QStringLiteral("pb"))) {
            bar = b;
            elaps = w->findChild<QLabel*>(QStringLiteral("Elaps"));
        }
    }
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 6);
    EXPECT_TRUE(elaps->text().startsWith(QStringLiteral("Залишилось")));
    GaugeHide();
    setProgressSink(nullptr);
}
