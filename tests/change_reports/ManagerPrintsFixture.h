#pragma once

#include "ChangeCertificatesFixture.h"

#include "budget/certificates/EstimateChangeBuilders.h"
#include "budget/certificates/PlanChangeBuilders.h"
#include "budget/certificates/prints/CertificatePrintActions.h"
#include "budget/certificates/prints/ChangePrintRoute.h"
#include "budget/certificates/prints/ManagerChangePrints.h"

#include <QList>
#include <QString>
#include <QStringList>

// The certificates' demo database with this year's change tables of the main
// fund manager's register (allocations and the other receipts of its rows),
// its builders, and print entries that note each call with the rows of the
// work table it would print.
class ManagerPrintsTest : public ChangeCertificatesTest {
protected:
    ManagerPrintsTest();

    // Entries that add "name arguments" to `calls` ("summaryEstimateChanges 1",
    // "estimateChangeCertificate 2301040 0") and the work table each prints
    // to `tables`, in the line forms of the fixtures.
    ChangePrintEntries recorder();

    // The requests of the register window with those entries: the registers
    // of changes over `kindText` of cxNrgl, and the certificates (Vrosp
    // "інд.") whose basis question notes "EditMode: offered basis" in `bases`
    // as the dialog would offer it, and keeps it.
    ChangePrintRequest registerRequest(const char* vrosp, const CertificateChoice& choose,
                                       const QString& kindText = QStringLiteral("1 - асигнування"));
    CertificatePrintRequest certificateRequest(const CertificateChoice& choose);

    EstimateChangeBuilder annual{dm().ADOConnection2, today.before(), changereport::SourceRegister::MainManager};
    PlanChangeBuilder monthly{dm().ADOConnection2, today.before(), changereport::SourceRegister::MainManager};
    ChangeCertificateBuilder certificates{dm().ADOConnection2, changereport::SourceRegister::MainManager,
                                          today.before()};
    // The register's builders and handlers by its own names.
    ManagerChangePrints manager{annual, certificates};
    QStringList calls;
    QList<QStringList> tables;
    QStringList bases;
    QString storedBasis;          // the basis the dialog keeps for the run
    QList<bool> progressAtBasis;  // whether the progress window was up as each basis was asked
};
