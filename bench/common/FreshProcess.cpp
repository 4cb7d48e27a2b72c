#include "FreshProcess.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>

namespace bench {

ChildAnswer runFreshProcess(const QStringList& arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    ChildAnswer answer;
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return answer;
    const QStringList words = QString::fromUtf8(child.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    if (words.size() != 3)
        return answer;
    bool seconds = false, calls = false;
    answer.timing = Timing(words[0].toDouble(&seconds), words[1].toLongLong(&calls));
    answer.result = words[2];
    answer.ok = seconds && calls;
    return answer;
}

int answerParent(const Timing& timing, const QString& result)
{
    std::printf("%.9f %lld %s\n", timing.seconds, static_cast<long long>(timing.calls), qUtf8Printable(result));
    std::fflush(stdout);
    return 0;
}

}  // namespace bench
