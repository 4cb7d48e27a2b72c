#pragma once

#include "budget/prints/EstimatePrintSources.h"

#include <QDate>

class SqlConnection;

// What the plan-of-use prints read, handed in by the register windows (built
// from the data module when a print starts), so that they print over
// whatever tables a test gives: the database folder's work tables, the
// names the forms look codes up in and the register's day.
struct PlanOfUsePrintSources {
    SqlConnection& database;     // ADOConnection2: the work tables the builders filled
    EstimatePrintSources names;  // DataModulePrintSources: programmes, departments, the chosen budget
    // The day the register built the work tables for (its year table's day):
    // the titles name its year, whatever the clock says at printing.
    QDate day;
};
