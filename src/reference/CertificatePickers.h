#pragma once

#include <QString>

#include <functional>

class MemTable;

// The certificate and fund manager pickers, and the help windows of the two
// change registers (defined in torvenix_reference_ui). Unlike the dictionary
// pickers they load nothing: the caller selects the rows (a query's rows or a
// memory table) and passes them; the picker shows them modally with whole
// rows selected, leaves their current row on the row shown last and frees its
// window in every case. The caller closes or reuses the rows.
//
// Logic that picks takes the picker as a function object of the types below,
// so that a test answers in the window's place:
//
//     bool IndividualFile(..., const FundManagerPicker& selectKpol);
//     IndividualFile(..., SelectKpol);                          // the window
//     IndividualFile(..., [](MemTable&) { return 1234; });     // a test

using CertificatePicker = std::function<QString(MemTable& certificates)>;
using CertificateMarker = std::function<void(MemTable& certificates)>;
using FundManagerPicker = std::function<int(MemTable& managers)>;

// "Перелік довідок" (TfrmNDov) over certificates with NR, NOM, DAT and SK.
// CertificatePicked is cleared before the window shows and set when the user
// confirms ("OK", Enter in the grid, a double click on a row); the result is
// then the NOM of the current row (empty for no rows), otherwise empty
// ("Закрити", Esc, the window's close box).
QString SelectCertificate(MemTable& certificates);

// "Перелік довідок по розпорядниках коштів" (TfrmNdovKpol) over NR, NOM,
// DAT, Kpol and the manager's name Npor; as SelectCertificate.
QString SelectCertificateByKpol(MemTable& certificates);

// "Перелік довідок" (TfrmNdovW) over OP, NR, NOM, DAT, all OP 0 when called.
// A double click on a row or "Вибір" toggles its mark (OP 0 or empty to 4, 4
// to 0); "OK" or Enter set CertificatePicked, "Закрити", "Вихід", Esc and the
// close box leave it cleared. The marks stay in the rows either way: the
// caller reads the rows with OP 4 when the flag is set.
void MarkCertificates(MemTable& certificates);

// "Вибір розпорядника коштів " (TfrmKpol) over Kvk, Kpol, Uor, Vor and the
// manager's name Npopr: the Kpol of the current row when the user pressed
// "OK" (0 for no rows), otherwise 0. Enter only moves the focus on, and a
// double click does nothing. CertificatePicked is not touched.
int SelectKpol(MemTable& managers);

// The help windows "Допомога" of the change register by certificates of the
// Ministry of Finance (TfrmR_KoshtZmHlp) and of the register by certificates
// of the main fund manager (TfrmR_KoshtZmGHlp, also the plan of use
// register's help): shown modally and freed.
void ShowChangeRegisterHelp();
void ShowChangeRegisterGlHelp();
