#include "change_reports/prints/CertificatePrintActions.h"

#include "core/ProgramValues.h"
#include "core/Progress.h"
#include "estimates/EstimateSettings.h"

namespace {

// Before each pair's print: the register's basis mode, then the basis. The
// pair's data are formed by then, and the progress window, which stays on
// top, would cover the dialog's button.
void askBasis(const ChangeCertificateBuilder& builder, const CertificatePrintRequest& request)
{
    Program().EditMode = builder.basisMode();
    ProgressHide();
    request.askBasis();
}

}  // namespace

void acPrintKoshtZmI2Execute(ChangeCertificateBuilder& builder, const CertificatePrintRequest& request)
{
    if (!IsIndividualEstimate(request.vrosp))
        return;
    builder.acFormKoshtZmI2(request.vidB, request.choose, [&](const CertificatePair& pair) {
        askBasis(builder, request);
        request.prints.estimateChangeCertificate(pair.kpk, pair.kfk);
        request.prints.specialFundChangeSummary();
    });
}

void acPrintPlanZmZFI2Execute(ChangeCertificateBuilder& builder, const CertificatePrintRequest& request)
{
    if (!IsIndividualEstimate(request.vrosp))
        return;
    builder.acFormPlanZmZFI2(request.vidB, request.choose, [&](const CertificatePair& pair) {
        askBasis(builder, request);
        request.prints.planChangeCertificate(pair.kpk, pair.kfk);
    });
}

void acPrintPlanZmSFI2Execute(ChangeCertificateBuilder& builder, const CertificatePrintRequest& request)
{
    if (!IsIndividualEstimate(request.vrosp))
        return;
    builder.acFormPlanZmSFI2(request.vidB, request.choose, [&](const CertificatePair& pair) {
        askBasis(builder, request);
        request.prints.specialFundPlanChangeCertificate(pair.kpk, pair.kfk);
    });
}
