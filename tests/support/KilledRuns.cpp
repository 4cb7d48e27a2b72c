#include "support/KilledRuns.h"

#include "support/ChildProcess.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

KilledRuns KillAtRandomMoments(quint32 seed, qint64 usualMicroseconds, int runs, int mostRuns,
                               const std::function<void(QProcess&)>& start, const std::function<bool()>& asTheyWere)
{
    QRandomGenerator rng(seed);
    KilledRuns seen;
    double scale = 1.2;
    for (; seen.runs < runs || ((seen.leftAsTheyWere == 0 || seen.leftDone == 0) && seen.runs < mostRuns);
         ++seen.runs) {
        SCOPED_TRACE(seen.runs);
        QProcess child;
        start(child);
        if (::testing::Test::HasFatalFailure())
            break;
        // Anywhere from the start to a little past the usual end.
        QThread::usleep(rng.bounded(quint64(std::max(1.0, double(usualMicroseconds) * scale))));
        child.kill();
        if (const ::testing::AssertionResult ended = Ended(child); !ended) {
            ADD_FAILURE() << ended.message();
            break;
        }
        if (asTheyWere()) {
            ++seen.leftAsTheyWere;
            if (seen.leftDone == 0)
                scale *= 1.25;
            continue;
        }
        if (::testing::Test::HasFailure())
            break;
        ++seen.leftDone;
        if (seen.leftAsTheyWere == 0)
            scale /= 1.25;
    }
    return seen;
}

}  // namespace testsupport
