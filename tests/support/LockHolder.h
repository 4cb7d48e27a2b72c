#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>

// Another program that keeps a table's lock: it begins a transaction on the
// folder, runs a statement that writes the table and keeps the transaction
// open, so that the table stays locked, until release() commits it. The
// program is the build's db_statement_child: a test that uses this helper
// depends on it.
namespace testsupport {

// A child process that says a word once it stands where a test wants it,
// then waits for a line on its input before it goes on to its end: the
// other program of the helpers below, let go at the latest when it goes.
class WaitingChild {
public:
    WaitingChild(const QString& program, const QStringList& arguments);
    ~WaitingChild();
    WaitingChild(const WaitingChild&) = delete;
    WaitingChild& operator=(const WaitingChild&) = delete;

    // Reads what it says until `word` or `refusal` (when given) comes, or
    // it ends; true when `word` came.
    bool reaches(const QString& word, const QString& refusal = {});
    // Lets it go on and waits for its end; false when it did not end in
    // time, and it is killed.
    bool letGo();
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    bool endedWell() const { return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0; }
    // What it said so far, on its output and on its errors.
    const QString& said() const { return m_said; }
    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }

private:
    QProcess m_process;
    QString m_said;
};

class LockHolder {
public:
    // Returns once the other program holds the lock; a failure to get
    // there is the test's (ADD_FAILURE) and holding() is false.
    LockHolder(const QString& folder, const QString& statement);
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool holding() const { return m_holding; }
    // Commits the transaction and waits for the program's end; true when
    // it said its statement was committed.
    bool release();
    // What the program said so far.
    const QString& said() const { return m_child.said(); }

private:
    WaitingChild m_child;
    bool m_holding = false;
};

// Another program that keeps a record lock (fcntl) over the whole of a
// table, as Samba for the Windows programs it serves, Wine or LibreOffice
// take it, and no flock: a python3 process that holds it until release()
// or its end.
class RecordLockHolder {
public:
    // Returns once the other program holds the lock; a failure to get there
    // is the test's (ADD_FAILURE) and holding() is false.
    explicit RecordLockHolder(const QString& table);
    RecordLockHolder(const RecordLockHolder&) = delete;
    RecordLockHolder& operator=(const RecordLockHolder&) = delete;

    bool holding() const { return m_holding; }
    // Lets the lock go and waits for the program's end.
    void release();

private:
    WaitingChild m_child;
    bool m_holding = false;
};

// Another program halfway through an append to a table under its record
// lock (fcntl), as a careful dBase writer makes one: a python3 process that
// has read the count and written its record, whose first text field holds
// `text`, with the end-of-file byte after the counted ones, and raises the
// count and lets the lock go only at finish().
class HalfwayAppend {
public:
    HalfwayAppend(const QString& table, const QString& text);
    HalfwayAppend(const HalfwayAppend&) = delete;
    HalfwayAppend& operator=(const HalfwayAppend&) = delete;

    // Whether it got halfway (a failure to get there is the test's).
    bool halfway() const { return m_halfway; }
    // Lets it end its append; true when it did.
    bool finish();

private:
    WaitingChild m_child;
    bool m_halfway = false;
};

// Whether another program could take a record lock (fcntl, for writing)
// over the whole of `table` now, asked of a python3 process.
bool RecordLockFreeElsewhere(const QString& table);

// How long this process waits for a table's lock, for the object's
// lifetime: a moment instead of half a minute, for a test that holds a lock
// on purpose.
class LockWait {
public:
    explicit LockWait(std::chrono::milliseconds wait);
    ~LockWait();
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;
};

// Learns, for the object's lifetime, when an action of this process begins
// to wait for a lock another program holds (SetLockWaitNotice): a test lets
// that program go only once the action waits, whatever the machine's speed.
class LockWaitSeen {
public:
    LockWaitSeen();
    ~LockWaitSeen();
    LockWaitSeen(const LockWaitSeen&) = delete;
    LockWaitSeen& operator=(const LockWaitSeen&) = delete;
    // Waits until an action began to wait; false when none did within a
    // minute.
    bool wait() const;
};

// The words of the refusal of a table another writer keeps locked.
inline const char* const kTableBusy = "зайнято іншою програмою; спробуйте ще раз пізніше";

// Whether what an action showed is one message that begins with
// `beginning` and says that another program keeps `table` locked.
::testing::AssertionResult RefusedAsBusy(const QStringList& shown, const QString& beginning, const QString& table);

}  // namespace testsupport
