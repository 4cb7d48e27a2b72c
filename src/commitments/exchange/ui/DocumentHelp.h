#pragma once

#include "commitments/exchange/DocumentHelpTexts.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmDocumentHelp;
}

// A help window of the document windows: a fixed-size dialog "Допомога"
// centred on the screen, its text over the whole window and one button
// "Закрити" (also Esc) in a strip at the bottom. One class serves the eight
// help windows; each carries its own name as its object name.
class TfrmDocumentHelp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDocumentHelp(DocumentHelp help, QWidget* parent = nullptr);
    ~TfrmDocumentHelp() override;

    QString text() const;

private:
    std::unique_ptr<Ui::TfrmDocumentHelp> ui;
};

// Each opener shows its help window modally and frees it.
void ShowLegalCommitmentsHelp();        // TfrmR_ZUHlp, the register's legal commitments tab
void ShowFinCommitmentsHelp();          // TfrmR_ZFHlp, its financial commitments tab
void ShowPaymentOrdersHelp();           // TfrmR_ZPHlp, its payment orders tab
void ShowExportHelp();                  // TfrmExpR_ZPHlp, the export window
void ShowViewerLegalCommitmentsHelp();  // TfrmImR_ZUHlp, the viewer's pages
void ShowViewerFinCommitmentsHelp();    // TfrmImR_ZFHlp
void ShowViewerPaymentOrdersHelp();     // TfrmImR_ZPHlp
void ShowSearchHelp();                  // TfrmFndHlp, the search window
