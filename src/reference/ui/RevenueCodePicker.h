#pragma once

#include <QtGlobal>

class MemTable;

// The revenue and financing code picker and the help window of the other
// receipts dialogs, shared by the other receipts of estimate rows and of
// change rows (defined in torvenix_reference_ui). The picker works on the
// code list the editor holds, so the dialog hands it in.

// "Довідник класифікації доходів (фінансування)" (TfrmDoh) over the codes
// of the other receipts editor (its dxMemR_DF: Kr, Namep): the Kr of the current row
// when the user confirms ("OK", Enter or a double click in the grid), the
// list staying on that row; the default otherwise ("Закрити", Esc, the close
// box, or a list without rows). The list is not moved to the default.
qlonglong SelectRevenueCode(MemTable& codes, qlonglong defaultCode);

// The help window "Допомога" of the other receipts dialogs (TfrmSutvfHlp),
// shown modally and freed.
void ShowOtherReceiptsHelp();
