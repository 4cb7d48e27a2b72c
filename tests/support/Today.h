#pragma once

// "Today" for a test that checks a date the program stamps: the day read
// before the action and the day read at the check. They differ only when the
// run crosses midnight, and a stamp of either day is then right.

#include <gtest/gtest.h>

#include <QDate>
#include <QList>

#include <functional>

namespace testsupport {

class Today {
public:
    // Reads the day now: made before the action whose stamp is checked.
    Today();
    // Reads the days from `clock` instead (for a test of the class itself).
    explicit Today(std::function<QDate()> clock);

    // The day read before the action: the day of a fixture's dates.
    QDate before() const { return m_before; }
    // The day read before the action, then the day now when it has turned.
    QList<QDate> days() const;
    // Whether `stamped` is one of the days; the failure names them.
    ::testing::AssertionResult is(const QDate& stamped) const;
    // The one of the days on which `stampedOn` holds, for a check of what
    // the program made of that day (a text with the date, a file named by the
    // year); the day now when it holds on none, which the check then shows.
    QDate matching(const std::function<bool(const QDate&)>& stampedOn) const;
    // What `make` expects of the day `actual` was made on: of the day on
    // which the two agree, else of the day now (and the check fails).
    template <class Value, class Make>
    Value expected(const Value& actual, Make make) const
    {
        return make(matching([&](const QDate& day) { return make(day) == actual; }));
    }

private:
    std::function<QDate()> m_clock;
    QDate m_before;
};

}  // namespace testsupport
