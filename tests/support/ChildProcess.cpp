#include "support/ChildProcess.h"

#include <QDeadlineTimer>

namespace testsupport {

namespace {

::testing::AssertionResult failure(QProcess& child, const char* what)
{
    return ::testing::AssertionFailure() << child.program().toStdString() << ' ' << what
                                         << "; said: " << child.readAllStandardOutput().toStdString()
                                         << "; errors: " << child.readAllStandardError().toStdString();
}

}  // namespace

::testing::AssertionResult Started(QProcess& child)
{
    if (child.waitForStarted(kChildWait))
        return ::testing::AssertionSuccess();
    return failure(child, "did not start") << ' ' << child.errorString().toStdString();
}

::testing::AssertionResult NextLine(QProcess& child, QString& line)
{
    const QDeadlineTimer deadline(kChildWait);
    // Whatever is buffered stays readable once the child has ended.
    while (!child.canReadLine() && child.state() != QProcess::NotRunning && !deadline.hasExpired())
        child.waitForReadyRead(int(deadline.remainingTime()));
    if (!child.canReadLine()) {
        return failure(child, child.state() == QProcess::NotRunning ? "ended before it said a line"
                                                                    : "said no line within two minutes");
    }
    line = QString::fromUtf8(child.readLine());
    if (line.endsWith(QLatin1Char('\n')))
        line.chop(1);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Says(QProcess& child, const QString& word)
{
    QString line;
    if (const ::testing::AssertionResult said = NextLine(child, line); !said)
        return said;
    if (line == word)
        return ::testing::AssertionSuccess();
    return failure(child, "said another line than expected")
           << " (" << line.toStdString() << " instead of " << word.toStdString() << ')';
}

::testing::AssertionResult Ended(QProcess& child)
{
    if (child.state() == QProcess::NotRunning || child.waitForFinished(kChildWait))
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult result = failure(child, "did not end within two minutes");
    child.kill();
    child.waitForFinished(kChildWait);
    return result;
}

}  // namespace testsupport
