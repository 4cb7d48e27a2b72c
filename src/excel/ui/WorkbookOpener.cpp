#include "excel/ui/WorkbookOpener.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

const QString kWorkbookType = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

// Spreadsheet programs of a Linux desktop; each opens the file it is given.
const char* const kSpreadsheets[] = {"libreoffice", "soffice", "localc", "gnumeric"};

// The desktop's program for workbooks, as xdg-mime names it ("libreoffice-calc.desktop").
QString desktopHandler(const QString& mimeType)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return {};
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

}  // namespace

QStringList SpreadsheetCommand(const QString& path, const std::function<QString(const QString&)>& findProgram,
                               const std::function<QString(const QString&)>& handlerOf)
{
    const QString xdgOpen = findProgram(QStringLiteral("xdg-open"));
    if (!xdgOpen.isEmpty() && !handlerOf(kWorkbookType).isEmpty())
        return {xdgOpen, path};
    for (const char* name : kSpreadsheets) {
        const QString program = findProgram(QString::fromLatin1(name));
        if (!program.isEmpty())
            return {program, path};
    }
    return {};
}

bool DesktopWorkbookOpener::open(const QString& path)
{
    const QStringList command =
        SpreadsheetCommand(path, [](const QString& name) { return QStandardPaths::findExecutable(name); }, desktopHandler);
    return !command.isEmpty() && QProcess::startDetached(command.first(), command.mid(1));
}
