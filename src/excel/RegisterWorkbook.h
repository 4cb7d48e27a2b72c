#pragma once

#include "excel/ExcelRowSource.h"

class MemTable;

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// A register's workbook from its template in the program folder
// ("Zvdb.xltx"): sheet 1 filled from the first row source, sheet 2 from the
// second and so on, with the variable "Date" (the day of the workbook's
// stamp in words, the day its file is named by), the kit's
// message log titled `logTitle`. The kit reports its own problems
// through its warning manager; an error that ends the fill is returned, and
// the workbook is finished and handed to the desktop in every case.
// outputFolder empty means the user's documents folder.
struct RegisterWorkbookResult {
    QStringList saved;  // the saved workbook(s)
    QString error;      // empty when the fill ran to its end
};
RegisterWorkbookResult FillRegisterWorkbook(QObject* owner, const QString& templateName,
                                            const QList<const ExcelRowSource*>& sheets,
                                            const QString& outputFolder = QString(),
                                            const QString& logTitle = QStringLiteral("Звіт на двох листах"));

// The payment documents register's workbook: the legal commitments, the
// financial commitments and the payment orders of the current load, one
// sheet each, filled into the template "Urzb.xltx" of the program folder.
// Errors of the kit go to the debugger output; the workbook is finished and
// handed to the desktop in every case. Returns the saved workbook(s);
// outputFolder empty means the user's documents folder.
QStringList Excel_Export_3(QObject* owner, const ExcelRowSource& legalCommitments,
                           const ExcelRowSource& financialCommitments, const ExcelRowSource& paymentOrders,
                           const QString& outputFolder = QString());

// The same over the register's memory tables (its dxMemR_ZU, dxMemR_ZF and
// dxMemR_ZP), their rows as the grids show them.
QStringList Excel_Export_3(QObject* owner, const MemTable& legalCommitments, const MemTable& financialCommitments,
                           const MemTable& paymentOrders, const QString& outputFolder = QString());
