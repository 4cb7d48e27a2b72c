#include "change_reports/prints/EstimateChangePrintAction.h"

#include "change_reports/prints/ChangePrints.h"
#include "core/Messages.h"
#include "core/Progress.h"

#include <exception>


void acPrintKoshtZmFExecute(EstimateChangeBuilder& builder, const EstimateChangePrintRequest& request)
{
    const QString vrosp = request.vrosp.trimmed();
    if (vrosp != QStringLiteral("звед.") && vrosp != QStringLiteral("інд."))
        return;
    // No table name is ever built from a kind the combo does not name.
    const std::optional<ScheduleKind> kind = ScheduleKindOfText(request.kindText);
    if (!kind) {
        ShowError(QStringLiteral("Потрібно задати параметри відбору!"));
        return;
    }
    if (vrosp == QStringLiteral("звед.")) {
        if (builder.acFormKoshtZmFV2(*kind, request.vidB, request.choose) != BuildOutcome::Built)
            return;
        PrintSummaryEstimateChanges(request.source);
        if (builder.acFormKoshtZmFV2Sf(request.vidB) == BuildOutcome::Built)
            PrintSummarySpecialFundChanges(request.source);
        return;
    }
    int institutions = 0;
    try {
        institutions = builder.InstitutionCount(*kind);
    } catch (const std::exception&) {
        ProgressHide();
        ShowMessage(ChangeReportFailureText());
        return;
    }
    if (institutions > 1) {
        ProgressHide();
        ShowError(QStringLiteral("Зміни річного кошторису містить дані по %1 розпорядниках коштів. Звіт формуватися не буде!")
                      .arg(institutions));
        return;
    }
    if (institutions == 1 && builder.acFormKoshtZmFI(*kind, request.budgetKind, request.choose) == BuildOutcome::Built) {
        PrintEstimateChanges();
        PrintSpecialFundChanges();
    }
}
