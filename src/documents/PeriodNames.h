#pragma once

#include <QStringList>

// The entries of the month and the quarter lists of the period fields,
// January and the first quarter first.
QStringList MonthNames();
QStringList QuarterNames();
