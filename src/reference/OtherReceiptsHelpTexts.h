#pragma once

#include <QString>

// The help text of the other receipts dialogs (TfrmSutvfHlp), as rich text
// (HTML), shown through the shared help window. It sits beside the revenue
// code picker, which the other receipts of estimate rows and of change rows
// both reach.
QString OtherReceiptsHelpText();
