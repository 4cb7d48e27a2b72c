#pragma once

#include "core/Money.h"

#include <QString>

// Sums as the estimate, change and plan-of-use windows show them under the
// setting SumK: whole hryvnias ("1 234", the mask ",0;-,0") or with kopecks
// ("1 234.56", ",0.00;-,0.00"), thousands grouped by a blank and a leading
// minus for a negative sum.

// True when SumK is "коп.": sums are typed and shown with kopecks.
bool SumsWithKopecks();

// The sum with two decimals, or rounded half away from zero to whole
// hryvnias.
QString SumText(Money amount, bool withKopecks);

// A footer sum: with kopecks only in kopeck mode and only when the sum has
// any, so each footer item follows its own value.
QString FooterSumText(Money sum);

// A sum as plain text: "." for decimals, no grouping and no trailing zeros
// ("200", "200.5", "-3.25"), as the status bar and the messages quote it.
QString PlainSumText(Money sum);
