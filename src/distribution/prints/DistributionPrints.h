#pragma once

#include "distribution/prints/PrintedDistributionRules.h"

class Tdm;

// The print entries of the distribution register: each asks for a
// distribution file (the current Vdd.dbf or an exchange file), reads it where
// it lies and shows its print in the preview. A cancelled dialog prints
// nothing; an empty file is told "Інформація відсутня !"; any other failure
// ends the print with its message. The data module given names the budgets
// (its copy of the budgets and the reference folder's Klbud_mf.dbf).

// Local budgets (TfrmR_DistrPr). A file that cannot be opened is told
// "неможливо выдкрити файл " and its path.
void PrintLocalDistribution(Tdm& data, const PrintFileChooser& choose);
// The state budget (TfrmR_DistrPrDbSF).
void PrintStateDistribution(Tdm& data, const PrintFileChooser& choose);
// Inter-budget transfers of the state budget (TfrmR_DistrPrDbMF).
void PrintTransferRegister(Tdm& data, const PrintFileChooser& choose);

// "Друк" of the register: the local print for any kind other than "ДБ", for
// "ДБ" the transfer register when the document is a transfer and the state
// print otherwise.
void PrintDistribution(Tdm& data, const QString& vidB, bool transfer, const PrintFileChooser& choose);

// The message of a print whose file cannot be read or printed.
QString PrintedFileFailure();
