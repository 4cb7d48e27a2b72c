// The sum field of the entry dialogs: what it shows under SumK and what it
// reads back, which is the sum it was given until the user types another.
#include "core/ui/SumEdit.h"
#include "support/WidgetSupport.h"

#include <QTest>

#include <gtest/gtest.h>

using testsupport::app;

TEST(SumEdit, AStoredSumWithKopecksSurvivesBeingShownInWholeHryvnias)
{
    app();
    struct Case {
        qint64 kopecks;
        bool withKopecks;
        const char* shown;
    };
    const Case cases[] = {
        {4850050, false, "48 501"},    // rounded half away from zero for the eye only
        {4850049, false, "48 500"},
        {-4850050, false, "-48 501"},
        {4850050, true, "48 500.50"},
        {0, false, "0"},
    };
    for (const Case& c : cases) {
        SumEdit edit;
        edit.setWithKopecks(c.withKopecks);
        edit.setValue(Money::fromKopecks(c.kopecks));
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown)) << c.kopecks;
        EXPECT_EQ(edit.value(), Money::fromKopecks(c.kopecks)) << c.kopecks;
        // Switching the display keeps the sum as well.
        edit.setWithKopecks(!c.withKopecks);
        EXPECT_EQ(edit.value(), Money::fromKopecks(c.kopecks)) << c.kopecks;
    }
}

TEST(SumEdit, TypingReplacesTheSumAndIsSignalled)
{
    app();
    SumEdit edit;
    edit.setValue(Money::fromKopecks(4850050));
    Money signalled;
    QObject::connect(&edit, &SumEdit::valueEdited, [&](Money amount) { signalled = amount; });
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("1200"));
    EXPECT_EQ(edit.value(), Money::fromKopecks(120000));
    EXPECT_EQ(signalled, Money::fromKopecks(120000));
    // Kopecks typed into whole hryvnias are left out, not made hryvnias.
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("12.34"));
    EXPECT_EQ(edit.value(), Money::fromKopecks(1200));

    // Text put in by other code counts as typed.
    edit.setText(QStringLiteral("7,5"));
    EXPECT_EQ(edit.value(), Money::fromKopecks(750));
}

// A field told the width of its column takes the widest sum the column holds
// and refuses the keystroke that would make it wider: the sign and the point
// take their places, blanks between the thousands take none, and a sum typed
// with kopecks into a column without them counts as the column rounds it.
TEST(SumEdit, AColumnWidthRefusesTheDigitThatWouldNotFit)
{
    app();
    struct Case {
        int length, decimals;
        bool withKopecks, inThousands;
        const char* typed;
        const char* kept;  // the text left once every key was tried
    };
    const Case cases[] = {
        {15, 2, false, false, "999999999999", "999999999999"},
        {15, 2, false, false, "9999999999999", "999999999999"},
        {15, 2, false, false, "999 999 999 999", "999 999 999 999"},
        {15, 2, true, false, "999999999999.99", "999999999999.99"},
        {15, 2, true, false, "9999999999999,99", "999999999999,99"},
        {15, 2, false, false, "-99999999999", "-99999999999"},
        {15, 2, false, false, "12.34", "12."},  // whole hryvnias: the kopecks are not taken, nor run on
        {15, 2, false, false, "1 500,50", "1 500,"},
        {0, 0, false, false, "12.34", "12."},
        {15, 2, false, false, "-999999999999", "-99999999999"},
        {13, 2, true, false, "9999999999.99", "9999999999.99"},   // the months of a plan of use
        {13, 2, true, false, "99999999999.99", "9999999999.99"},
        {12, 0, true, false, "999999999999.4", "999999999999.4"},
        {12, 0, true, false, "999999999999.5", "999999999999."},  // rounds to thirteen digits
        {15, 3, false, true, "99999999999.999", "99999999999.999"},  // thousands as the certificates keep them
        {15, 3, false, true, "999999999999.999", "99999999999.999"},
        {15, 3, false, true, "-9999999999.999", "-9999999999.999"},
        {15, 3, false, true, "-99999999999", "-9999999999"},
    };
    for (const Case& c : cases) {
        SumEdit edit;
        edit.setWithKopecks(c.withKopecks);
        edit.setInThousands(c.inThousands);
        edit.setColumnWidth(c.length, c.decimals);
        edit.clear();
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.kept)) << c.typed << " into N " << c.length << "." << c.decimals;
    }

    // The widest sum that fits reads back whole.
    SumEdit edit;
    edit.setWithKopecks(true);
    edit.setColumnWidth(15, 2);
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("-99999999999.99"));
    EXPECT_EQ(edit.value(), Money::fromKopecks(-9999999999999));
}
