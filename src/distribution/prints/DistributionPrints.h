#pragma once

#include "distribution/prints/PrintedDistributionRules.h"

// The print entries of the distribution register: each asks for a
// distribution file (the current Vdd.dbf or an exchange file), reads it where
// it lies and shows its print in the preview. A cancelled dialog prints
// nothing; an empty file is told "Інформація відсутня !"; any other failure
// ends the print with its message.

// Local budgets (TfrmR_DistrPr). A file that cannot be opened is told
// "неможливо выдкрити файл " and its path.
void PrintLocalDistribution(const PrintFileChooser& choose);
// The state budget (TfrmR_DistrPrDbSF).
void PrintStateDistribution(const PrintFileChooser& choose);
// Inter-budget transfers of the state budget (TfrmR_DistrPrDbMF).
void PrintTransferRegister(const PrintFileChooser& choose);

// "Друк" of the register: the local print for any kind other than "ДБ", for
// "ДБ" the transfer register when the document is a transfer and the state
// print otherwise.
void PrintDistribution(const QString& vidB, bool transfer, const PrintFileChooser& choose);

// The message of a print whose file cannot be read or printed.
QString PrintedFileFailure();
