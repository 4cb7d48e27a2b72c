#include "commitments/exchange/ui/DocumentHelp.h"

#include "ui_TfrmDocumentHelp.h"

#include <QApplication>
#include <QScreen>

namespace {

const char* windowName(DocumentHelp help)
{
    static const char* const names[] = {"TfrmR_ZUHlp",   "TfrmR_ZFHlp",   "TfrmR_ZPHlp",   "TfrmExpR_ZPHlp",
                                        "TfrmImR_ZUHlp", "TfrmImR_ZFHlp", "TfrmImR_ZPHlp", "TfrmFndHlp"};
    return names[int(help)];
}

void showHelp(DocumentHelp help)
{
    TfrmDocumentHelp window(help, QApplication::activeWindow());
    window.exec();
}

}  // namespace

TfrmDocumentHelp::TfrmDocumentHelp(DocumentHelp help, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmDocumentHelp>())
{
    ui->setupUi(this);
    setObjectName(QLatin1String(windowName(help)));
    setFixedSize(size());
    ui->reHelp->setHtml(DocumentHelpText(help));
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TfrmDocumentHelp::~TfrmDocumentHelp() = default;

QString TfrmDocumentHelp::text() const
{
    return ui->reHelp->toPlainText();
}

void ShowLegalCommitmentsHelp() { showHelp(DocumentHelp::TfrmR_ZUHlp); }
void ShowFinCommitmentsHelp() { showHelp(DocumentHelp::TfrmR_ZFHlp); }
void ShowPaymentOrdersHelp() { showHelp(DocumentHelp::TfrmR_ZPHlp); }
void ShowExportHelp() { showHelp(DocumentHelp::TfrmExpR_ZPHlp); }
void ShowViewerLegalCommitmentsHelp() { showHelp(DocumentHelp::TfrmImR_ZUHlp); }
void ShowViewerFinCommitmentsHelp() { showHelp(DocumentHelp::TfrmImR_ZFHlp); }
void ShowViewerPaymentOrdersHelp() { showHelp(DocumentHelp::TfrmImR_ZPHlp); }
void ShowSearchHelp() { showHelp(DocumentHelp::TfrmFndHlp); }
