#pragma once

#include "reference/CertificatePickers.h"

// The certificate and fund manager pickers, and the help windows of the two
// change registers. Unlike the dictionary pickers they load nothing: the
// caller selects the rows and passes them; the picker shows them modally
// with whole rows selected, leaves their current row on the row shown last
// and frees its window in every case. The caller closes or reuses the rows.
// Logic takes the pickers as the function objects of
// reference/CertificatePickers.h.

// "Перелік довідок" (TfrmNDov) over certificates with NR, NOM, DAT and SK:
// when the user confirms ("OK", Enter in the grid, a double click on a row)
// the NOM of the current row (empty for no rows), otherwise empty
// ("Закрити", Esc, the window's close box).
QString SelectCertificate(MemTable& certificates);

// "Перелік довідок по розпорядниках коштів" (TfrmNdovKpol) over NR, NOM,
// DAT, Kpol and the manager's name Npor; as SelectCertificate.
QString SelectCertificateByKpol(MemTable& certificates);

// "Перелік довідок" (TfrmNdovW) over OP, NR, NOM, DAT, all OP 0 when called.
// A double click on a row or "Вибір" toggles its mark (OP 0 or empty to 4, 4
// to 0); true when the user confirms with "OK" or Enter, false for
// "Закрити", "Вихід", Esc and the close box. The marks stay in the rows
// either way: the caller reads the rows with OP 4 when the user confirmed.
bool MarkCertificates(MemTable& certificates);

// "Вибір розпорядника коштів " (TfrmKpol) over Kvk, Kpol, Uor, Vor and the
// manager's name Npopr: the Kpol of the current row when the user pressed
// "OK" (0 for no rows), otherwise 0. Enter only moves the focus on, and a
// double click does nothing.
int SelectKpol(MemTable& managers);

// The help windows "Допомога" of the change register by certificates of the
// Ministry of Finance (TfrmR_KoshtZmHlp) and of the register by certificates
// of the main fund manager (TfrmR_KoshtZmGHlp, also the plan of use
// register's help): shown modally and freed.
void ShowChangeRegisterHelp();
void ShowChangeRegisterGlHelp();
