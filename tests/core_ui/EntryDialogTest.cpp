// The entry dialogs' shared keys: an empty date picker lets Tab go on to
// the next field, whose leaving runs the date's check.
#include "support/WidgetSupport.h"

#include "core/ui/EntryDialog.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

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
