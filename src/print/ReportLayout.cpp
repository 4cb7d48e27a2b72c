#include "print/ReportLayout.h"

namespace {
constexpr double kA4WidthInch = 210.0 / 25.4;
constexpr double kA4HeightInch = 297.0 / 25.4;
}  // namespace

const ReportBand* ReportLayout::band(const QString& bandName) const
{
    for (const ReportBand& b : bands) {
        if (b.name == bandName)
            return &b;
    }
    return nullptr;
}

ReportBand* ReportLayout::band(const QString& bandName)
{
    return const_cast<ReportBand*>(std::as_const(*this).band(bandName));
}

ReportElement& ReportLayout::element(const QString& bandName, const QString& elementName)
{
    if (ReportBand* b = band(bandName)) {
        for (ReportElement& e : b->elements) {
            if (e.name == elementName)
                return e;
        }
    }
    throw ReportError(QStringLiteral("Макет друку %1: у смузі %2 немає елемента %3").arg(name, bandName, elementName));
}

void ReportLayout::setMask(const QString& bandName, const QStringList& elements, const QString& mask)
{
    for (const QString& name : elements)
        element(bandName, name).mask = mask;
}

double ReportLayout::pageWidth() const
{
    return (orientation == QPageLayout::Portrait ? kA4WidthInch : kA4HeightInch) * unitsPerInch;
}

double ReportLayout::pageHeight() const
{
    return (orientation == QPageLayout::Portrait ? kA4HeightInch : kA4WidthInch) * unitsPerInch;
}
