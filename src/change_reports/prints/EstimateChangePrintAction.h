#pragma once

#include "change_reports/EstimateChangeBuilders.h"
#include "change_reports/prints/ChangeReportFrame.h"

#include <QString>

// The print action "Зміни річного кошторису" of the change registers
// (acPrintKoshtZmF, Ctrl+P): the estimate kind Vrosp chooses
// the summary registers ("звед.": the summary register, then its
// special-fund part) or those of one institution ("інд.", refused when the
// year table of the kind holds changes of several institutions). A print
// follows only a build that the user confirmed and that succeeded.

// What the action needs of the register window and the settings.
struct EstimateChangePrintRequest {
    QString vrosp;         // "звед." or "інд."
    QString kindText;      // the text of the kind combo cxNrgl ("1 - асигнування")
    QString vidB;          // "ДБ", "ПКВМБ" or "ТКВМБ"
    QString budgetKind;    // "ДБ" or "МБ"
    CertificateChoice choose;
    // The register printing, which the summary registers name.
    changereport::SourceRegister source = changereport::SourceRegister::Ministry;
};

// The register keeps one builder for its window, so the special-fund part
// reuses the certificate of the summary register.
void acPrintKoshtZmFExecute(EstimateChangeBuilder& builder, const EstimateChangePrintRequest& request);
