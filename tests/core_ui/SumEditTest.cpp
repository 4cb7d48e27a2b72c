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

    // Text put in by other code counts as typed.
    edit.setText(QStringLiteral("7,5"));
    EXPECT_EQ(edit.value(), Money::fromKopecks(750));
}
