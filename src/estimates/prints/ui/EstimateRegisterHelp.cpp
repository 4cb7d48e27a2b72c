#include "estimates/prints/ui/EstimateRegisterHelp.h"

#include "core/ui/HelpWindow.h"
#include "estimates/prints/EstimateHelpTexts.h"

void ShowEstimateRegisterHelp()
{
    ShowHelpWindow(QStringLiteral("TfrmR_KoshtHlp"), EstimateRegisterHelpText());
}
