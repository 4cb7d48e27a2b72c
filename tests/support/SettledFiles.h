#pragma once

// Waits until files have settled as the program judges it (DbfFile::isSettled):
// what it read of a file written in the last moments is trusted for one
// statement only, so a test of what it keeps waits for its files to settle.

#include <QString>

namespace testsupport {

// Waits, the event loop running, until the file at `path` has settled, or
// every file in the folder at `path` and below; false when one has not
// within a minute.
[[nodiscard]] bool WaitUntilSettled(const QString& path);

}  // namespace testsupport
