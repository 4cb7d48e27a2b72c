#include "support/Today.h"

#include <QStringList>

#include <utility>

namespace testsupport {

Today::Today() : Today(&QDate::currentDate) {}

Today::Today(std::function<QDate()> clock) : m_clock(std::move(clock)), m_before(m_clock()) {}

QList<QDate> Today::days() const
{
    const QDate now = m_clock();
    return now == m_before ? QList<QDate>{m_before} : QList<QDate>{m_before, now};
}

::testing::AssertionResult Today::is(const QDate& stamped) const
{
    const QList<QDate> candidates = days();
    if (candidates.contains(stamped))
        return ::testing::AssertionSuccess();
    QStringList texts;
    for (const QDate& day : candidates)
        texts << day.toString(Qt::ISODate);
    return ::testing::AssertionFailure() << "stamped " << stamped.toString(Qt::ISODate).toStdString() << ", today "
                                         << texts.join(QStringLiteral(" or ")).toStdString();
}

QDate Today::matching(const std::function<bool(const QDate&)>& stampedOn) const
{
    const QList<QDate> candidates = days();
    for (const QDate& day : candidates)
        if (stampedOn(day))
            return day;
    return candidates.last();
}

}  // namespace testsupport
