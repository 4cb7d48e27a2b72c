#pragma once

#include <QString>

// The dictionary pickers that code fields, registers and other dictionaries
// open (defined in torvenix_reference_ui). Each creates its dictionary
// window over the data module's copy as it stands, shows it modally with
// whole rows selected, and frees it:
//   - confirmed ("OK", Enter or a double click in the grid): the key of the
//     copy's current row as text, an integer code in plain digits, a text
//     as stored, an empty text when the copy has no rows; the chosen row
//     stays the current row of the copy, for callers that read its other
//     columns;
//   - cancelled ("Закрити", Esc, the frame): the default text unchanged.
// The default text is neither searched for nor marked; callers test or pad
// what they receive. Rows added or changed through the picker's context
// menu (Ins, Ctrl+Enter) are stored at once and can be chosen.

QString SelectKfk(const QString& defaultText);       // functional codes, dxMemR_ZPF: KFK
QString SelectKpk(const QString& defaultText);       // state budget programmes, dxMemR_ZPP: KPK
QString SelectKpkMb(const QString& defaultText);     // local budget programmes, dxMemR_ZppMb: KPK
QString SelectTpkvkmb(const QString& defaultText);   // typical programmes, qrSelTPklvkmb opened by the caller: KTPK
QString SelectKekv(const QString& defaultText);      // economic codes, dxMemR_ZPK as loaded: KEKV
QString SelectKvkMb(const QString& defaultText);     // local departmental codes, dxMemKvkMB: KVK
QString SelectFund(const QString& defaultText);      // fund codes, dxMemR_SK: Sk
QString SelectBank(const QString& defaultText);      // banks, dxMemR_ZPB: MFO
QString SelectKfb(const QString& defaultText);       // financing codes, dxMemR_KFB: KFB
QString SelectKkd(const QString& defaultText);       // revenue codes, tbKKDAll: KFK
QString SelectUor(const QString& defaultText);       // regional departments, dxMemR_Uor: Uor
QString SelectVor(const QString& defaultText);       // district departments, dxMemR_Vor as loaded: Vor
// The finance ministry's budgets of one region: tbBudMF is reloaded with the
// budgets of the region (the code filled with "0" to two digits, "123" gives
// "23") that have a budget code, and stays filtered to it; returns MF.
QString SelectBudgetMf(const QString& defaultText, const QString& regionCode);
