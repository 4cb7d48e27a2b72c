#include "support/PrivateMounts.h"

#include "support/ChildProcess.h"
#include "support/MountNamespace.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

namespace testsupport {
namespace {

QString systemText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The thread's own mount namespace, taken once, whose mounts reach no other.
QString ownNamespace()
{
    static const QString why = EnterOwnMountNamespace(UserNamespace::Never);
    return why;
}

// Runs a program to its end; empty when it succeeded, else what it said.
QString run(const QString& program, const QStringList& arguments)
{
    // The system's tools lie where a user's search path may not reach.
    QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (found.isEmpty())
        return program + QStringLiteral(" is not installed");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(found, arguments);
    // Not Qt's thirty seconds: on a loaded machine a start that takes longer
    // would pass for a system without the tool and skip the test silently.
    if (!process.waitForStarted(kChildWait))
        return program + QStringLiteral(" cannot be started: ") + process.errorString();
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll()).trimmed();
    return {};
}

}  // namespace

PrivateMount::PrivateMount(Kind kind, const QString& at, const QString& source)
{
    if (!QDir().mkpath(at)) {
        why = QStringLiteral("cannot make ") + at;
        return;
    }
    why = ownNamespace();
    if (!why.isEmpty())
        return;
    const QByteArray place = QFile::encodeName(at);
    switch (kind) {
    case Kind::Bind:
        if (::mount(QFile::encodeName(source).constData(), place.constData(), nullptr, MS_BIND, nullptr) != 0)
            why = QStringLiteral("no bind mount: ") + systemText();
        break;
    case Kind::Memory:
        why = MountMemory(place, qint64(16) << 20);
        break;
    case Kind::WholeSecondTimes: {
        // The tools run in the thread's namespace: a child starts in its
        // parent's, and the loop mount lands where this thread sees it.
        const QString image = QDir(source).filePath(QStringLiteral("whole-seconds.img"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.resize(qint64(16) << 20)) {
            why = QStringLiteral("cannot make the image ") + image;
            break;
        }
        file.close();
        why = run(QStringLiteral("mkfs.ext4"),
                  {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-I"), QStringLiteral("128"), image});
        if (why.isEmpty())
            why = run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, at});
        break;
    }
    }
    if (why.isEmpty())
        m_at = at;
}

PrivateMount::~PrivateMount()
{
    if (!m_at.isEmpty())
        ::umount2(QFile::encodeName(m_at).constData(), MNT_DETACH);
}

}  // namespace testsupport
