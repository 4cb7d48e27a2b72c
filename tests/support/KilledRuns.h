#pragma once

#include <QtGlobal>

#include <functional>

class QProcess;

// The loop of the crash tests: a child that replaces or rewrites a file is
// killed at a random moment between its start and a little past the time an
// undisturbed run takes, over and over, and after each kill the test tells
// whether the child left things as they were or as they were meant to be.
namespace testsupport {

struct KilledRuns {
    int runs = 0;
    int leftAsTheyWere = 0;  // killed before its one step
    int leftDone = 0;        // killed after it
};

// `start` prepares the round and starts the child, returning once it is
// about to work; `asTheyWere` is asked after the kill and checks, when it
// answers false, that things are whole as they were meant to be. On a
// loaded machine a run may take much longer or shorter than `usualMicroseconds`
// says: the kill window follows what the runs show, and the rounds go on past
// `runs` (up to `mostRuns`) until both outcomes were met, so that a test never
// passes on one of them alone. Stops at a fatal failure.
KilledRuns KillAtRandomMoments(quint32 seed, qint64 usualMicroseconds, int runs, int mostRuns,
                               const std::function<void(QProcess&)>& start, const std::function<bool()>& asTheyWere);

}  // namespace testsupport
