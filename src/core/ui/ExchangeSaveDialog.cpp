#include "core/ui/ExchangeSaveDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

QString g_lastFolder;

}  // namespace

QString LastExchangeFolder()
{
    return g_lastFolder.isEmpty() ? QDir::homePath() : g_lastFolder;
}

void RememberExchangeFolder(const QString& folder)
{
    g_lastFolder = folder;
}

bool ExchangeSaveDialog::chooseSaveFile(QString& folder, QString& fileName)
{
    // Qt's own dialog matches the file masks without regard to letter case,
    // as the names on removable media come in either.
    const QString chosen = QFileDialog::getSaveFileName(m_parent, m_title, QDir(LastExchangeFolder()).filePath(fileName),
                                                        QStringLiteral("Файл бази даних (*.dbf)"), nullptr,
                                                        QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty())
        return false;
    const QFileInfo info(chosen);
    folder = info.absolutePath();
    fileName = info.fileName();
    RememberExchangeFolder(folder);
    return true;
}
