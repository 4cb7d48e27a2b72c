#include "support/LockHolder.h"

#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include "dbf/FileDescriptor.h"

#include <condition_variable>
#include <mutex>

namespace testsupport {

WaitingChild::WaitingChild(const QString& program, const QStringList& arguments)
{
    m_process.start(program, arguments);
}

WaitingChild::~WaitingChild()
{
    if (running())
        letGo();
}

bool WaitingChild::reaches(const QString& word, const QString& refusal)
{
    while (!m_said.contains(word) && (refusal.isEmpty() || !m_said.contains(refusal))
           && m_process.waitForReadyRead(kChildWait))
        m_said += QString::fromUtf8(m_process.readAllStandardOutput());
    return m_said.contains(word);
}

bool WaitingChild::letGo()
{
    m_process.write("\n");
    m_process.closeWriteChannel();
    const bool ended = m_process.waitForFinished(kChildWait);
    if (!ended) {
        m_process.kill();
        m_process.waitForFinished(kChildWait);
    }
    m_said += QString::fromUtf8(m_process.readAllStandardOutput());
    return ended;
}

LockHolder::LockHolder(const QString& folder, const QString& statement)
    : m_child(binDir() + QStringLiteral("/db_statement_child"), {folder, QStringLiteral("hold"), statement})
{
    m_holding = m_child.reaches(QStringLiteral("holding"), QStringLiteral("error"));
    if (!m_holding)
        ADD_FAILURE() << "the other program does not hold the lock: " << m_child.said().toStdString();
}

bool LockHolder::release()
{
    m_child.letGo();
    m_holding = false;
    return m_child.said().contains(QLatin1String("done"));
}

namespace {

// Holds the whole file's record lock (lockf is fcntl's F_SETLKW) until a
// line comes on its input.
const char* const kHoldRecordLock = R"(
import fcntl, sys
f = open(sys.argv[1], 'r+b')
fcntl.lockf(f, fcntl.LOCK_EX)
print('holding', flush=True)
sys.stdin.readline()
)";

const char* const kTryRecordLock = R"(
import fcntl, sys
f = open(sys.argv[1], 'r+b')
try:
    fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
    print('free')
except OSError:
    print('held')
)";

}  // namespace

RecordLockHolder::RecordLockHolder(const QString& table)
    : m_child(QStringLiteral(TORVENIX_PYTHON), {QStringLiteral("-c"), QString::fromUtf8(kHoldRecordLock), table})
{
    m_holding = m_child.reaches(QStringLiteral("holding"));
    if (!m_holding)
        ADD_FAILURE() << "the other program does not hold the record lock: " << m_child.said().toStdString()
                      << m_child.errors().toStdString();
}

void RecordLockHolder::release()
{
    m_child.letGo();
    m_holding = false;
}

namespace {

// Appends one record as a careful dBase writer does, under its record lock:
// the count read, the record and the end-of-file byte written after the
// counted ones, and, once a line comes on its input, the count raised.
const char* const kHalfwayAppend = R"(
import fcntl, os, struct, sys
fd = os.open(sys.argv[1], os.O_RDWR)
fcntl.lockf(fd, fcntl.LOCK_EX)
count, header, length = struct.unpack('<IHH', os.pread(fd, 8, 4))
os.pwrite(fd, sys.argv[2].encode().rjust(len(sys.argv[2]) + 1).ljust(length) + b'\x1a', header + count * length)
print('halfway', flush=True)
sys.stdin.readline()
os.pwrite(fd, struct.pack('<I', count + 1), 4)
fcntl.lockf(fd, fcntl.LOCK_UN)
)";

}  // namespace

HalfwayAppend::HalfwayAppend(const QString& table, const QString& text)
    : m_child(QStringLiteral(TORVENIX_PYTHON), {QStringLiteral("-c"), QString::fromUtf8(kHalfwayAppend), table, text})
{
    m_halfway = m_child.reaches(QStringLiteral("halfway"));
    if (!m_halfway)
        ADD_FAILURE() << "the other program is not halfway through its append: " << m_child.errors().toStdString();
}

bool HalfwayAppend::finish()
{
    return m_child.letGo() && m_child.endedWell();
}

bool RecordLockFreeElsewhere(const QString& table)
{
    const ProcessResult r = runPython(QString::fromUtf8(kTryRecordLock), {table});
    if (r.exitCode != 0)
        ADD_FAILURE() << "the other program could not ask for the record lock: " << r.err.toStdString();
    return r.out.trimmed() == QLatin1String("free");
}

::testing::AssertionResult RefusedAsBusy(const QStringList& shown, const QString& beginning, const QString& table)
{
    if (shown.size() != 1)
        return ::testing::AssertionFailure() << "shown: " << shown.join(u'|').toStdString();
    const QString& text = shown.front();
    if (!text.startsWith(beginning) || !text.contains(QString::fromUtf8(kTableBusy)) || !text.contains(table))
        return ::testing::AssertionFailure() << "shown: " << text.toStdString();
    return ::testing::AssertionSuccess();
}

namespace {

std::mutex waitSeenMutex;
std::condition_variable waitSeenChanged;
bool waitSeen = false;

void noteWait()
{
    const std::lock_guard guard(waitSeenMutex);
    waitSeen = true;
    waitSeenChanged.notify_all();
}

}  // namespace

LockWaitSeen::LockWaitSeen()
{
    const std::lock_guard guard(waitSeenMutex);
    waitSeen = false;
    SetLockWaitNotice(&noteWait);
}

LockWaitSeen::~LockWaitSeen()
{
    SetLockWaitNotice(nullptr);
}

bool LockWaitSeen::wait() const
{
    std::unique_lock lock(waitSeenMutex);
    return waitSeenChanged.wait_for(lock, std::chrono::minutes(1), [] { return waitSeen; });
}

LockWait::LockWait(std::chrono::milliseconds wait)
{
    SetLockWait(wait);
}

LockWait::~LockWait()
{
    SetLockWait(std::chrono::seconds(30));
}

}  // namespace testsupport
