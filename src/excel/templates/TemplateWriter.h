#pragma once

#include "excel/templates/TemplateDefinitions.h"
#include "excel/xlsx/ZipPackage.h"

namespace templates {

// The rows of every sheet, before the fill removes the first one:
//   1  service row (Meta_Delete), removed by the fill
//   2  title
//   3  "Дата формування: %s" (the variable Date)
//   5  column captions (repeated on every printed page)
//   6  the Data block: "№ з/п" (numbered by Meta_AutoNum), then the fields of NN
//   7  totals of the sum columns
//   9  the time the workbook was made (the name PRINT_DATE)
inline constexpr int kHeaderRow = 5;
inline constexpr int kDataRow = 6;
inline constexpr int kTotalsRow = 7;

ZipPackage buildTemplate(const Template& layout);

}  // namespace templates
