/*
 * Acts on a form's widgets and a grid's cells through key events, focus and button clicks, so that
 * the windows' own handlers run. Fields are looked up by name and grid cells by column caption,
 * which gridColumn turns into a column number. Typing, focus checks and picking go through
 * activate first. Dialogs are answered by a handler that must be registered before the action that
 * opens them.
 */
#include "WindowDriving.h"

#include "support/WidgetSupport.h"

#include "core/ui/ButtonEdit.h"
#include "core/ui/MemGrid.h"
#include "reference/ui/TfrmDictionary.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <utility>

namespace windowdriving {

using testsupport::child;

void activate(QWidget& form)
{
    if (QApplication::activeWindow() == &form)
        return;
    // The platform may call a window active before the application has
    // taken the activation; fields get the focus only after that.
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&form] { return QApplication::activeWindow() == &form; }, testsupport::kWindowWait));
}

void typeInto(QWidget& form, const char* name, const QString& text)
{
    activate(form);
    auto* field = child<QLineEdit>(form, name);
    field->setFocus();
    field->selectAll();
    // QTest types Latin keys only; other letters go in as typed text does.
    bool latin = true;
    for (QChar c : text)
        latin = latin && c.unicode() < 0x80;
    // An empty text goes through insert too: it replaces the selection and so clears the field,
    // while typing no keys would leave the old text.
    if (latin && !text.isEmpty())
        QTest::keyClicks(field, text);
    else
        field->insert(text);
    QTest::keyClick(field, Qt::Key_Tab);
}

QString textOf(QWidget& form, const char* name)
{
    return child<QLineEdit>(form, name)->text();
}

QWidget* focused(QWidget& form, const char* name)
{
    activate(form);
    return QApplication::focusWidget() == child<QWidget>(form, name) ? QApplication::focusWidget() : nullptr;
}

void pick(QWidget& form, const char* name, const char* column, const QVariant& value)
{
    // Set up before the trigger below, because the modal window holds that call until it is
    // closed.
    testsupport::onNextModal([column, value](QWidget* w) {
        auto* window = qobject_cast<TfrmDictionary*>(w);
        ASSERT_NE(window, nullptr);
        const int row = window->rows().find({QString::fromLatin1(column)}, {value});
        ASSERT_GE(row, 0) << column;
        QTableView* grid = window->grid()->view();
        // The row found in the table serves as the grid row, so both must keep the same order.
        grid->setCurrentIndex(grid->model()->index(row, 1));
        w->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
    });
    child<ButtonEdit>(form, name)->actions().first()->trigger();
    // A window manager gives the form back the activation the picker took.
    activate(form);
}

void onNextFileDialog(const QString& title, bool& asked, std::function<void(QFileDialog& dialog)> answer)
{
    // The title is copied, but asked is held by reference, so the caller's variable must live
    // until the dialog opens. It stays unchanged when the modal is no file dialog.
    testsupport::onNextModal([title, &asked, answer = std::move(answer)](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        asked = true;
        EXPECT_EQ(dialog->windowTitle(), title);
        answer(*dialog);
    });
}

int gridColumn(const QTableView* view, const char* caption)
{
    const auto* model = view->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(caption))
            return c;
    }
    // ADD_FAILURE does not stop the test, so callers go on with -1.
    ADD_FAILURE() << caption;
    return -1;
}

QString gridCell(const QTableView* view, int row, const char* caption)
{
    return view->model()->index(row, gridColumn(view, caption)).data().toString();
}

void goToCell(QTableView* view, int row, const char* caption)
{
    view->setFocus();
    view->setCurrentIndex(view->model()->index(row, gridColumn(view, caption)));
}

void typeIntoCell(QTableView* view, int row, const char* caption, const QString& text)
{
    goToCell(view, row, caption);
    // The first key goes to the grid, the rest to whatever holds the focus then: for 125, the
    // editor opened by 1 receives 25.
    QTest::keyClicks(view, text.left(1));
    QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

}  // namespace windowdriving
