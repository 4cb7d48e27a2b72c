#pragma once

#include "excel/xlsx/CellRef.h"

#include <QString>

class XlsxWorkbook;

// The names of a workbook as the report kit looks them up: a name is searched
// from the sheet being filled, a name local to that sheet first.
namespace excelnames {

// Modes of FindExcelName: 0 the sheet's own name, else the workbook's; 1 the
// sheet's own name only; 2 and 3 the workbook's name.
int FindExcelName(XlsxWorkbook& book, const QString& name, int sheet, int mode);
// An existing workbook name takes the text as a constant, or goes when the
// text is empty; a missing one is added when the text is not empty.
void SetExcelName(XlsxWorkbook& book, const QString& name, const QString& text);
// Deletes the name found by FindExcelName mode 0; true when one went.
bool DeleteExcelName(XlsxWorkbook& book, const QString& name, int sheet);
// The range of the name when it is valid and lies on the sheet.
bool FindNameRange(XlsxWorkbook& book, const QString& name, int sheet, cellref::Area& area);

enum ReadFlags { ReadDelete = 1, ReadTrim = 2, ReadSameSheet = 4 };
// A text constant, or the first cell of the name's range; false when there is
// no such name (or it points nowhere). The kit reads with all three flags.
bool ReadNameValue(XlsxWorkbook& book, const QString& name, int sheet, int flags, QString& value);

// Where a name points: its sheet and area; false for a constant or #REF!.
bool NameTarget(XlsxWorkbook& book, int nameIndex, int& sheet, cellref::Area& area);
// The text a cell shows: its string, or its number as stored.
QString CellText(XlsxWorkbook& book, int sheet, int row, int column);

}  // namespace excelnames
