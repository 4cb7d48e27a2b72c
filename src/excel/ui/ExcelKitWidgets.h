#pragma once

#include "excel/ExcelKitUi.h"

#include <QString>
#include <QStringList>

class MemTable;
class QWidget;

// The report kit's screens as widgets: ErrorBox, the question through
// MessageBoxWithCaptions, the log window TFrmMesLog, and the desktop's
// handler for a finished workbook.
class ExcelKitWidgets : public ExcelKitUi {
public:
    WarnChoice ask(QObject* owner, int kind, const QString& text) override;
    void showLog(QObject* owner, const TLogMem& log, const QString& title) override;
    void openWorkbook(const QString& path) override;
};

// Installs the widget screens for the kit, once (nothing when another
// implementation is installed already).
void installExcelKitWidgets();

// The register's "Записати документи в таблицю Excel": its three loaded
// buffers into one workbook, shown on the desktop.
QStringList ExportRegisterToExcel(QWidget* owner, const MemTable& legalCommitments,
                                  const MemTable& financialCommitments, const MemTable& paymentOrders);
