#pragma once

#include "print/ReportDocument.h"

// Where every finished print goes, reachable from code without widgets: the
// program installs the preview window (print/ui/ReportPreview.h) at start,
// tests install presenters that keep the documents or write PDF files.
class ReportPresenter {
public:
    virtual ~ReportPresenter() = default;
    virtual void present(const ReportDocument& document) = 0;
};

// Installs a presenter (not owned); with none installed a print is shown
// nowhere.
void setReportPresenter(ReportPresenter* presenter);
// What every print entry calls with its finished document.
void PresentReport(const ReportDocument& document);
