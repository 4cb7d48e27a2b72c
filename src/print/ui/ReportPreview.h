#pragma once

#include "print/ReportDocument.h"

class QWidget;

// Shows a finished print in the modal preview window, from which the user
// prints it or saves it as a PDF; returns when the window closes.
void ShowReportPreview(const ReportDocument& document, QWidget* parent = nullptr);

// Where the prints go instead of the preview (tests write PDF files).
class ReportPresenter {
public:
    virtual ~ReportPresenter() = default;
    virtual void present(const ReportDocument& document) = 0;
};

// Installs a presenter (not owned); nullptr restores the preview window.
void setReportPresenter(ReportPresenter* presenter);
// What every print entry calls with its finished document.
void PresentReport(const ReportDocument& document);
