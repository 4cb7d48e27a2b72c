#pragma once

#include <QtGlobal>

#include <functional>

// The revenue and financing code picker and the help window of the other
// receipts dialogs, shared by the other receipts of estimate rows and of
// change rows (defined in torvenix_reference_ui).
//
// Logic that picks a code takes the picker as a function object, so that a
// test answers in the window's place:
//
//     editor.pickCode(row, SelectRevenueCode);                // the window
//     editor.pickCode(row, [](qlonglong) { return 25010100; }); // a test

using RevenueCodePicker = std::function<qlonglong(qlonglong defaultCode)>;

// "Довідник класифікації доходів (фінансування)" (TfrmDoh) over the codes
// the caller has put into dxMemR_DF (Kr, Namep): the Kr of the current row
// when the user confirms ("OK", Enter or a double click in the grid), the
// list staying on that row; the default otherwise ("Закрити", Esc, the close
// box, or a list without rows). The list is not moved to the default.
qlonglong SelectRevenueCode(qlonglong defaultCode);

// The help window "Допомога" of the other receipts dialogs (TfrmSutvfHlp),
// shown modally and freed.
void ShowOtherReceiptsHelp();
