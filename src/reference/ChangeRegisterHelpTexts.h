#pragma once

#include <QString>

// The help texts of the two change registers, as rich text (HTML); the
// windows show them through the shared help window. They sit beside the
// certificate pickers, which every register of changes and plans reaches.

// The change register by certificates of the Ministry of Finance
// (TfrmR_KoshtZmHlp): its three sheets, its buttons, the year tables and
// how rows are entered.
QString ChangeRegisterHelpText();

// The change register by certificates of the main fund manager
// (TfrmR_KoshtZmGHlp): its one sheet, its buttons, the year tables and how
// rows are entered.
QString ChangeRegisterGlHelpText();
