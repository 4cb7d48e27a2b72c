#pragma once

#include <QString>

class SqlConnection;

// The check of the plan of use ("Перевірка плану використання"): the annual
// general-fund and special-fund sums of the year table rolled up, per
// institution, codes and KEKVB, into the seven groups of the monthly rows
// (5000 and the six ranges 2110, 2120, 2220, 2230, 2270, 2700), with the
// general-fund monthly rows (SK 11) set beside them, in the work table
// ZpvChTmp.Dbf, rebuilt from its template ZZpvCh.dbf of the database folder
// each time. Annual codes outside the groups (2276, 2281, ...) take no part.
// Sums are added in kopecks.

inline constexpr const char* kPlanOfUseCheckTable = "ZpvChTmp.Dbf";

// Fills the work table from `yearTable` over `database`, whose folder holds
// both. Throws DbfError when the template or a table cannot be used.
void FillPlanOfUseCheck(SqlConnection& database, const QString& yearTable);
