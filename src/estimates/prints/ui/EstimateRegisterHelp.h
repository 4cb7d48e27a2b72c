#pragma once

// The help window of the estimates register (TfrmR_KoshtHlp): the program's
// help window over the register's help text, shown modally and freed.
void ShowEstimateRegisterHelp();
