#pragma once

// The entries of the main window's dictionaries menu (defined in
// torvenix_reference_ui): each opens its dictionary window in maintenance
// mode (toolbar shown), modally, and frees it. Where a copy is reloaded
// first and its table cannot be read, the message "Файл <name> не знайдено!"
// with the hint about the NDI folder is shown and the window does not open
// (the departmental codes open with the rows they had).

void ShowKpkDictionary();    // "Програми (ДБ)": the state programmes of the chosen budget, as loaded
void ShowKfkDictionary();    // "Функції": as loaded
void ShowKekvDictionary();   // "Економічна класифікація": as loaded
void ShowBankDictionary();   // "Банки": reloads dxMemR_ZPB ("Bnk.dbf")
void ShowFundDictionary();   // "Фонди": reloads dxMemR_SK ("Rsk.dbf")
void ShowKvkMbDictionary();  // "Відомства (МБ)": reloads dxMemKvkMB ("Kvk_MB.dbf"), opens also when that fails
void ShowKpkMbDictionary();  // "Програми (МБ)": reloads dxMemR_ZppMb ("PklvidMB.dbf")
