#include "estimates/ui/EstimateHelp.h"

#include "core/ui/HelpWindow.h"
#include "estimates/EstimateHelpTexts.h"

void ShowEstimateMenuHelp()
{
    ShowHelpWindow(QStringLiteral("TfrmKoshtHlp"), QStringLiteral("Про програму (меню \"Кошториси\")"),
                   EstimateMenuHelpText());
}
