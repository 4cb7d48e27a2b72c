#include "commitments/exchange/ui/ExchangeDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

QString g_lastFolder;
// Qt's own dialog matches the file masks without regard to letter case, as
// the names on removable media come in either.
constexpr QFileDialog::Options kOptions = QFileDialog::DontUseNativeDialog;

}  // namespace

bool ExchangeSaveDialog::chooseSaveFile(QString& folder, QString& fileName)
{
    const QString start = g_lastFolder.isEmpty() ? QDir::homePath() : g_lastFolder;
    const QString chosen = QFileDialog::getSaveFileName(m_parent, QStringLiteral("Зберегти як"),
                                                        QDir(start).filePath(fileName),
                                                        QStringLiteral("Файл бази даних (*.dbf)"), nullptr,
                                                        kOptions);
    if (chosen.isEmpty())
        return false;
    const QFileInfo info(chosen);
    folder = info.absolutePath();
    fileName = info.fileName();
    g_lastFolder = folder;
    return true;
}

QString ExchangeOpenDialog::chooseOpenFile(DocumentPage kind)
{
    static const char* const masks[] = {"fu*.dbf f???u.dbf", "ff*.dbf f???f.dbf", "Fp*.dbf fplat.dbf"};
    const QString start = g_lastFolder.isEmpty() ? QDir::homePath() : g_lastFolder;
    const QString chosen = QFileDialog::getOpenFileName(
        m_parent, QStringLiteral("Документи в файлі DBF на ГМД"), start,
        QStringLiteral("Файл бази даних (%1)").arg(QLatin1String(masks[int(kind)])), nullptr, kOptions);
    if (!chosen.isEmpty())
        g_lastFolder = QFileInfo(chosen).absolutePath();
    return chosen;
}
