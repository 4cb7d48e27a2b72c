#include "dbf/DbfFileState.h"

#include "dbf/DbfError.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>

namespace filestate {

namespace {

std::int64_t nanoseconds(const timespec& t)
{
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The steps of the file times as setTimeStep set them; 0: the system's own.
std::atomic<std::int64_t> timeStep{0};
std::atomic<std::int64_t> timePhase{0};

// A time the system keeps of a file, as a file system of the set steps tells it.
std::int64_t fileTime(const timespec& t)
{
    const std::int64_t exact = nanoseconds(t);
    const std::int64_t step = timeStep.load(std::memory_order_relaxed);
    if (step <= 1)
        return exact;
    const std::int64_t into = (exact - timePhase.load(std::memory_order_relaxed)) % step;
    return exact - (into < 0 ? into + step : into);
}

timespec timeOf(std::int64_t nanoseconds)
{
    return {time_t(nanoseconds / 1000000000), long(nanoseconds % 1000000000)};
}

// The coarsest step file systems keep times in is two seconds (FAT). The
// system stamps a write with a clock that lags the one read here by up to a
// tick of its timer: a write that follows a look at once may be stamped a
// tick back, within the step a state just that old lies in.
constexpr std::int64_t kCoarsestStep = std::int64_t(2) * 1000000000;
constexpr std::int64_t kTick = std::int64_t(50) * 1000000;

std::int64_t realTimeNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

}  // namespace

DbfFileState of(const struct stat& st)
{
    return {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::int64_t(st.st_size), fileTime(st.st_mtim),
            fileTime(st.st_ctim)};
}

std::optional<DbfFileState> ofOpen(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return of(st);
}

std::optional<DbfFileState> at(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return of(st);
}

bool isSettled(const DbfFileState& state)
{
    return isSettledAt(state, realTimeNow());
}

bool isSettledAt(const DbfFileState& state, std::int64_t now)
{
    return std::max(state.modified, state.changed) <= now - kCoarsestStep - kTick;
}

std::optional<DbfFileState> anyWriteMoves(const QString& path, TimesOfTheFile times)
{
    const QByteArray name = QFile::encodeName(path);
    // The end of the wait for one write's step, set when the first wait
    // begins, so that however long this process was held before it, the
    // write seen first is always waited out; a file written again and again
    // within it never settles, and the caller (a pack, holding the table's
    // lock) is not kept past it.
    std::optional<std::chrono::steady_clock::time_point> giveUp;
    struct stat st {};
    for (;;) {
        if (::stat(name.constData(), &st) != 0)
            return std::nullopt;
        // A write stamps the present step: once the last one lies a step
        // and a tick back, the next one leaves another time. The status
        // change time need not lie back: a write moves both.
        const std::int64_t settledBy = fileTime(st.st_mtim) + kCoarsestStep + kTick;
        const std::int64_t now = realTimeNow();
        if (settledBy < now)
            return of(st);
        if (times == TimesOfTheFile::MayBePutBack) {
            const timespec back[2] = {{0, UTIME_OMIT}, timeOf(now - kCoarsestStep - kTick - 1)};
            if (::utimensat(AT_FDCWD, name.constData(), back, 0) == 0)
                continue;
        }
        // A file another user owns keeps its times: the write's step is
        // waited out instead.
        const std::int64_t wait = settledBy - now + 1;
        // A time ahead of this clock (another machine's) is no step to wait out.
        if (wait > kCoarsestStep + 2 * kTick)
            return of(st);
        const auto until = std::chrono::steady_clock::now() + std::chrono::nanoseconds(wait);
        if (!giveUp)
            giveUp = until + std::chrono::nanoseconds(kTick);
        else if (until > *giveUp)
            throw DbfError(
                QStringLiteral("Файл %1 безперервно змінює інша програма; спробуйте ще раз пізніше").arg(path));
        const timespec pause = timeOf(wait);
        ::nanosleep(&pause, nullptr);
    }
}

void setTimeStep(std::int64_t step, std::int64_t phase)
{
    timePhase.store(phase, std::memory_order_relaxed);
    timeStep.store(step, std::memory_order_relaxed);
}

std::optional<DbfFileState> stampWrite(int fd)
{
    // The time a write leaves is the clock's present step, which a later
    // write within that step leaves again; a time just before it is one no
    // later write leaves. Each stamp takes another such time (a count of
    // the process's stamps from a start of its own), so that two writers
    // that stamp the file within one step leave two states.
    static std::atomic<std::uint32_t> stamps{std::random_device{}()};
    constexpr std::int64_t kStampsWithinAMillisecond = 999999;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    const std::int64_t written = fileTime(st.st_mtim);
    const std::int64_t stamp = written - 1 - std::int64_t(stamps++ % kStampsWithinAMillisecond);
    const timespec times[2] = {{0, UTIME_OMIT}, timeOf(stamp)};
    if (::futimens(fd, times) != 0 || ::fstat(fd, &st) != 0)
        return std::nullopt;
    if (fileTime(st.st_mtim) == stamp)
        return of(st);
    // A file system that keeps coarser times: the write's own goes back.
    const timespec back[2] = {{0, UTIME_OMIT}, timeOf(written)};
    (void)::futimens(fd, back);
    return std::nullopt;
}

}  // namespace filestate
