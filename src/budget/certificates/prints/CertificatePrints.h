#pragma once

#include "budget/certificates/BasisText.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

struct EstimatePrintInputs;

// The print entries of the change certificates of one institution. Both
// change registers call them after a certificate builder has filled the
// pair's work table in the database folder, shown the progress window and
// asked for the basis (in EditMode 1 or 11), which the certificates print on
// their basis line (CertificateRules.h): the entry adds its line to the
// progress window (the special-fund plan certificate has none), reads the
// work table, hides the window and previews its form (modal). An empty work table says so with the pair's codes
// ("По КПК: 2301040; КФК: 0 інформація відсутня !"; the special-fund summary
// says nothing); any failure shows "Неможливо загрузити файл" and
// " помилкова структура або невірні дані!" on a second line.
//
// Certificate                                  work table      entries, in this order
// "Довідка про зміни кошторису"                ZmnriTmp.dbf    PrintEstimateChangeCertificate,
//                                                              PrintSpecialFundChangeSummary
// "Довідка про зміни до плану асигнувань ЗФ"   ZminmTmp.dbf    PrintPlanChangeCertificate
// "Довідка про зміни до плану СФ"              ZmmsiTmp.dbf    PrintSpecialFundPlanChangeCertificate

//
// `day` is the day the register built the work table for: the titles name
// its year.

void PrintEstimateChangeCertificate(const EstimatePrintInputs& d, const QDate& day, qint64 kpk, qint64 kfk,
                                    const CertificateBasis& basis);                  // TfrmR_ikoshtZmPr2
void PrintSpecialFundChangeSummary(const EstimatePrintInputs& d, const QDate& day);  // TfrmR_ikoshtZMzsfPr2
void PrintPlanChangeCertificate(const EstimatePrintInputs& d, const QDate& day, qint64 kpk, qint64 kfk,
                                const CertificateBasis& basis);  // TfrmR_iplanZmPr2
void PrintSpecialFundPlanChangeCertificate(const EstimatePrintInputs& d, const QDate& day, qint64 kpk, qint64 kfk,
                                           const CertificateBasis& basis);  // TfrmR_iplanZmPr2S

namespace changereport {

// The statements of the four prints: the rows in the order they were
// written, with the institution's name (N_kpol) and ЄДРПОУ code (N_kokpo)
// from the database folder's network by network and departmental code.
// The certificate leaves out the rows 11, 36 and 9000; the special-fund
// summary keeps the rows with a departmental code whose code has two or four
// digits, but 14, 15 and 18; the plan certificate the rows with a
// departmental code, named from the folder's Klstt.dbf; the special-fund
// plan certificate the rows with a departmental code (neither empty nor 0),
// named as the builder named them.
QString EstimateCertificateQuery();
QString SpecialFundSummaryQuery();
QString PlanCertificateQuery();
QString SpecialFundPlanCertificateQuery();

}  // namespace changereport
