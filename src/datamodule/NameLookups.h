#pragma once

#include <QString>

#include <optional>

class Tdm;

// Names by code over the data module's look-up copies. Every name taken from
// a `Namep` column passes through FixUkrLetters. Codes that are not found
// give an empty text ("******" for departments), never an error.

QString BudgetName(const QString& code);
QString ProgramName(qint64 kpk, const QString& budgetCode);
QString FunctionName(qint64 kfk);
QString ProgramOrFunctionName(qint64 kpk, qint64 kfk, const QString& budgetCode);
QString DepartmentName(qint64 kvk, const QString& budgetCode);

// The name of the bank of a code (the trimmed text of a number) among the
// module's banks dxMemR_ZPB, through FixUkrLetters; none for a text that is
// no number or no bank's code.
std::optional<QString> BankName(const Tdm& data, const QString& code);
