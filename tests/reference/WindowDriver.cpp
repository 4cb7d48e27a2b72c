#include "WindowDriver.h"

#include "core/ui/MemGrid.h"
#include "reference/ui/TfrmDictionary.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace reftest {

TfrmDictionary* dictionaryWindow(QWidget* window)
{
    auto* dictionary = qobject_cast<TfrmDictionary*>(window);
    EXPECT_NE(dictionary, nullptr);
    return dictionary;
}

void clickOk(QWidget* window)
{
    window->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
}

void chooseRow(QWidget* window, int row, Confirm how)
{
    TfrmDictionary* dictionary = dictionaryWindow(window);
    if (!dictionary)
        return;
    QTableView* view = dictionary->grid()->view();
    const QModelIndex index = view->model()->index(row, view->model()->columnCount() - 1);
    view->setCurrentIndex(index);
    switch (how) {
    case Confirm::Enter:
        QTest::keyClick(view, Qt::Key_Return);
        break;
    case Confirm::Ok:
        clickOk(window);
        break;
    case Confirm::DoubleClick: {
        const QModelIndex first = view->model()->index(row, 1);
        view->scrollTo(first);
        // A double click is a click followed by the second press.
        const QPoint at = view->visualRect(first).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        break;
    }
    }
}

void onNextModal(std::function<void(QWidget*)> act)
{
    QWidget* before = QApplication::activeModalWidget();
    auto* timer = new QTimer;
    const QDeadlineTimer deadline(5000);
    QObject::connect(timer, &QTimer::timeout, [timer, before, act, deadline] {
        QWidget* window = QApplication::activeModalWidget();
        if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window opened";
            if (window)
                window->close();
            return;
        }
        if (!window || window == before || !window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        // A window manager activates a modal window when it opens.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        act(window);
    });
    timer->start(5);
}

QString outputFolder()
{
    const QString folder =
        QDir(QStringLiteral(TORVENIX_BIN_DIR)).absoluteFilePath(QStringLiteral("../test-output/reference"));
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

}  // namespace reftest
