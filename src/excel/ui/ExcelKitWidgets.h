#pragma once

#include "excel/ExcelKitUi.h"

class WorkbookOpener;

// The report kit's screens as widgets: ErrorBox, the question through
// MessageBoxWithCaptions, the log window TFrmMesLog, and a finished workbook
// handed to an opener (the desktop's spreadsheet program unless another is
// given); where it cannot be shown, a message says where the file is.
class ExcelKitWidgets : public ExcelKitUi {
public:
    explicit ExcelKitWidgets(WorkbookOpener* opener = nullptr);

    WarnChoice ask(QObject* owner, int kind, const QString& text) override;
    void showLog(QObject* owner, const TLogMem& log, const QString& title) override;
    void openWorkbook(const QString& path) override;

private:
    WorkbookOpener& m_opener;
};

// Installs the widget screens for the kit, with the desktop's opener, once
// (nothing when another implementation is installed already): the program
// does so when it starts.
void installExcelKitWidgets();
