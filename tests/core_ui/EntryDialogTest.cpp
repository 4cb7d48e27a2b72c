// The entry dialogs' shared keys: an empty date picker lets Tab go on to
// the next field, whose leaving runs the date's check; Enter presses a
// focused button and moves on in a field; a refused field stops a save with
// its one message, however the save is started.
#include "support/TestSupport.h"
#include "support/WidgetSupport.h"

#include "core/messages/Messages.h"
#include "core/ui/EntryDialog.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

class DateDialog : public EntryDialog {
public:
    DateDialog() : EntryDialog(nullptr)
    {
        auto* layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        date = new QDateEdit(this);
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        last = new QLineEdit(this);
        layout->addWidget(first);
        layout->addWidget(date);
        layout->addWidget(last);
        prepareFields();
        onLeave(date, [this] { ++dateChecks; });
    }
    QLineEdit* first;
    QDateEdit* date;
    QLineEdit* last;
    int dateChecks = 0;
};

TEST(EntryDialog, TabLeavesAnEmptyDatePickerBothWays)
{
    testsupport::app();
    DateDialog dialog;
    dialog.show();
    dialog.activateWindow();
    QApplication::processEvents();
    if (!dialog.isActiveWindow())
        GTEST_SKIP() << "the platform gives the window no focus";

    for (const bool empty : {true, false}) {
        ShowDate(dialog.date, empty ? QDate() : QDate(2026, 3, 5));
        dialog.date->setFocus();
        dialog.date->setCurrentSectionIndex(dialog.date->sectionCount() - 1);
        QTest::keyClick(dialog.date, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog.last) << empty;
        dialog.date->setFocus();
        dialog.date->setCurrentSectionIndex(0);
        QTest::keyClick(dialog.date, Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), dialog.first) << empty;
    }
    EXPECT_EQ(dialog.dateChecks, 4);
}

}  // namespace

namespace {

class NameDialog : public EntryDialog {
public:
    NameDialog() : EntryDialog(nullptr)
    {
        auto* layout = new QVBoxLayout(this);
        code = new QLineEdit(this);
        name = new QLineEdit(this);
        name->setReadOnly(true);
        sum = new QLineEdit(this);
        layout->addWidget(code);
        layout->addWidget(name);
        layout->addWidget(sum);
        prepareFields();
    }
    QLineEdit* code;
    QLineEdit* name;
    QLineEdit* sum;
};

// A name found for a code and put beside it is shown from its first letter,
// not scrolled to its last; the field being typed in keeps its cursor.
TEST(EntryDialog, TextPutIntoAFieldShowsFromItsStart)
{
    testsupport::app();
    NameDialog dialog;
    dialog.show();
    dialog.activateWindow();
    QApplication::processEvents();
    const QString longName = QStringLiteral("Субсидії та поточні трансферти підприємствам (установам, організаціям)");
    dialog.sum->setFocus();
    dialog.name->setText(longName);
    dialog.code->setText(longName);
    for (const QLineEdit* field : {dialog.name, dialog.code})
        EXPECT_EQ(field->cursorPosition(), 0) << field->text().toStdString();

    if (!dialog.isActiveWindow())
        GTEST_SKIP() << "the platform gives the window no focus";
    dialog.code->clear();
    dialog.code->setFocus();
    QTest::keyClicks(dialog.code, QStringLiteral("2610"));
    EXPECT_EQ(dialog.code->cursorPosition(), 4);
}

}  // namespace

namespace {

// A row form as the registers' forms are: a code checked when it is left
// (refused while empty), a sum, and "Зберегти", "Очистити", "Закрити" with
// F4; the save gathers its own refusals.
class RowForm : public EntryDialog {
public:
    RowForm() : EntryDialog(nullptr)
    {
        auto* layout = new QVBoxLayout(this);
        code = new QLineEdit(this);
        sum = new QLineEdit(this);
        save = new QPushButton(QStringLiteral("&Зберегти"), this);
        clear = new QPushButton(QStringLiteral("Очистити"), this);
        close = new QPushButton(QStringLiteral("Закрити"), this);
        for (QPushButton* b : {save, clear, close}) {
            b->setAutoDefault(false);
            layout->addWidget(b);
        }
        layout->insertWidget(0, code);
        layout->insertWidget(1, sum);
        prepareFields();
        onLeave(code, [this] {
            if (code->text().isEmpty()) {
                ShowError(QStringLiteral("Відсутній КПК!"));
                focusField(code);
            }
        });
        bindButtons(
            save, clear, close,
            [this] {
                if (code->text().isEmpty() || sum->text().isEmpty())
                    ShowError(QStringLiteral("Виявлено помилки:\nВідсутній КПК!"));
                else
                    ++saves;
            },
            [this] { ++clears; });
    }
    QLineEdit* code;
    QLineEdit* sum;
    QPushButton* save;
    QPushButton* clear;
    QPushButton* close;
    int saves = 0;
    int clears = 0;
};

bool activated(QWidget& window)
{
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    return window.isActiveWindow();
}

// Enter and the keypad's Enter press the focused button; in a field they
// move on to the next control.
TEST(EntryDialog, EnterPressesTheFocusedButtonAndMovesOnInAField)
{
    testsupport::app();
    testsupport::RecordingSink sink;
    RowForm form;
    if (!activated(form))
        GTEST_SKIP() << "the platform gives the window no focus";
    form.code->setText(QStringLiteral("611010"));
    form.sum->setText(QStringLiteral("5"));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(int(key));
        form.code->setFocus();
        QTest::keyClick(form.code, key);
        EXPECT_EQ(QApplication::focusWidget(), form.sum);
        const int saves = form.saves;
        form.save->setFocus();
        QTest::keyClick(form.save, key);
        EXPECT_EQ(form.saves, saves + 1);
        const int clears = form.clears;
        form.clear->setFocus();
        QTest::keyClick(form.clear, key);
        EXPECT_EQ(form.clears, clears + 1);
    }
    // A disabled button is not pressed.
    form.save->setFocus();
    form.save->setEnabled(false);
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_EQ(form.saves, 2);
    form.save->setEnabled(true);
    form.close->setFocus();
    QTest::keyClick(form.close, Qt::Key_Enter);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();
}

// A save started in an empty code field shows the field's refusal and
// nothing more, whether the button is clicked or F4 is pressed; with the
// code given, each way saves once.
TEST(EntryDialog, ASaveFromARefusedFieldShowsOneBox)
{
    testsupport::app();
    struct Case {
        const char* way;
        std::function<void(RowForm&)> save;
    };
    const Case ways[] = {
        {"the button", [](RowForm& f) { QTest::mouseClick(f.save, Qt::LeftButton); }},
        {"F4", [](RowForm& f) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4); }},
        {"Tab to the button and Enter",
         [](RowForm& f) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             if (QApplication::focusWidget() != f.sum)
                 return;  // the code refused
             QTest::keyClick(f.sum, Qt::Key_Tab);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         }},
    };
    for (const Case& c : ways) {
        SCOPED_TRACE(c.way);
        testsupport::RecordingSink sink;
        RowForm form;
        if (!activated(form))
            GTEST_SKIP() << "the platform gives the window no focus";
        form.code->setFocus();
        c.save(form);
        EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Відсутній КПК!")});
        EXPECT_EQ(QApplication::focusWidget(), form.code);
        EXPECT_EQ(form.saves, 0);

        form.code->setText(QStringLiteral("611010"));
        form.sum->setText(QStringLiteral("5"));
        form.code->setFocus();
        c.save(form);
        EXPECT_EQ(form.saves, 1);
        EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();
    }
}

}  // namespace

namespace {

// A form whose save keeps the date its picker holds.
class DatedForm : public EntryDialog {
public:
    DatedForm() : EntryDialog(nullptr)
    {
        auto* layout = new QVBoxLayout(this);
        date = new QDateEdit(this);
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        save = new QPushButton(QStringLiteral("&Зберегти"), this);
        auto* clear = new QPushButton(QStringLiteral("Очистити"), this);
        auto* close = new QPushButton(QStringLiteral("Закрити"), this);
        layout->addWidget(date);
        for (QPushButton* b : {save, clear, close}) {
            b->setAutoDefault(false);
            layout->addWidget(b);
        }
        prepareFields();
        bindButtons(
            save, clear, close, [this] { saved = DateOf(date); }, [] {});
    }
    QDateEdit* date;
    QPushButton* save;
    QDate saved;
};

// A date half typed into its picker ("03.1.2026": the month's second digit
// may follow) is saved as the date the field shows once left, by the button
// and by F4 alike; a day emptied goes back to the last whole date.
TEST(EntryDialog, ASaveTakesTheDateAsTypedInThePicker)
{
    testsupport::app();
    struct Way {
        const char* name;
        std::function<void(DatedForm&)> save;
    };
    const Way ways[] = {
        {"the button", [](DatedForm& f) { QTest::mouseClick(f.save, Qt::LeftButton); }},
        {"F4", [](DatedForm& f) { QTest::keyClick(f.date, Qt::Key_F4); }},
    };
    struct Case {
        int erased;  // characters of the day erased first
        const char* typed;
        QDate saved;
    };
    const Case cases[] = {
        {0, "31", QDate(2026, 1, 3)},
        {0, "4", QDate(2026, 2, 4)},
        {2, "", QDate(2026, 2, 18)},
    };
    for (const Way& way : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ' ' + c.typed);
            DatedForm form;
            if (!activated(form))
                GTEST_SKIP() << "the platform gives the window no focus";
            form.date->setDate(QDate(2026, 2, 18));
            form.date->setFocus();
            form.date->setSelectedSection(QDateTimeEdit::DaySection);
            for (int i = 0; i < c.erased; ++i)
                QTest::keyClick(form.date, Qt::Key_Backspace);
            QTest::keyClicks(form.date, QLatin1String(c.typed));
            way.save(form);
            EXPECT_EQ(form.saved, c.saved);
        }
    }
}

}  // namespace
