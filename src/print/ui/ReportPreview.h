#pragma once

#include "print/ReportPresenter.h"

class QPrinter;
class QWidget;

// Shows a finished print in the modal preview window, from which the user
// prints it or saves it as a PDF; returns when the window closes. Only the
// pages in sight are ever painted (PageView.h).
void ShowReportPreview(const ReportDocument& document, QWidget* parent = nullptr);

// Sends a print to the printer the print dialog set up. One that prints
// into a file writes it as ReportDocument::writePdf does, and says false
// with the reason in `error` when the file cannot be written.
bool PrintOnPrinter(const ReportDocument& document, QPrinter& printer, QString* error = nullptr);

// The program's presenter of prints: each one in the preview window.
class ReportPreviewPresenter : public ReportPresenter {
public:
    void present(const ReportDocument& document) override { ShowReportPreview(document); }
};
