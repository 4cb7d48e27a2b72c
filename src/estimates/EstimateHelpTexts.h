#pragma once

#include <QString>

// The texts of the estimates' help windows, as rich text (HTML); the windows
// show them through the shared help window.

// "Про програму (меню "Кошториси")": what the estimates menu does, how to
// work with it and how data are entered.
QString EstimateMenuHelpText();

// The estimates register's window (TfrmR_KoshtHlp): its two pages, its
// buttons, the year tables and how rows are entered.
QString EstimateRegisterHelpText();

// The refined estimate register's window (TfrmR_KoshtUzHlp): its one sheet
// and its buttons.
QString RefinedEstimateHelpText();
