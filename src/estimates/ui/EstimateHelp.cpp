#include "estimates/ui/EstimateHelp.h"

#include "core/ui/HelpWindow.h"
#include "estimates/EstimateHelpTexts.h"

#include <QApplication>

void ShowEstimateMenuHelp()
{
    HelpWindow window(QStringLiteral("TfrmKoshtHlp"), EstimateMenuHelpText(), QApplication::activeWindow());
    window.setWindowTitle(QStringLiteral("Про програму (меню \"Кошториси\")"));
    window.exec();
}

void ShowEstimateRegisterHelp()
{
    ShowHelpWindow(QStringLiteral("TfrmR_KoshtHlp"), EstimateRegisterHelpText());
}

void ShowRefinedEstimateHelp()
{
    ShowHelpWindow(QStringLiteral("TfrmR_KoshtUzHlp"), RefinedEstimateHelpText());
}
