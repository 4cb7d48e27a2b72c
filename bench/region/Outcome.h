#pragma once

#include "Bench.h"
#include "ResultRows.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace bench {

class NativeReplay;

// What a run of an action or of its peer gave, set beside the other's after
// every pair.
struct Outcome {
    // The rows each statement the engine ran gave, in step with `traced`.
    std::vector<ResultRows> statements;
    QStringList traced;
    // What the program read without the engine, in step with its peer's
    // statements that read the same.
    std::vector<ResultRows> loaded;
    std::map<QString, ResultRows> tables;  // the tables written, as they stand after
    std::vector<QStringList> pages;        // the texts of every printed page

    // Ends the run's time before what the run takes of its own result, and
    // notes the peak of its memory then: the copy of the result taken for
    // the comparison is the benchmark's, not the action's.
    void stopClock()
    {
        if (stoppedAt < 0) {
            stoppedAt = clock.nsecsElapsed();
            peakKb = residentKb("VmHWM:");
        }
    }
    QElapsedTimer clock;
    qint64 stoppedAt = -1;
    qint64 peakKb = -1;
};

// Where the program's result and its peer's differ, the place named; empty
// when they agree: every row of every SELECT of the peer beside the same
// statement of the program (the n-th time it ran beside the n-th) or beside
// what the program read without the engine, every table written, every text
// of every printed page. Rows come in the same order where the statement
// that gave them, or every insert that filled the table, orders them.
QString disagreement(const Outcome& program, const Outcome& peer, const NativeReplay& native);

// Whether the statement orders its rows (ORDER BY).
bool ordersRows(const QString& statement);

}  // namespace bench
