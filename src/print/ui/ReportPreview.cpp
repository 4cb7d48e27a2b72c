#include "print/ui/ReportPreview.h"

#include "core/messages/Messages.h"
#include "print/ui/PageView.h"

#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

void saveAsPdf(const ReportDocument& document, QWidget* parent)
{
    QString name = document.caption.isEmpty() ? QStringLiteral("Друк") : document.caption;
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Зберегти у PDF"),
                                                      name + QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!document.writePdf(path, &error))
        ShowError(error);
}

void printOnPrinter(const ReportDocument& document, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(document.pages.empty() ? QPageLayout::Portrait : document.pages.front().orientation);
    printer.setDocName(document.caption);
    printer.setFromTo(1, document.pageCount());
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString error;
    if (!PrintOnPrinter(document, printer, &error))
        ShowError(error);
}

}  // namespace

bool PrintOnPrinter(const ReportDocument& document, QPrinter& printer, QString* error)
{
    // A printer the dialog set to print into a file would open that file
    // itself, through whatever stands at its name: the file is written as
    // "Save PDF" writes it.
    if (!printer.outputFileName().isEmpty())
        return document.writePdf(printer.outputFileName(), error);
    document.paint(printer);
    return true;
}

void ShowReportPreview(const ReportDocument& document, QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(document.caption.isEmpty() ? QStringLiteral("Попередній перегляд") : document.caption);
    dialog.setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* view = new PageView(document, &dialog);
    auto* toolBar = new QToolBar(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(view);

    const auto action = [&](const QString& text, const QString& tip, auto slot) {
        QAction* a = toolBar->addAction(text);
        a->setToolTip(tip);
        QObject::connect(a, &QAction::triggered, &dialog, slot);
        return a;
    };
    action(QStringLiteral("Друк"), QStringLiteral("Надрукувати на принтері"),
           [&] { printOnPrinter(document, &dialog); });
    action(QStringLiteral("Зберегти PDF"), QStringLiteral("Зберегти у файл PDF"),
           [&] { saveAsPdf(document, &dialog); });
    toolBar->addSeparator();
    action(QStringLiteral("|<"), QStringLiteral("Перша сторінка"), [view] { view->showPage(0); });
    action(QStringLiteral("<"), QStringLiteral("Попередня сторінка"),
           [view] { view->showPage(view->currentPage() - 1); });
    auto* page = new QSpinBox(toolBar);
    page->setRange(document.pageCount() > 0 ? 1 : 0, document.pageCount());
    page->setValue(document.pageCount() > 0 ? 1 : 0);
    page->setToolTip(QStringLiteral("Сторінка"));
    toolBar->addWidget(page);
    toolBar->addWidget(new QLabel(QStringLiteral(" з %1 ").arg(document.pageCount()), toolBar));
    action(QStringLiteral(">"), QStringLiteral("Наступна сторінка"),
           [view] { view->showPage(view->currentPage() + 1); });
    action(QStringLiteral(">|"), QStringLiteral("Остання сторінка"), [view] { view->showPage(view->pageCount() - 1); });
    toolBar->addSeparator();
    action(QStringLiteral("+"), QStringLiteral("Збільшити"), [view] { view->setZoom(view->zoom() * 1.25); });
    action(QStringLiteral("-"), QStringLiteral("Зменшити"), [view] { view->setZoom(view->zoom() / 1.25); });
    action(QStringLiteral("За шириною"), QStringLiteral("Сторінка на всю ширину"), [view] { view->fitWidth(); });
    action(QStringLiteral("Сторінка"), QStringLiteral("Сторінка цілком"), [view] { view->fitPage(); });

    QObject::connect(page, &QSpinBox::editingFinished, view, [view, page] { view->showPage(page->value() - 1); });
    QObject::connect(view, &PageView::currentPageChanged, page, [page](int current) {
        const QSignalBlocker blocker(page);
        page->setValue(current + 1);
    });

    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    // Once the window has its size, the pages fill its width.
    QTimer::singleShot(0, view, [view] { view->fitWidth(); });
    dialog.exec();
}
