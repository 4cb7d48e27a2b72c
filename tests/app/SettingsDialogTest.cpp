/*
 * Drives the settings dialog with clicks and keys on an opened demo folder and compares three
 * places: the fields, the values in Program() and DA2Zur.INI on disk. Messages land in a
 * RecordingSink, so a refusal is counted and read there. The last case tries TypingLimit alone on
 * a bare line edit.
 */
#include "support/OpenedDemoFolder.h"
#include "support/WidgetSupport.h"

#include "app/TfrmNastr.h"
#include "core/ui/TypingLimit.h"
#include "core/settings/IniFile.h"
#include "core/settings/ProgramValues.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using testsupport::app;
using testsupport::child;
using testsupport::OpenedDemoFolder;
using testsupport::RecordingSink;

TEST(TfrmNastr, ClosingWithCloseStoresLikeOk)
{
    app();
    OpenedDemoFolder demo;
    RecordingSink sink;
    {
        // The dialog lives in its own block, so it is gone before the stored values are read and a
        // second dialog is filled from them.
        TfrmNastr dialog;
        dialog.show();
        // The level combos show the stored character.
        auto* riv = child<QComboBox>(dialog, "cxRiv");
        EXPECT_EQ(riv->currentText(), QStringLiteral("2"));
        riv->setCurrentIndex(2);  // "3 - рай"
        child<QLineEdit>(dialog, "NameR")->setText(QStringLiteral("'Центр'"));
        QTest::mouseClick(child<QPushButton>(dialog, "btClose"), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_TRUE(sink.shown.empty());
    // Only the leading character of the chosen entry is stored: "3 - рай" gives "3".
    EXPECT_EQ(Program().cxRiv, QStringLiteral("3"));
    // A new IniFile loads from disk, so this checks what was written and not what the program
    // holds in memory.
    IniFile ini(demo.file(QStringLiteral("DA2Zur.INI")));
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.readString(QStringLiteral("DBConnection"), QStringLiteral("cxRiv"), QString()), QStringLiteral("3"));
    // The apostrophes belong to the name and must survive both the writing and the reading.
    EXPECT_EQ(ini.readString(QStringLiteral("DBConnection"), QStringLiteral("NameR"), QString()),
              QStringLiteral("'Центр'"));

    TfrmNastr again;
    again.show();
    EXPECT_EQ(child<QComboBox>(again, "cxRiv")->currentText(), QStringLiteral("3"));
    EXPECT_EQ(child<QLineEdit>(again, "NameR")->text(), QStringLiteral("'Центр'"));
    again.reject();
}

TEST(TfrmNastr, UnknownBankCodeIsRefusedOnLeavingTheField)
{
    app();
    OpenedDemoFolder demo;
    RecordingSink sink;
    TfrmNastr dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // Focus reaches a field only in the active window; without the wait the checks on leaving a
    // field and hasFocus() would depend on timing.
    ASSERT_TRUE(testsupport::waitActive(&dialog));
    auto* mfo = child<QLineEdit>(dialog, "MFOA");
    auto* name = child<QLineEdit>(dialog, "NameA");
    const QString nameBefore = name->text();

    mfo->setFocus();
    mfo->selectAll();
    QTest::keyClicks(mfo, QStringLiteral("99x9999"));  // the letter is refused
    EXPECT_EQ(mfo->text(), QStringLiteral("999999"));
    QTest::keyClick(mfo, Qt::Key_Tab);
    // The field is checked once the move has finished.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sink.shown.empty(); }, testsupport::kWindowWait));
    // Exactly one message: putting the focus back into the field must not set off the check again.
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("Невірний код МФО!"));
    EXPECT_EQ(name->text(), nameBefore);
    EXPECT_TRUE(mfo->hasFocus());

    // A known code fills the bank's name.
    mfo->selectAll();
    QTest::keyClicks(mfo, QStringLiteral("563317"));
    QTest::keyClick(mfo, Qt::Key_Return);  // Enter moves on, as Tab does
    EXPECT_TRUE(QTest::qWaitFor([&] { return name->text() != nameBefore; }, testsupport::kWindowWait));
    // The sink still holds the refusal from before, so a count of 1 means the known code added no
    // message.
    EXPECT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(name->text(), QStringLiteral("Орвента України (доходи)"));
    dialog.reject();
}

TEST(TfrmNastr, ALevelEmptiedAndClosedIsRefusedAndTheFileKeepsItsValue)
{
    app();
    OpenedDemoFolder demo;
    RecordingSink sink;
    // The file is loaded anew at each call. One that cannot be loaded gives an empty string, which
    // fails the comparison with "2" or "1".
    const auto storedLevel = [&demo] {
        IniFile ini(demo.file(QStringLiteral("DA2Zur.INI")));
        return ini.load() ? ini.readString(QStringLiteral("DBConnection"), QStringLiteral("cxRiv"), QString())
                          : QString();
    };
    TfrmNastr dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(testsupport::waitActive(&dialog));
    auto* riv = child<QComboBox>(dialog, "cxRiv");
    // However the dialog is closed, the level just emptied is the field being
    // left: its check refuses, the dialog stays and nothing is stored.
    const std::function<void()> closes[] = {
        [&] { QTest::mouseClick(child<QPushButton>(dialog, "btOK"), Qt::LeftButton); },
        [&] { QTest::mouseClick(child<QPushButton>(dialog, "btClose"), Qt::LeftButton); },
        [&] { QTest::keyClick(riv->lineEdit(), Qt::Key_Escape); },
    };
    // Each round empties the level again, so every way of closing starts from a field with the
    // focus and nothing in it.
    for (const auto& close : closes) {
        riv->setFocus();
        riv->lineEdit()->selectAll();
        QTest::keyClick(riv->lineEdit(), Qt::Key_Delete);
        close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !sink.shown.empty(); }, testsupport::kWindowWait));
        EXPECT_TRUE(dialog.isVisible());
        // Taking the texts also empties the sink; a message left there would end the next round's
        // wait at once.
        EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Відсутній рівень розподілу !")});
        EXPECT_TRUE(riv->lineEdit()->hasFocus());
        EXPECT_EQ(storedLevel(), QStringLiteral("2"));
    }
    // A level chosen again closes the dialog and is stored.
    riv->setCurrentIndex(0);  // "1 - респ"
    QTest::mouseClick(child<QPushButton>(dialog, "btOK"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, testsupport::kWindowWait));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(sink.takeTexts().isEmpty());
    EXPECT_EQ(Program().cxRiv, QStringLiteral("1"));
    EXPECT_EQ(storedLevel(), QStringLiteral("1"));
}

TEST(TypingLimit, LimitsTypingButKeepsWhatTheProgramPutThere)
{
    app();
    QLineEdit field;
    // The text has 13 characters against a limit of 8. QLineEdit's own maxLength would cut it,
    // whereas here it must stay whole.
    field.setText(QStringLiteral("<невизначено>"));
    new TypingLimit(&field, 8, true);
    field.show();
    field.setFocus();
    // With the cursor at the end, Backspace takes the ">" and leaves 12 characters: deleting works
    // even while the text is over the limit.
    field.end(false);
    QTest::keyClicks(&field, QStringLiteral("1"));
    EXPECT_EQ(field.text(), QStringLiteral("<невизначено>"));
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), QStringLiteral("<невизначено"));
    field.selectAll();
    // The first key replaces the selection, so the count starts again from 1; the keys 9 and 0
    // come after the eighth character and are dropped.
    QTest::keyClicks(&field, QStringLiteral("1234567890"));
    EXPECT_EQ(field.text(), QStringLiteral("12345678"));
}
