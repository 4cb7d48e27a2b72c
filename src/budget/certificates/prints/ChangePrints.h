#pragma once

#include "budget/certificates/prints/ChangeReportFrame.h"

#include <QDate>

struct EstimatePrintInputs;

// The print entries of the registers of changes to the annual estimate. Both
// change registers call them after their builders have filled ZminrTmp.dbf in
// the database folder and shown the progress window: the entry adds its line
// to that window, reads the work table, hides the window and previews its
// form (modal; it returns when the preview closes). An empty work table shows
// "Інформація відсутня !" (the special-fund parts show nothing); any failure
// shows "Неможливо загрузити файл" and " помилкова структура або невірні
// дані!" on a second line. The names of departments are read from NDI's
// Uor.dbf where it lies: nothing is copied into the database folder.
//
// Register action "Зміни річного кошторису"           entries, in this order
// Vrosp "звед."                                      PrintSummaryEstimateChanges, PrintSummarySpecialFundChanges
// Vrosp "інд." (one institution)                     PrintEstimateChanges, PrintSpecialFundChanges

// The summary entries are told their source register (the main fund
// manager's or the Ministry of Finance's), which their certificate line
// follows. `day` is the day the register built the work table for: the
// register line is dated with it and the titles name its year.
void PrintSummaryEstimateChanges(const EstimatePrintInputs& d, changereport::SourceRegister source,
                                 const QDate& day);  // TfrmR_koshtZmPr
void PrintSummarySpecialFundChanges(const EstimatePrintInputs& d, changereport::SourceRegister source,
                                    const QDate& day);                         // TfrmR_koshtZmZsfPr
void PrintEstimateChanges(const EstimatePrintInputs& d, const QDate& day);     // TfrmR_ikoshtZmPr
void PrintSpecialFundChanges(const EstimatePrintInputs& d, const QDate& day);  // TfrmR_ikoshtZmZsfPr
