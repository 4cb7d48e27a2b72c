#include "budget/prints/SummaryPrints.h"

#include "core/settings/ProgramValues.h"

#include <QDate>

using estimateprint::AmountStyle;
using estimateprint::YearLine;

namespace {

// A column named after its field: cell "qr<field>", totals "Nr<field>",
// "Nu<field>" and "Nu<field>_".
SummaryAmount byField(const QString& field)
{
    return {QStringLiteral("qr") + field,
            {field},
            QStringLiteral("Nr") + field,
            QStringLiteral("Nu") + field,
            QStringLiteral("Nu") + field + QLatin1Char('_')};
}

}  // namespace

SummaryPrintDesign SummaryEstimateDesign()
{
    SummaryPrintDesign d;
    d.formName = QStringLiteral("TfrmR_koshtPr");
    d.style = AmountStyle::Estimate;
    d.amounts = {
        {QStringLiteral("qrSutvgr"),
         {QStringLiteral("Sutvgr")},
         QStringLiteral("Nrvg"),
         QStringLiteral("Nuvg"),
         QStringLiteral("Nuvg_")},
        {QStringLiteral("qrSutvsgr"),
         {QStringLiteral("Sutvsgr")},
         QStringLiteral("Nrvsg"),
         QStringLiteral("Nuvsg"),
         QStringLiteral("Nuvsg_")},
        {QStringLiteral("qrSum"),
         {QStringLiteral("Sutvgr"), QStringLiteral("Sutvsgr")},
         QStringLiteral("NrS"),
         QStringLiteral("NuS"),
         QStringLiteral("NuS_")},
    };
    d.nameOneLine = 85;
    d.nameTwoLines = 170;
    d.titleLines = [](const BandContext&, const QDate& day) {
        return QStringList{QStringLiteral("Розподіл показників зведених кошторисів"), YearLine(day.year())};
    };
    return d;
}

SummaryPrintDesign SummarySpecialFundDesign()
{
    SummaryPrintDesign d;
    d.formName = QStringLiteral("TfrmR_koshtzsfPr");
    d.style = AmountStyle::Breakdown;
    for (const char* field : {"Sutvsgr", "Sutvsr", "S101r", "S102r", "S103r", "S104r", "Sutvdr", "S201r", "S202r",
                              "S203r", "S204r", "Sutvir"})
        d.amounts.push_back(byField(QLatin1String(field)));
    d.nameOneLine = 120;
    d.nameTwoLines = 230;
    d.regionOrganCodePadded = true;
    d.institutionHeadingPadded = true;
    d.titleLines = [](const BandContext&, const QDate& day) {
        return QStringList{QStringLiteral("Зведення показників спеціального фонду "), YearLine(day.year())};
    };
    return d;
}

SummaryPrintDesign SummaryPlanDesign()
{
    SummaryPrintDesign d;
    d.formName = QStringLiteral("TfrmR_planPr");
    d.style = AmountStyle::Breakdown;
    d.amounts.push_back({QStringLiteral("qrSutvrr"),
                         {QStringLiteral("Sutvrr")},
                         QStringLiteral("Nrvr"),
                         QStringLiteral("Nuvr"),
                         QStringLiteral("Nuvr_")});
    for (int month = 1; month <= 12; ++month) {
        const QString m = QString::number(month);
        d.amounts.push_back({QStringLiteral("qrSutv%1r").arg(m),
                             {QStringLiteral("Sutv%1r").arg(m)},
                             QStringLiteral("Nrv") + m,
                             QStringLiteral("Nuv") + m,
                             QStringLiteral("Nuv%1_").arg(m)});
    }
    d.skipZeroFirstAmount = true;
    d.nameOneLine = 120;
    d.nameTwoLines = 230;
    d.institutionHeadingPadded = true;
    d.regionTotalPadded = false;
    d.titleLines = [](const BandContext& band, const QDate& day) {
        return SummaryPlanTitleLines(int(band.value(QStringLiteral("Skr")).toLongLong()), Program().VidB, day.year());
    };
    return d;
}

QStringList SummaryPlanTitleLines(int skr, const QString& vidB, int year)
{
    const bool state = vidB == QStringLiteral("ДБ");
    const QString yearLine = YearLine(year);
    switch (skr) {
    case 11:
        return {
            state ? QStringLiteral("Розподіл показників зведених планів асигнувань загального фонду державного бюджету")
                  : QStringLiteral("Розподіл показників зведених планів асигнувань загального фонду місцевих бюджетів"),
            state ? QStringLiteral("(за винятком надання кредитів з державного бюджету)")
                  : QStringLiteral("(за винятком надання кредитів з місцевих бюджетів)"),
            state ? QStringLiteral(
                "(розподіл показників зведених планів надання кредиів із загального фонду державного бюджету)")
                  : QString(),
            yearLine};
    case 22:
        return {state ? QStringLiteral(
                    "Розподіл показників зведених планів надання кредитів із загального фонду державного бюджету")
                      : QStringLiteral(
                          "Розподіл показників зведених планів надання кредитів із загального фонду місцевих бюджетів"),
                yearLine, QString(), QString()};
    case 24:
        return {
            state ? QStringLiteral(
                "Розподіл показників зведених планів повернення кредитів із загального фонду державного бюджету")
                  : QStringLiteral(
                      "Розподіл показників зведених планів повернення кредитів із загального фонду місцевих бюджетів"),
            yearLine, QString(), QString()};
    default:
        return {state ? QStringLiteral("Розподіл показників зведених планів спеціального фонду державного бюджету")
                      : QStringLiteral("Розподіл показників зведених планів спеціального фонду місцевих бюджетів"),
                QStringLiteral("(за винятком власних надходжень бюджетних установ та відповідних видатків)"), QString(),
                yearLine};
    }
}
