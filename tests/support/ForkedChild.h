#pragma once

#include <QString>

#include <functional>

// A piece of a test run in a forked copy of the test's process: for a test
// that kills a writer at a chosen step, or that needs a file system of its
// own, without a helper program.
namespace testsupport {

struct ForkedEnd {
    bool killed = false;  // by SIGKILL, as kill -9 ends a process
    int exitCode = -1;    // when it ended by itself
    QString said;         // what the piece returned, or the exception that ended it
};

// Runs `piece` in a child and waits for it. The piece returns an empty text
// when all went as it should, else what went wrong.
ForkedEnd RunForked(const std::function<QString()>& piece);

// For a piece: the process dies by SIGKILL once a commit across tables, or
// its roll-back, has done `step` for the table in place `table`
// (dbfjournal::watchSteps).
void KillAfterStep(const char* step, int table);

// For a piece: the process dies by SIGKILL at the first byte it writes into
// any file past `bytes` (RLIMIT_FSIZE), half way through a file it makes.
void KillPastFileSize(qint64 bytes);

// Runs `piece` in a child with a file system of `bytes` bytes (tmpfs)
// mounted at the empty folder `at`, in a mount namespace of the child's own
// (a user namespace too, where the test does not run as root), so that
// nothing of it shows outside. `refused` tells why, when the system allows
// no such namespace or mount (a container may not): the piece did not run.
struct SmallFileSystemEnd {
    QString refused;
    ForkedEnd end;
};
SmallFileSystemEnd RunOnSmallFileSystem(const QString& at, qint64 bytes, const std::function<QString()>& piece);

// Fills the file system that holds `folder` up to `freeBytes` (whole pages)
// with a file of its own; false when it could not.
bool FillFileSystem(const QString& folder, qint64 freeBytes);

}  // namespace testsupport
