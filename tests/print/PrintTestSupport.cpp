#include "PrintTestSupport.h"

#include "support/WidgetSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace printtest {

void ensureApp()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testsupport::app();
}

bool havePdfTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

QString pdfText(const QString& pdfPath, bool layout)
{
    QProcess process;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    args << QStringLiteral("-enc") << QStringLiteral("UTF-8") << pdfPath << QStringLiteral("-");
    process.start(QStringLiteral("pdftotext"), args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString outputFolder()
{
    const QString folder = QDir(QStringLiteral(TORVENIX_BIN_DIR)).absoluteFilePath(QStringLiteral("../test-output/print"));
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

QStringList writePngPages(const QString& pdfPath, const QString& base)
{
    const QString prefix = QDir(outputFolder()).filePath(base);
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), pdfPath, prefix});
    process.waitForFinished(60000);
    QStringList pages;
    const QFileInfoList files = QDir(outputFolder()).entryInfoList({base + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
    for (const QFileInfo& info : files)
        pages << info.absoluteFilePath();
    return pages;
}

}  // namespace printtest
