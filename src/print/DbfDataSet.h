#pragma once

#include "print/ReportDataSet.h"

#include <QString>

// The live rows of a dBase file with all its columns, as a query of every
// column of the file returns them (exchange files opened for printing).
// Throws DbfError naming the file when it cannot be read.
TableDataSet ReadDbfDataSet(const QString& path);
