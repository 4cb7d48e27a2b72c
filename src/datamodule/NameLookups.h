#pragma once

#include <QString>

// Names by code over the data module's look-up copies. Every name taken from
// a `Namep` column passes through FixUkrLetters. Codes that are not found
// give an empty text ("******" for departments), never an error.

QString BudgetName(const QString& code);
QString ProgramName(qint64 kpk, const QString& budgetCode);
QString FunctionName(qint64 kfk);
QString ProgramOrFunctionName(qint64 kpk, qint64 kfk, const QString& budgetCode);
QString DepartmentName(qint64 kvk, const QString& budgetCode);
