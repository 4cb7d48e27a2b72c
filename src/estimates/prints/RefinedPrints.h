#pragma once

#include "estimates/EstimateYearScope.h"

#include <QString>

// The prints of the refined estimate register. Each entry reads the refined
// table of the scope's kind and year (UZvdb_gg.dbf, UZkdb_gg.dbf or
// UZpdb_gg.dbf) where it lies, the rows of one row code, and previews its
// form dated by the scope's day; it returns when the preview closes. No rows:
// "Інформація відсутня !"; a missing or unreadable table: "Неможливо
// загрузити файл" and " помилкова структура або невірні дані!" on a second
// line. Department names are read from NDI's departments table in place.
//
// The register hands its kind over as the scope: the entries do not reach
// back into its window.

void PrintRefinedSummaryEstimate(const EstimateYearScope& scope);             // TfrmR_koshtUzPr
void PrintRefinedSummaryEstimateSpecialFund(const EstimateYearScope& scope);  // TfrmR_koshtzsfUzPr
void PrintRefinedIndividualEstimate(const EstimateYearScope& scope);          // TfrmR_ikoshtUzPr
void PrintRefinedIndividualEstimateSpecialFund(const EstimateYearScope& scope);  // TfrmR_ikoshtzsfUzPr
// The fund: 1 general, 2 special; it is also kept in EditMode.
void PrintRefinedSummaryPlan(const EstimateYearScope& scope, int fund);     // TfrmR_planUzPr
void PrintRefinedIndividualPlan(const EstimateYearScope& scope, int fund);  // TfrmR_iplanUzPr

// The print menu of the register: "Річний кошторис" (Ctrl+P), "Помісячний
// план ЗФ", "Помісячний план СФ".
enum class RefinedPrintItem { Estimate, GeneralFundPlan, SpecialFundPlan };

// The item's prints by Vrosp: "звед." the summary forms (the estimate and
// then its special fund), "інд." the individual forms when the refined table
// holds exactly one institution, refused with "Уточнений кошторис містить
// дані по %s розпорядниках коштів. Звіт формуватися не буде!" for more and
// nothing for none; any other value prints nothing. The plan items keep
// their fund in EditMode first.
void PrintRefinedEstimateItem(const EstimateYearScope& scope, RefinedPrintItem item, const QString& vrosp);
