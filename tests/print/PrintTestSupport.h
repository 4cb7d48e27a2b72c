#pragma once

#include "print/ReportDocument.h"
#include "print/ReportPresenter.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace printtest {

// A QApplication for font and painting work, created once (offscreen).
void ensureApp();

// The text of a PDF as pdftotext reads it (-layout keeps a line's words
// together); an empty text when the tool is missing or fails.
QString pdfText(const QString& pdfPath, bool layout = true);
// The text of one page (counted from 1), as pdfText reads it.
QString pdfPageText(const QString& pdfPath, int page);
// The pages pdfinfo counts; 0 when the tool is missing or fails.
int pdfPageCount(const QString& pdfPath);
bool havePdfTools();

// Where a test run keeps the files a person may look at:
// <build>/test-output/print.
QString outputFolder();
// Writes PNG pages of a PDF there (pdftoppm), named <base>-<n>.png.
QStringList writePngPages(const QString& pdfPath, const QString& base);

// Collects the documents that the print entries would show.
class CapturingPresenter : public ReportPresenter {
public:
    CapturingPresenter() { setReportPresenter(this); }
    ~CapturingPresenter() override { setReportPresenter(nullptr); }
    void present(const ReportDocument& document) override { documents.push_back(document); }
    std::vector<ReportDocument> documents;
};

}  // namespace printtest
