// The add/change dialogs driven offscreen: opened from a picker's context
// menu, filled from the current row, the code field's leave check, and the
// local programme dialog.
#include "ReferenceFixture.h"
#include "WindowDriver.h"

#include "core/values/LetterMaps.h"
#include "core/settings/ProgramValues.h"
#include "core/ui/ButtonEdit.h"
#include "core/ui/MemGrid.h"
#include "core/ui/TypingLimit.h"
#include "datamodule/Tdm.h"
#include "reference/ui/ItemEntries.h"
#include "reference/ui/MaintenanceEntries.h"
#include "reference/ui/Pickers.h"
#include "reference/ui/TfrmDictionary.h"
#include "reference/ui/TfrmItemsAdd.h"
#include "support/WidgetSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using reftest::ReferenceFolder;
using testsupport::RecordingSink;

namespace {

QLineEdit* field(QWidget* dialog, const char* name)
{
    auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
    EXPECT_NE(edit, nullptr) << name;
    return edit;
}

void click(QWidget* window, const char* button)
{
    window->findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

}  // namespace

TEST(ItemDialogs, ACodeAddedInAPickerIsChosenInTheDialogsOwnAddMode)
{
    reftest::app();
    ReferenceFolder folder;
    RecordingSink sink;
    std::optional<EditMode> modeInDialog;
    reftest::onNextModal([&](QWidget* picker) {
        reftest::onNextModal([&](QWidget* dialog) {
            modeInDialog = qobject_cast<TfrmItemsAdd*>(dialog)->mode();
            EXPECT_EQ(dialog->objectName(), QStringLiteral("TfrmItemsAddkekv"));
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Економічна класифікація (КЕКВ)"));
            const auto* noteLimit = qobject_cast<const TypingLimit*>(field(dialog, "Prim")->validator());
            ASSERT_NE(noteLimit, nullptr);
            EXPECT_EQ(noteLimit->maxLength(), 30);  // the width of the table's note
            field(dialog, "kekv")->setText(QStringLiteral("2230"));
            field(dialog, "Namek")->setText(QStringLiteral("Продукти харчування"));
            click(dialog, "btOK");
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::keyClick(qobject_cast<TfrmDictionary*>(picker)->grid()->view(), Qt::Key_Insert);
        click(picker, "BitBtn2");
    });
    EXPECT_EQ(SelectKekv(QStringLiteral("2240")), QStringLiteral("2230"));
    EXPECT_EQ(modeInDialog, EditMode::Add);
    EXPECT_EQ(folder.rows(QStringLiteral("Klstt.dbf"), QStringLiteral("WHERE KEKV = 2230")).size(), 1);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("КЕКВ внесено в довідник!"));
}

TEST(ItemDialogs, ChangeStartsFromTheCurrentRow)
{
    reftest::app();
    ReferenceFolder folder;
    RecordingSink sink;
    reftest::onNextModal([&](QWidget* w) {
        auto* window = qobject_cast<TfrmDictionary*>(w);
        ASSERT_TRUE(window->rows().locate(QStringLiteral("Kfk"), 80101));
        reftest::onNextModal([&](QWidget* dialog) {
            EXPECT_EQ(dialog->objectName(), QStringLiteral("TfrmItemsAddKfk"));
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Функції"));
            EXPECT_EQ(field(dialog, "kfk")->text(), QStringLiteral("80101"));
            // As the copy holds it: the table keeps the Latin "i".
            EXPECT_EQ(field(dialog, "Namek")->text(), MapUkrLettersSimple(QStringLiteral("Лікарні")));
            field(dialog, "Namek")->setText(QStringLiteral("Лікарні загального профілю"));
            click(dialog, "btOK");
            click(dialog, "btClose");
        });
        QTest::keyClick(window->grid()->view(), Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(window->rows().fieldValue(QStringLiteral("Namek")).toString(),
                  MapUkrLettersSimple(QStringLiteral("Лікарні загального профілю")));
        w->close();
    });
    ShowKfkDictionary();
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("Зміни в дані про функцію внесено!"));
}

TEST(ItemDialogs, AFourDigitFunctionalCodeIsRefusedOnLeavingTheField)
{
    reftest::app();
    ReferenceFolder folder;
    RecordingSink sink;
    reftest::onNextModal([&](QWidget* dialog) {
        QLineEdit* code = field(dialog, "kfk");
        code->setFocus();
        QTest::keyClicks(code, QStringLiteral("9041x"));  // the letter is not taken
        EXPECT_EQ(code->text(), QStringLiteral("9041"));
        QTest::keyClick(code, Qt::Key_Return);  // Enter moves on: the code is left
        EXPECT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(QApplication::focusWidget(), code);
        QTest::keyClicks(code, QStringLiteral("2"));
        QTest::keyClick(code, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), field(dialog, "Namek"));
        EXPECT_EQ(sink.shown.size(), 1u);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EditKfkItem(dm().dxMemR_ZPF, EditMode::Add);
    ASSERT_GE(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("Не повністю заданий код функції!"));
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Error);
}

TEST(ItemDialogs, TheLocalProgrammeDialogComposesTheCodeOfATypicalProgramme)
{
    reftest::app();
    ReferenceFolder folder;
    RecordingSink sink;
    // Under the state budget (departmental code 230) no local code can be added.
    EditKpkMbItem(dm().dxMemR_ZppMb, EditMode::Add);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.shown[0].text.startsWith(QStringLiteral("Не допустиме значення КВК для МБ!")));

    ASSERT_TRUE(dm().dxMemR_ZPBudg.locate(QStringLiteral("Kvk"), 1));
    sink.shown.clear();
    reftest::onNextModal([&](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("TfrmItemsAddKpkMb"));
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("cxkvk"))->text(), QStringLiteral("01"));
        auto* executor = dialog->findChild<QComboBox*>(QStringLiteral("cxVv"));
        EXPECT_EQ(QApplication::focusWidget(), executor);
        executor->setCurrentIndex(executor->findText(QStringLiteral("2")));
        auto* typical = dialog->findChild<ButtonEdit*>(QStringLiteral("cxTKpk"));
        typical->setFocus();

        // The typical code's button picks from the typical programmes.
        reftest::onNextModal([](QWidget* picker) {
            auto* window = qobject_cast<TfrmDictionary*>(picker);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->objectName(), QStringLiteral("TfrmTPKlVKMB"));
            window->rows().locate(QStringLiteral("Ktpk"), 160);
            QTest::keyClick(window->grid()->view(), Qt::Key_Return);
        });
        Q_EMIT typical->buttonClicked();
        EXPECT_EQ(typical->text(), QStringLiteral("0160"));
        dialog->activateWindow();  // the window manager's part when the picker closes
        EXPECT_TRUE(testsupport::waitActive(dialog));
        EXPECT_EQ(QApplication::focusWidget(), typical);

        typical->setText(QStringLiteral("1010"));
        QTest::keyClick(typical, Qt::Key_Return);  // leaves the field
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("cxkpk"))->text(), QStringLiteral("0121010"));
        EXPECT_EQ(field(dialog, "Namek")->text(), QStringLiteral("Надання дошкільної освіти"));
        click(dialog, "btOK");
        click(dialog, "btClose");
    });
    EditKpkMbItem(dm().dxMemR_ZppMb, EditMode::Add);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("Програму внесено в довідник!"));
    const auto rows = folder.rows(QStringLiteral("PklvidMb.dbf"), QStringLiteral("WHERE KPK = 121010"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("KTKV")).toInt(), 0);
}

// A departmental code typed in change mode and left for OK shows padded,
// with the composed code following, at once; the user then clicks into a
// field instead of pressing OK, and OK saves the code the dialog shows.
TEST(ItemDialogs, TheLocalProgrammeDialogChecksTheDepartmentLeftForOkWhenTheUserClicksBack)
{
    reftest::app();
    ReferenceFolder folder;
    RecordingSink sink;
    MemTable& copy = dm().dxMemR_ZppMb;
    ASSERT_TRUE(copy.locate(QStringLiteral("Kpk"), 611010));
    reftest::onNextModal([&](QWidget* dialog) {
        QLineEdit* department = field(dialog, "cxKVKed");
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btOK"));
        auto* composed = dialog->findChild<QLabel*>(QStringLiteral("cxkpk"));
        EXPECT_EQ(composed->text(), QStringLiteral("611010"));
        QTest::mouseClick(department, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), department);
        department->selectAll();
        QTest::keyClicks(department, QStringLiteral("5"));
        QTest::keyClick(department, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), ok);  // the departmental code is the last field
        // Leaving the edit pads it and recomposes the code at once.
        EXPECT_EQ(department->text(), QStringLiteral("05"));
        EXPECT_EQ(composed->text(), QStringLiteral("0511010"));
        // Not OK, but a click into the short name.
        QTest::mouseClick(field(dialog, "Namek"), Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), field(dialog, "Namek"));
        EXPECT_EQ(department->text(), QStringLiteral("05"));
        EXPECT_EQ(composed->text(), QStringLiteral("0511010"));
        EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();
        QTest::mouseClick(ok, Qt::LeftButton);
        click(dialog, "btClose");
    });
    EditKpkMbItem(copy, EditMode::Change);
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Зміни в дані про програму внесено!")});
    EXPECT_TRUE(folder.rows(QStringLiteral("PklvidMb.dbf"), QStringLiteral("WHERE KPK = 611010")).isEmpty());
    EXPECT_EQ(folder.rows(QStringLiteral("PklvidMb.dbf"), QStringLiteral("WHERE KPK = 511010")).size(), 1);
}
