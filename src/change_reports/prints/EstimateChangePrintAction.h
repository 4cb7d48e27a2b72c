#pragma once

#include "change_reports/EstimateChangeBuilders.h"
#include "change_reports/prints/ChangePrintRoute.h"

// The print action "Зміни річного кошторису" of the change registers
// (acPrintKoshtZmF, Ctrl+P): the summary registers ("звед.": the summary
// register, then its special-fund part, headed by the register of
// `request.source`) or those of one institution ("інд."). A print follows
// only a build that the user confirmed and that succeeded.

// The register keeps one builder for its window, so the special-fund part
// reuses the certificate of the summary register.
void acPrintKoshtZmFExecute(EstimateChangeBuilder& builder, const ChangePrintRequest& request);
