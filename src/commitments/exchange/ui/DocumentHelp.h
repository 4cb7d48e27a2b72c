#pragma once

#include "commitments/exchange/DocumentHelpTexts.h"
#include "core/ui/HelpWindow.h"

// A help window of the document windows over the program's help window; one
// class serves the eight, each carrying its own name as its object name.
class TfrmDocumentHelp : public HelpWindow {
    Q_OBJECT
public:
    explicit TfrmDocumentHelp(DocumentHelp help, QWidget* parent = nullptr);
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
