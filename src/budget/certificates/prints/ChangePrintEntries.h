#pragma once

#include "budget/certificates/prints/CertificatePrints.h"
#include "budget/certificates/prints/ChangePrints.h"
#include "budget/certificates/prints/PlanChangePrints.h"
#include "budget/prints/EstimatePrintSources.h"

#include <QDate>
#include <QtGlobal>

#include <functional>

// The print entries of the registers of changes and of the change
// certificates, as the print actions of both change registers call them once
// a build has filled their work table: the program's entries over the data
// a window hands in (over()), or a test's own that see which are
// called, in which order and with which codes.
struct ChangePrintEntries {
    using SummaryEntry = std::function<void(changereport::SourceRegister source)>;
    using Entry = std::function<void()>;
    using CertificateEntry = std::function<void(qint64 kpk, qint64 kfk, const CertificateBasis& basis)>;

    // The program's print entries, reading the connection and the names
    // of `d`, titled for `day`, the day the register built its work tables
    // for.
    static ChangePrintEntries over(const EstimatePrintInputs& d, const QDate& day);

    // The registers of changes (ZminrTmp.dbf, ZminmTmp.dbf).
    SummaryEntry summaryEstimateChanges;
    SummaryEntry summarySpecialFundChanges;
    SummaryEntry summaryPlanChanges;
    Entry estimateChanges;
    Entry specialFundChanges;
    Entry planChanges;

    // The certificates of one pair of codes (ZmnriTmp.dbf, ZminmTmp.dbf,
    // ZmmsiTmp.dbf), with the basis asked for the pair.
    CertificateEntry estimateChangeCertificate;
    Entry specialFundChangeSummary;
    CertificateEntry planChangeCertificate;
    CertificateEntry specialFundPlanChangeCertificate;
};

inline ChangePrintEntries ChangePrintEntries::over(const EstimatePrintInputs& d, const QDate& day)
{
    using changereport::SourceRegister;
    ChangePrintEntries entries;
    entries.summaryEstimateChanges = [d, day](SourceRegister source) { PrintSummaryEstimateChanges(d, source, day); };
    entries.summarySpecialFundChanges = [d, day](SourceRegister source) {
        PrintSummarySpecialFundChanges(d, source, day);
    };
    entries.summaryPlanChanges = [d, day](SourceRegister source) { PrintSummaryPlanChanges(d, source, day); };
    entries.estimateChanges = [d, day] { PrintEstimateChanges(d, day); };
    entries.specialFundChanges = [d, day] { PrintSpecialFundChanges(d, day); };
    entries.planChanges = [d, day] { PrintPlanChanges(d, day); };
    entries.estimateChangeCertificate = [d, day](qint64 kpk, qint64 kfk, const CertificateBasis& basis) {
        PrintEstimateChangeCertificate(d, day, kpk, kfk, basis);
    };
    entries.specialFundChangeSummary = [d, day] { PrintSpecialFundChangeSummary(d, day); };
    entries.planChangeCertificate = [d, day](qint64 kpk, qint64 kfk, const CertificateBasis& basis) {
        PrintPlanChangeCertificate(d, day, kpk, kfk, basis);
    };
    entries.specialFundPlanChangeCertificate = [d, day](qint64 kpk, qint64 kfk, const CertificateBasis& basis) {
        PrintSpecialFundPlanChangeCertificate(d, day, kpk, kfk, basis);
    };
    return entries;
}
