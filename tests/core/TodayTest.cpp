// The tests' "today" over a run that crosses midnight: a stamp of the day
// before or of the day after is right, no other; on one day only that day.
#include "support/Today.h"

#include <gtest/gtest.h>

#include <QList>

#include <memory>

namespace {

// A clock that reads `before` first and `after` from then on.
testsupport::Today readingDays(const QDate& before, const QDate& after)
{
    auto reads = std::make_shared<int>(0);
    return testsupport::Today([=] { return (*reads)++ == 0 ? before : after; });
}

TEST(Today, AcceptsAStampOfEitherDayAroundMidnightAndNoOther)
{
    const QDate evening(2026, 12, 31);
    const QDate morning(2027, 1, 1);
    const struct {
        const char* what;
        QDate before;
        QDate after;
        QDate stamped;
        bool right;
    } cases[] = {
        {"one day", morning, morning, morning, true},
        {"one day, yesterday stamped", morning, morning, evening, false},
        {"midnight crossed, the day before stamped", evening, morning, evening, true},
        {"midnight crossed, the day after stamped", evening, morning, morning, true},
        {"midnight crossed, another day stamped", evening, morning, morning.addDays(1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bool(readingDays(c.before, c.after).is(c.stamped)), c.right);
    }
}

TEST(Today, FindsTheDayATextWasMadeOn)
{
    const QDate evening(2026, 12, 31);
    const QDate morning(2027, 1, 1);
    const auto yearTitle = [](const QDate& day) { return QStringLiteral("на %1 рік").arg(day.year()); };
    const auto yearOf = [](const QString& text) {
        return [text](const QDate& day) { return text.contains(QString::number(day.year())); };
    };
    const struct {
        const char* what;
        QDate before;
        QDate after;
        QString text;
        QDate day;
    } cases[] = {
        {"one day", evening, evening, QStringLiteral("на 2026 рік"), evening},
        {"midnight crossed, made before", evening, morning, QStringLiteral("на 2026 рік"), evening},
        {"midnight crossed, made after", evening, morning, QStringLiteral("на 2027 рік"), morning},
        // No day matches: the check is left to fail against the day now.
        {"made on neither", evening, morning, QStringLiteral("на 2025 рік"), morning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readingDays(c.before, c.after).matching(yearOf(c.text)), c.day);
        EXPECT_EQ(readingDays(c.before, c.after).expected(c.text, yearTitle), yearTitle(c.day));
    }
}

TEST(Today, ReadsTheClockItself)
{
    const testsupport::Today today;
    EXPECT_TRUE(today.is(QDate::currentDate()));
    EXPECT_FALSE(today.is(QDate::currentDate().addDays(-2)));
}

}  // namespace
