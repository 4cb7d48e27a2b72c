#pragma once

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

// Waits on another program a test started: for its start, for a line it
// says once it stands where the test wants it, for its end. Each wait is
// for the thing itself and returns as soon as it is there; the bound is
// only there so that a child that hangs fails the test instead of holding
// it, and the failure says what did not happen and what the child said.
namespace testsupport {

// Two minutes: a machine busy with other builds, on one core, may take tens
// of seconds to start a program and open a folder.
constexpr int kChildWait = 120000;

// Whether the child started.
::testing::AssertionResult Started(QProcess& child);

// Reads the child's next whole line on its output (without its line end),
// waiting for it while the child runs.
::testing::AssertionResult NextLine(QProcess& child, QString& line);

// Whether the child's next line on its output is `word`.
::testing::AssertionResult Says(QProcess& child, const QString& word);

// Whether the child ended (on its own, or after a kill); one that did not
// is killed, so that it never outlives the test.
::testing::AssertionResult Ended(QProcess& child);

}  // namespace testsupport
