#pragma once

#include "change_reports/prints/CertificatePrints.h"
#include "change_reports/prints/ChangePrints.h"
#include "change_reports/prints/PlanChangePrints.h"

#include <QtGlobal>

#include <functional>

// The print entries of the registers of changes and of the change
// certificates, as the print actions of both change registers call them once
// a build has filled their work table: the entries themselves unless a test
// puts its own in their place to see which are called, in which order and
// with which codes.
struct ChangePrintEntries {
    using SummaryEntry = std::function<void(changereport::SourceRegister source)>;
    using Entry = std::function<void()>;
    using PairEntry = std::function<void(qint64 kpk, qint64 kfk)>;

    // The registers of changes (ZminrTmp.dbf, ZminmTmp.dbf).
    SummaryEntry summaryEstimateChanges = PrintSummaryEstimateChanges;
    SummaryEntry summarySpecialFundChanges = PrintSummarySpecialFundChanges;
    SummaryEntry summaryPlanChanges = PrintSummaryPlanChanges;
    Entry estimateChanges = PrintEstimateChanges;
    Entry specialFundChanges = PrintSpecialFundChanges;
    Entry planChanges = PrintPlanChanges;

    // The certificates of one pair of codes (ZmnriTmp.dbf, ZminmTmp.dbf,
    // ZmmsiTmp.dbf).
    PairEntry estimateChangeCertificate = PrintEstimateChangeCertificate;
    Entry specialFundChangeSummary = PrintSpecialFundChangeSummary;
    PairEntry planChangeCertificate = PrintPlanChangeCertificate;
    PairEntry specialFundPlanChangeCertificate = PrintSpecialFundPlanChangeCertificate;
};
