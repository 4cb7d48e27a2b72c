#include "core/ui/ProgressWindows.h"
#include "db/DataError.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "support/WidgetSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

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

namespace {

// A child of a shown window; with `shownItself`, only one that is shown too.
template <class T>
T* childOfShownWindow(const char* name, bool shownItself = false)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* child = w->findChild<T*>(QString::fromLatin1(name));
        if (child && w->isVisible() && (!shownItself || child->isVisible()))
            return child;
    }
    return nullptr;
}

template <class T>
T* shownChild(const char* name)
{
    return childOfShownWindow<T>(name, true);
}

// A statement that runs for a while: a count up to three million.
const QString kLongStatement = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000000) SELECT SUM(i) FROM n");

}  // namespace

TEST(ProgressWindows, ALongStatementMovesTheListWindowAndItsStopButtonStopsIt)
{
    testsupport::app();
    QTemporaryDir folder;
    SqlConnection db(folder.path());
    ProgressWindows windows;
    setProgressSink(&windows);

    ProgressShow(QStringLiteral("Формування даних ..."));
    EXPECT_EQ(shownChild<QPushButton>("Stop"), nullptr);
    // The bar goes round (empty again once full), so its moves are
    // counted rather than its value read at the end.
    const QProgressBar* busy = childOfShownWindow<QProgressBar>("Busy");
    ASSERT_NE(busy, nullptr);
    int moves = 0;
    QObject::connect(busy, &QProgressBar::valueChanged, [&moves] { ++moves; });
    SqlQuery count(db, kLongStatement);
    count.open();
    EXPECT_EQ(count.rows().value(0, 0).toLongLong(), 4500001500000LL);
    EXPECT_TRUE(busy->isVisible());
    EXPECT_GT(moves, 0);
    EXPECT_FALSE(ProgressCancelled());
    ProgressHide();

    ProgressShowCancellable(QStringLiteral("Формування уточненого кошторису ..."));
    QPushButton* stop = shownChild<QPushButton>("Stop");
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->window()->isModal());
    QTimer::singleShot(0, stop, &QPushButton::click);
    SqlQuery stopped(db, kLongStatement);
    EXPECT_THROW(stopped.open(), DataError);
    EXPECT_TRUE(ProgressCancelled());
    ProgressHide();
    EXPECT_FALSE(stop->window()->isVisible());

    // With the window gone, nothing stops a statement.
    SqlQuery after(db, kLongStatement);
    after.open();
    EXPECT_EQ(after.rows().value(0, 0).toLongLong(), 4500001500000LL);
    setProgressSink(nullptr);
}
