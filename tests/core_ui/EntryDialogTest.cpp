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
