#include "estimates/EstimateSettings.h"

#include "core/ProgramValues.h"
#include "core/Settings.h"

bool IsIndividualEstimate(const QString& vrosp)
{
    return vrosp.trimmed() == kIndividualEstimate;
}

bool SumsWithKopecks(const QString& sumK)
{
    return sumK.trimmed() == kSumsKopecks;
}

EstimateSettingsView EstimateSettingsOpened()
{
    const ProgramValues& p = Program();
    EstimateSettingsView view;
    view.NReg = p.NReg;
    view.DVik = p.DVik;
    view.sumsItem = p.SumK == kSumsWhole ? 0 : 1;
    if (p.Vrosp == kSummaryEstimate)
        view.kindItem = 0;
    else if (p.Vrosp == kIndividualEstimate)
        view.kindItem = 1;
    return view;
}

void ChooseEstimateSums(int item)
{
    Program().SumK = (item == 0 ? kSumsWhole : kSumsKopecks).toString();
}

void ChooseEstimateKind(int item)
{
    if (item == 0) {
        Program().Vrosp = kSummaryEstimate.toString();
        return;
    }
    Program().Vrosp = kIndividualEstimate.toString();
    Program().Vkosh = QStringLiteral("пост.");
}

bool EstimateSettingsClosed(const QString& NReg, const QString& DVik)
{
    Program().NReg = NReg;
    Program().DVik = DVik;
    return SaveEstimateSettings();
}
