#pragma once

#include <QString>

// The help text of the estimates register's window (TfrmR_KoshtHlp), as rich
// text for the program's help window; its first line names the window.
QString EstimateRegisterHelpText();
