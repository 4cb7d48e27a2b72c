#pragma once

// EstimateLoadFailureText(), the message of a print that could not read its
// data, shared with the checks and the import.
#include "budget/EstimateMessages.h"

#include <QDate>
#include <QString>

struct EstimatePrintInputs;

// The print entries of the estimates register. Each reads the work table
// that the register has just filled in the database folder, and previews a
// banded print; it returns when the preview closes. Each is handed the data
// module whose database-folder connection and name copies it reads.
//
// Register action                                       entry
// "Річний кошторис", Vrosp "звед."                      PrintSummaryEstimate, then PrintSummarySpecialFundEstimate
// "Річний кошторис", Vrosp "інд." (one institution)     PrintIndividualEstimate,
//                                                       then PrintIndividualEstimateSpecialFund
// "Помісячний план ЗФ" / "Помісячний план CФ", "інд."   PrintIndividualPlan
// "Річний індивід. кошторис" (per programme)            PrintIndividualEstimate2,
//                                                       then PrintIndividualEstimateSpecialFund2
// "Помісячний індивід. план ЗФ" / "... СФ"              PrintIndividualPlan2
// "Помісячний план ЗФ" / "Помісячний план CФ", "звед."  PrintSummaryPlan
// check of the general fund                             PrintPlanDeviationProtocol("Z")
// check of the special fund                             PrintPlanDeviationProtocol("S"), for "ДБ" and kind 1
//                                                       then PrintSpecialFundScheduleProtocol
// check against the annual schedule                     PrintScheduleDeviationProtocol
//
// An empty work table shows "Інформація відсутня !" (the special-fund
// breakdowns show nothing); any failure shows "Неможливо загрузити файл" and
// " помилкова структура або невірні дані!" on a second line, except in the
// special-fund schedule protocol, which passes it on to its caller.

//
// `day` is the day the register built its work table for (the register's
// own day): the titles name its year, so a window opened before New Year's
// midnight and printed after it heads its rows with their own year.

void PrintSummaryEstimate(const EstimatePrintInputs& d, const QDate& day);  // TfrmR_koshtPr over ZdbrTmp.dbf
void PrintSummarySpecialFundEstimate(const EstimatePrintInputs& d,
                                     const QDate& day);                        // TfrmR_koshtzsfPr over ZdbrTmp.dbf
void PrintSummaryPlan(const EstimatePrintInputs& d, const QDate& day);         // TfrmR_planPr over ZdbmTmp.dbf
void PrintIndividualEstimate(const EstimatePrintInputs& d, const QDate& day);  // TfrmR_ikoshtPr over ZdbrTmp.dbf
void PrintIndividualEstimateSpecialFund(const EstimatePrintInputs& d,
                                        const QDate& day);                 // TfrmR_ikoshtzsfPr over ZdbrTmp.dbf
void PrintIndividualPlan(const EstimatePrintInputs& d, const QDate& day);  // TfrmR_iplanPr over ZdbmTmp.dbf

// The second form of one institution's prints, a programme at a time; the
// codes name the programme when it has no lines ("По КПК: ...; КФК: ...
// інформація відсутня !"); the special-fund summary then shows nothing.
void PrintIndividualEstimate2(const EstimatePrintInputs& d, const QDate& day, qint64 kpk,
                              qint64 kfk);  // TfrmR_ikoshtPr2 over ZdbriTmp.dbf
void PrintIndividualEstimateSpecialFund2(const EstimatePrintInputs& d,
                                         const QDate& day);  // TfrmR_ikoshtzsfPr2 over ZdbriTmp.dbf
void PrintIndividualPlan2(const EstimatePrintInputs& d, const QDate& day, qint64 kpk,
                          qint64 kfk);  // TfrmR_iplanPr2 over ZdbmiTmp.dbf

// The fund: "Z" general, "S" special.
void PrintPlanDeviationProtocol(const EstimatePrintInputs& d,
                                const QString& kind);               // TfrmKoshtZfCheckPr over ZZdbchTm.Dbf
void PrintScheduleDeviationProtocol(const EstimatePrintInputs& d);  // TfrmRvdbCheckPr over ZdbATmp.Dbf
// Throws (DataError, ReportError) on a failure: the special-fund check shows it.
void PrintSpecialFundScheduleProtocol(const EstimatePrintInputs& d);  // TfrmRvSfCheckPr over ZZrvsfTm.Dbf
