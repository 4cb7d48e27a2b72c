#pragma once

class MemTable;

// The entries of the dictionaries' add/change dialogs: each sets EditMode to
// the mode (1 add, 0 change of the copy's current row, 2 clone: local
// programmes only) for as long as its dialog is open, then gives the caller's
// value back, shows the dialog modally over the copy and frees it.
void EditKfkItem(MemTable& copy, int mode);    // functional codes
void EditKpkItem(MemTable& copy, int mode);    // state budget programmes
void EditKpkMbItem(MemTable& copy, int mode);  // local budget programmes
void EditKekvItem(MemTable& copy, int mode);   // economic codes
void EditKvkMbItem(MemTable& copy, int mode);  // local departmental codes
void EditBankItem(MemTable& copy, int mode);   // banks (adding)
