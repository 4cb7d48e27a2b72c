#pragma once

#include "print/ReportPresenter.h"

class QWidget;

// Shows a finished print in the modal preview window, from which the user
// prints it or saves it as a PDF; returns when the window closes. Only the
// pages in sight are ever painted (PageView.h).
void ShowReportPreview(const ReportDocument& document, QWidget* parent = nullptr);

// The program's presenter of prints: each one in the preview window.
class ReportPreviewPresenter : public ReportPresenter {
public:
    void present(const ReportDocument& document) override { ShowReportPreview(document); }
};
