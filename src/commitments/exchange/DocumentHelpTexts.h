#pragma once

#include <QString>

// The help windows of the document windows, by the window that shows them:
// three for the tabs of the payment documents register, one for the export,
// three for the pages of the exchange file viewer and one for the search.
enum class DocumentHelp {
    TfrmR_ZUHlp,     // register, legal commitments
    TfrmR_ZFHlp,     // register, financial commitments
    TfrmR_ZPHlp,     // register, payment orders
    TfrmExpR_ZPHlp,  // export
    TfrmImR_ZUHlp,   // viewer, legal commitments
    TfrmImR_ZFHlp,   // viewer, financial commitments
    TfrmImR_ZPHlp,   // viewer, payment orders
    TfrmFndHlp,      // search
};

// The help text as rich text (HTML); its first line names the window.
QString DocumentHelpText(DocumentHelp help);
