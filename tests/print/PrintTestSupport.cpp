#include "PrintTestSupport.h"

#include "support/ChildProcess.h"
#include "support/TestSupport.h"
#include "support/WidgetSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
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
           && !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

namespace {

// What a poppler tool prints for `args`; empty when it is missing or fails.
QString toolOutput(const QString& tool, const QStringList& args)
{
    QProcess process;
    process.start(tool, args);
    if (!process.waitForFinished(testsupport::kChildWait) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfPagesText(const QString& pdfPath, bool layout, int page)
{
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << QStringLiteral("-enc") << QStringLiteral("UTF-8") << pdfPath << QStringLiteral("-");
    return toolOutput(QStringLiteral("pdftotext"), args);
}

}  // namespace

QString pdfText(const QString& pdfPath, bool layout)
{
    return pdfPagesText(pdfPath, layout, 0);
}

QString pdfPageText(const QString& pdfPath, int page)
{
    return pdfPagesText(pdfPath, true, page);
}

int pdfPageCount(const QString& pdfPath)
{
    const QString info = toolOutput(QStringLiteral("pdfinfo"), {pdfPath});
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(info);
    return pages.hasMatch() ? pages.captured(1).toInt() : 0;
}

QString outputFolder()
{
    const QString folder = QDir(testsupport::binDir()).absoluteFilePath(QStringLiteral("../test-output/print"));
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

QStringList writePngPages(const QString& pdfPath, const QString& base)
{
    const QString prefix = QDir(outputFolder()).filePath(base);
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), pdfPath, prefix});
    process.waitForFinished(testsupport::kChildWait);
    QStringList pages;
    const QFileInfoList files =
        QDir(outputFolder()).entryInfoList({base + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
    for (const QFileInfo& info : files)
        pages << info.absoluteFilePath();
    return pages;
}

}  // namespace printtest
