#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

// Display masks of the print forms, in the notation the forms were designed
// with: "### ### ### ##0.00" (thousands grouped by blanks), "#,##0.00"
// (grouped by the thousands separator), "0.00", "# ### ### ##0.00 " (a
// literal blank after the number), up to three sections "positive;negative;
// zero"; dates as "dd.mm.yyyy". Digits round half away from zero on the
// exact decimal value; a negative number gets a leading "-" unless the mask
// has a section of its own for it.
namespace displaymask {

// The sums of the estimate, change and plan prints: thousands grouped by
// blanks, in whole hryvnias or with kopecks.
inline const QString kGroupedWhole = QStringLiteral("### ### ### ##0");
inline const QString kGroupedKopecks = QStringLiteral("### ### ### ##0.00");

struct Separators {
    QChar decimal = QLatin1Char('.');
    // What "," in a mask groups by; blanks in a mask always group by a blank.
    QChar thousands = QChar(0x00A0);
};

// The number of a cell value in units at `scale` (kopecks at 2): integers,
// doubles (on their shortest decimal form) and number texts ("1 234,50").
// Nothing for nulls, dates and texts that are not numbers.
std::optional<std::int64_t> toUnits(const QVariant& value, int scale);

// A number at `scale` formatted by the mask.
QString formatUnits(std::int64_t units, int scale, const QString& mask, Separators separators = {});
QString formatNumber(const QVariant& value, const QString& mask, Separators separators = {});
QString formatDate(const QDate& date, const QString& mask);

// A cell value as text: by the mask when one is given (numbers and dates),
// else numbers without grouping, dates as "dd.mm.yyyy", text as it stands.
// A null value is an empty text.
QString formatValue(const QVariant& value, const QString& mask, Separators separators = {});

}  // namespace displaymask
