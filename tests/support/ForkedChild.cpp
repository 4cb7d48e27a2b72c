#include "support/ForkedChild.h"

#include "support/MountNamespace.h"

#include "dbf/DbfError.h"
#include "dbf/DbfJournal.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {
namespace {

// A child that ends with this code could not make its file system.
constexpr int kRefused = 77;

void writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n <= 0 && errno != EINTR)
            return;
        if (n > 0)
            done += n;
    }
}

// In the child: runs the piece, passes what it said back and ends without
// running anything of the parent's (its folders' clean-up, gtest's report).
[[noreturn]] void runPiece(int out, const std::function<QString()>& piece)
{
    QString said;
    try {
        said = piece();
    } catch (const DbfError& e) {
        said = QStringLiteral("DbfError: ") + e.message();
    } catch (const std::exception& e) {
        said = QStringLiteral("exception: ") + QString::fromUtf8(e.what());
    }
    writeAll(out, said.toUtf8());
    ::_exit(0);
}

ForkedEnd waitFor(pid_t pid, int in)
{
    ForkedEnd end;
    QByteArray said;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        said.append(buffer, n);
    }
    ::close(in);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    end.said = QString::fromUtf8(said);
    return end;
}

template <class Child>
ForkedEnd forkAndWait(Child child)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {false, -1, QStringLiteral("pipe: ") + QString::fromLocal8Bit(std::strerror(errno))};
    const pid_t pid = ::fork();
    if (pid < 0)
        return {false, -1, QStringLiteral("fork: ") + QString::fromLocal8Bit(std::strerror(errno))};
    if (pid == 0) {
        ::close(pipeFds[0]);
        child(pipeFds[1]);
        ::_exit(1);
    }
    ::close(pipeFds[1]);
    return waitFor(pid, pipeFds[0]);
}

const char* killStep = nullptr;
int killTable = -1;

void killAtStep(const char* step, int table)
{
    if (killStep && std::strcmp(step, killStep) == 0 && table == killTable)
        ::kill(::getpid(), SIGKILL);
}

// In the child: a mount namespace of its own, mounts kept from the rest of
// the system, and the tmpfs. What refused it, or an empty text.
QString mountSmallFileSystem(const QByteArray& at, qint64 bytes)
{
    const QString refused = EnterOwnMountNamespace(UserNamespace::WhereNotRoot);
    return refused.isEmpty() ? MountMemory(at, bytes) : refused;
}

}  // namespace

ForkedEnd RunForked(const std::function<QString()>& piece)
{
    return forkAndWait([&](int out) { runPiece(out, piece); });
}

void KillAfterStep(const char* step, int table)
{
    killStep = step;
    killTable = table;
    dbfjournal::watchSteps(killAtStep);
}

void KillPastFileSize(qint64 bytes)
{
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, [](int) { ::raise(SIGKILL); });
}

SmallFileSystemEnd RunOnSmallFileSystem(const QString& at, qint64 bytes, const std::function<QString()>& piece)
{
    const QByteArray folder = QFile::encodeName(at);
    SmallFileSystemEnd run;
    run.end = forkAndWait([&](int out) {
        const QString refused = mountSmallFileSystem(folder, bytes);
        if (!refused.isEmpty()) {
            writeAll(out, refused.toUtf8());
            ::_exit(kRefused);
        }
        runPiece(out, piece);
    });
    if (run.end.exitCode == kRefused) {
        run.refused = run.end.said;
        run.end.said.clear();
    }
    return run;
}

bool FillFileSystem(const QString& folder, qint64 freeBytes)
{
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return false;
    const qint64 page = qint64(fs.f_frsize);
    const qint64 available = qint64(fs.f_bavail) * page;
    const qint64 fill = available - (freeBytes + page - 1) / page * page;
    if (fill < 0)
        return false;
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(int(page), 'x');
    for (qint64 written = 0; written < fill; written += page) {
        if (filler.write(block) != block.size())
            return false;
    }
    return filler.flush();
}

}  // namespace testsupport
