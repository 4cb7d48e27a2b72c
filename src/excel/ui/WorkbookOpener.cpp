#include "excel/ui/WorkbookOpener.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace {

const QString kWorkbookType = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

// How long the desktop's answer is waited for. The query is quick, but on a
// loaded desktop it may take many seconds, and a late answer taken for "no
// choice" would start another program than the user's.
constexpr int kHandlerQueryMs = 60000;

// The desktop's program for workbooks, as xdg-mime names it ("libreoffice-calc.desktop").
QString desktopHandler(const QString& mimeType)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return {};
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(kHandlerQueryMs) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

// The applications of the desktop's entries: the [Desktop Entry] group of
// every .desktop file in the applications folders, hidden ones left out.
QList<DesktopApplication> desktopApplications()
{
    QList<DesktopApplication> applications;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            QTextStream in(&file);
            DesktopApplication application;
            bool entry = false;
            bool hidden = false;
            while (!in.atEnd()) {
                const QString line = in.readLine().trimmed();
                if (line.startsWith(QLatin1Char('[')))
                    entry = line == QLatin1String("[Desktop Entry]");
                else if (!entry)
                    continue;
                else if (line.startsWith(QLatin1String("Exec=")))
                    application.exec = line.mid(5);
                else if (line.startsWith(QLatin1String("MimeType=")))
                    application.mimeTypes = line.mid(9).split(QLatin1Char(';'), Qt::SkipEmptyParts);
                else if (line == QLatin1String("Hidden=true") || line == QLatin1String("NoDisplay=true"))
                    hidden = true;
            }
            if (!hidden && !application.exec.isEmpty())
                applications << application;
        }
    }
    return applications;
}

// An entry's command line for one file: the file in place of the field
// codes that stand for files or addresses, the other codes left out.
QStringList commandFor(const QString& exec, const QString& path)
{
    QStringList command;
    for (const QString& argument : QProcess::splitCommand(exec)) {
        if (argument == QLatin1String("%f") || argument == QLatin1String("%F") || argument == QLatin1String("%u")
            || argument == QLatin1String("%U"))
            command << path;
        else if (argument.size() == 2 && argument.startsWith(QLatin1Char('%')) && argument != QLatin1String("%%"))
            continue;
        else
            command << QString(argument).replace(QLatin1String("%%"), QLatin1String("%"));
    }
    if (!command.contains(path))
        command << path;
    return command;
}

}  // namespace

QStringList SpreadsheetCommand(const QString& path, const std::function<QString(const QString&)>& findProgram,
                               const std::function<QString(const QString&)>& handlerOf,
                               const QList<DesktopApplication>& applications)
{
    const QString xdgOpen = findProgram(QStringLiteral("xdg-open"));
    if (!xdgOpen.isEmpty() && !handlerOf(kWorkbookType).isEmpty())
        return {xdgOpen, path};
    for (const DesktopApplication& application : applications) {
        if (!application.mimeTypes.contains(kWorkbookType))
            continue;
        QStringList command = commandFor(application.exec, path);
        const QString program = findProgram(command.first());
        if (program.isEmpty())
            continue;
        command.first() = program;
        return command;
    }
    return {};
}

bool DesktopWorkbookOpener::open(const QString& path)
{
    const QStringList command = SpreadsheetCommand(
        path, [](const QString& name) { return QStandardPaths::findExecutable(name); }, desktopHandler,
        desktopApplications());
    return !command.isEmpty() && QProcess::startDetached(command.first(), command.mid(1));
}
