#pragma once

#include "excel/ExcelRowSource.h"

class MemTable;

#include <QObject>
#include <QString>
#include <QStringList>

// The payment documents register's workbook: the legal commitments, the
// financial commitments and the payment orders of the current load, one
// sheet each, filled into the template "Urzb.xltx" of the program folder.
// Errors of the kit go to the debugger output; the workbook is finished and
// handed to the desktop in every case. Returns the saved workbook(s);
// outputFolder empty means the user's documents folder.
QStringList Excel_Export_3(QObject* owner, const ExcelRowSource& legalCommitments,
                           const ExcelRowSource& financialCommitments, const ExcelRowSource& paymentOrders,
                           const QString& outputFolder = QString());

// The same over the register's memory tables (dm.dxMemR_ZU, dm.dxMemR_ZF,
// dm.dxMemR_ZP), their rows as the grids show them.
QStringList Excel_Export_3(QObject* owner, const MemTable& legalCommitments, const MemTable& financialCommitments,
                           const MemTable& paymentOrders, const QString& outputFolder = QString());
