#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// What the estimates settings dialog (TfrmConfsum) shows, changes and stores,
// without its window. The choices take effect in the program-wide values at
// once; closing, whichever way, stores the two texts and writes NReg, DVik,
// SumK, Vrosp and Vkosh to the settings file. Nothing is checked or asked.

inline constexpr QStringView kSumsWhole = u"грн.";    // sums without kopecks
inline constexpr QStringView kSumsKopecks = u"коп.";  // sums with kopecks
inline constexpr QStringView kSummaryEstimate = u"звед.";
inline constexpr QStringView kIndividualEstimate = u"інд.";

// Whether the estimates are individual ones (Vrosp "інд.").
bool IsIndividualEstimate(const QString& vrosp);
// Whether sums are entered and shown with kopecks (SumK "коп.").
bool SumsWithKopecks(const QString& sumK);

struct EstimateSettingsView {
    QString NReg;
    QString DVik;
    int sumsItem = 0;                // 0 "дані без копійок", 1 "дані з копійками"
    std::optional<int> kindItem;     // 0 "зведений", 1 "індивідуальний"; nothing keeps the group as it is
};

// The dialog's controls from the program-wide values: kopecks for any SumK
// but "грн.", and a kind only for a Vrosp of "звед." or "інд.".
EstimateSettingsView EstimateSettingsOpened();

// A choice in the sums group: SumK "грн." (item 0) or "коп." (item 1).
void ChooseEstimateSums(int item);
// A choice in the kind group: Vrosp "звед." (item 0), or "інд." together with
// Vkosh "пост." (item 1).
void ChooseEstimateKind(int item);

// Closing: the two texts into NReg and DVik, then the five keys into the
// settings file (a failed write is reported; the values stay in memory).
bool EstimateSettingsClosed(const QString& NReg, const QString& DVik);
