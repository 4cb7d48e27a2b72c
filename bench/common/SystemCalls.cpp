#include "SystemCalls.h"

#include <QFile>

#include <fcntl.h>
#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace bench {
namespace {

// The id of the tracepoint every system call passes on entry.
long entryTracepoint()
{
    for (const char* path : {"/sys/kernel/tracing/events/raw_syscalls/sys_enter/id",
                             "/sys/kernel/debug/tracing/events/raw_syscalls/sys_enter/id"}) {
        QFile id(QString::fromLatin1(path));
        if (id.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const long value = id.readAll().trimmed().toLong(&ok);
            if (ok)
                return value;
        }
    }
    return -1;
}

// A counter of this thread's system calls and those of every thread and
// process it starts from then on. Opened before main, so that the threads
// a benchmark starts later are all counted.
class Counter {
public:
    Counter()
    {
        const long id = entryTracepoint();
        if (id < 0)
            return;
        perf_event_attr attr;
        std::memset(&attr, 0, sizeof attr);
        attr.type = PERF_TYPE_TRACEPOINT;
        attr.size = sizeof attr;
        attr.config = std::uint64_t(id);
        attr.inherit = 1;
        m_fd = int(::syscall(SYS_perf_event_open, &attr, 0, -1, -1, PERF_FLAG_FD_CLOEXEC));
    }
    ~Counter()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;

    bool counts() const { return m_fd >= 0; }
    std::int64_t read() const
    {
        std::uint64_t count = 0;
        return ::read(m_fd, &count, sizeof count) == sizeof count ? std::int64_t(count) : -1;
    }

private:
    int m_fd = -1;
};

const Counter kCounter;

// syscr and syscw of /proc/self/io.
std::int64_t readsAndWrites()
{
    const int fd = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[512];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return -1;
    text[n] = '\0';
    std::int64_t calls = 0;
    int found = 0;
    for (const char* key : {"syscr: ", "syscw: "}) {
        if (const char* at = std::strstr(text, key)) {
            calls += std::strtoll(at + std::strlen(key), nullptr, 10);
            ++found;
        }
    }
    return found == 2 ? calls : -1;
}

}  // namespace

std::int64_t systemCalls()
{
    return kCounter.counts() ? kCounter.read() : readsAndWrites();
}

QString systemCallsCounted()
{
    if (kCounter.counts())
        return QStringLiteral("every system call (the kernel's tracepoint of system calls)");
    if (readsAndWrites() >= 0)
        return QStringLiteral("the read and write calls alone (/proc/self/io: no tracepoint of system calls to count)");
    return QStringLiteral("none (neither a tracepoint of system calls nor /proc/self/io can be read)");
}

}  // namespace bench
