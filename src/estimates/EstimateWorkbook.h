#pragma once

#include <QString>
#include <QStringList>

class MemTable;
class QObject;

// "Зберегти в форматі Excel" of the estimates register: the workbook of the
// template "Zvdb.xltx" with the schedule (dxMemRvdb_gg) on sheet 1 and the
// estimate and plan rows (dxMemZvdb_gg) on sheet 2, as the grids hold them,
// and today's date in words in "Date". An error that ends the fill is shown,
// never swallowed. Returns the saved workbook(s); outputFolder empty means
// the user's documents folder.
QStringList SaveEstimateWorkbook(QObject* owner, const MemTable& schedule, const MemTable& rows,
                                 const QString& outputFolder = QString());

// "Записати документи в таблицю Excel" of the refined estimate register: the
// workbook of the template "Uzvdb.xltx" with the refined rows (dxMemZvdb_gg
// as loaded) on its one sheet ("Звіт на одному листі"), shown the same way.
QStringList SaveRefinedEstimateWorkbook(QObject* owner, const MemTable& rows, const QString& outputFolder = QString());
