#include "print/ui/ReportPreview.h"

#include "core/Messages.h"

#include <QAction>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QToolBar>

namespace {

void saveAsPdf(const ReportDocument& document, QWidget* parent)
{
    QString name = document.caption.isEmpty() ? QStringLiteral("Друк") : document.caption;
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Зберегти у PDF"),
                                                      name + QStringLiteral(".pdf"),
                                                      QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!document.writePdf(path, &error))
        ShowError(error);
}

}  // namespace

void ShowReportPreview(const ReportDocument& document, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(document.pages.empty() ? QPageLayout::Portrait : document.pages.front().orientation);
    printer.setDocName(document.caption);

    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(document.caption.isEmpty() ? QStringLiteral("Попередній перегляд") : document.caption);
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&document](QPrinter* target) {
                         target->setFullPage(true);
                         document.paint(*target);
                     });
    if (QToolBar* toolBar = dialog.findChild<QToolBar*>()) {
        toolBar->addSeparator();
        QAction* pdf = toolBar->addAction(QStringLiteral("Зберегти PDF"));
        pdf->setToolTip(QStringLiteral("Зберегти у файл PDF"));
        QObject::connect(pdf, &QAction::triggered, &dialog, [&document, &dialog] { saveAsPdf(document, &dialog); });
    }
    dialog.exec();
}
