#include "app/HelpFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

bool OpenHelpFile(const QString& programFolder)
{
    const QFileInfo help(QDir(programFolder).filePath(QStringLiteral("help.chm")));
    if (!help.isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(help.absoluteFilePath()));
}
