#pragma once

#include "print/ReportDataSet.h"

#include <QString>

// The live rows of a dBase file with all its columns, as a query of every
// column of the file returns them (exchange files opened for printing).
// Throws DbfError naming the file when it cannot be read.
TableDataSet ReadDbfDataSet(const QString& path);
// The same for the file of that name in the folder (letter case ignored);
// throws DbfError "Файл <name> не знайдено!" when there is none.
TableDataSet ReadDbfDataSet(const QString& folder, const QString& fileName);
