#include "change_reports/prints/CertificatePrintActions.h"

#include "core/ProgramValues.h"
#include "core/Progress.h"
#include "estimates/EstimateSettings.h"

namespace {

// Before each pair's print: the register's basis mode, then the basis. The
// pair's data are formed by then, and the progress window, which stays on
// top, would cover the dialog's button.
void askBasis(int basisMode, const CertificatePrintRequest& request)
{
    Program().EditMode = basisMode;
    ProgressHide();
    request.askBasis();
}

}  // namespace

PairPrint EstimateCertificatePages(int basisMode, const CertificatePrintRequest& request)
{
    return [basisMode, &request](const CertificatePair& pair) {
        askBasis(basisMode, request);
        request.prints.estimateChangeCertificate(pair.kpk, pair.kfk);
        request.prints.specialFundChangeSummary();
    };
}

PairPrint PlanCertificatePages(int basisMode, const CertificatePrintRequest& request)
{
    return [basisMode, &request](const CertificatePair& pair) {
        askBasis(basisMode, request);
        request.prints.planChangeCertificate(pair.kpk, pair.kfk);
    };
}

PairPrint SpecialFundPlanCertificatePages(int basisMode, const CertificatePrintRequest& request)
{
    return [basisMode, &request](const CertificatePair& pair) {
        askBasis(basisMode, request);
        request.prints.specialFundPlanChangeCertificate(pair.kpk, pair.kfk);
    };
}

void acPrintKoshtZmI2Execute(ChangeCertificateBuilder& builder, const CertificatePrintRequest& request)
{
    if (IsIndividualEstimate(request.vrosp))
        builder.acFormKoshtZmI2(request.vidB, request.choose, EstimateCertificatePages(builder.basisMode(), request));
}

void acPrintPlanZmZFI2Execute(ChangeCertificateBuilder& builder, const CertificatePrintRequest& request)
{
    if (IsIndividualEstimate(request.vrosp))
        builder.acFormPlanZmZFI2(request.vidB, request.choose, PlanCertificatePages(builder.basisMode(), request));
}

void acPrintPlanZmSFI2Execute(ChangeCertificateBuilder& builder, const CertificatePrintRequest& request)
{
    if (IsIndividualEstimate(request.vrosp))
        builder.acFormPlanZmSFI2(request.vidB, request.choose,
                                 SpecialFundPlanCertificatePages(builder.basisMode(), request));
}
