#include "print/TextMeasure.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>

namespace {

constexpr double kReferenceDpi = 1200;

const QImage& referenceDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(kReferenceDpi / 0.0254 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

}  // namespace

TextMeasure::TextMeasure(double unitsPerInch) : m_scale(unitsPerInch / kReferenceDpi) {}

double TextMeasure::lineHeight(const QFont& font) const
{
    for (const auto& [measured, height] : m_heights) {
        if (measured == font)
            return height;
    }
    const double height = QFontMetricsF(font, &referenceDevice()).height() * m_scale;
    m_heights.emplace_back(font, height);
    return height;
}

double TextMeasure::width(const QFont& font, const QString& text) const
{
    return QFontMetricsF(font, &referenceDevice()).horizontalAdvance(text) * m_scale;
}

QStringList TextMeasure::wrap(const QFont& font, const QString& text, double width) const
{
    // Enough texts for every name of a large print; beyond, the memory
    // starts afresh rather than grow without end.
    constexpr qsizetype kRemembered = 20000;
    auto it = std::find_if(m_wrapped.begin(), m_wrapped.end(),
                           [&](const Wrapped& w) { return w.width == width && w.font == font; });
    if (it == m_wrapped.end())
        it = m_wrapped.insert(m_wrapped.end(), Wrapped{font, width, {}});
    if (const auto found = it->lines.constFind(text); found != it->lines.constEnd())
        return *found;
    if (it->lines.size() >= kRemembered)
        it->lines.clear();
    return *it->lines.insert(text, measuredWrap(font, text, width));
}

QStringList TextMeasure::measuredWrap(const QFont& font, const QString& text, double maxWidth) const
{
    const QFontMetricsF metrics(font, &referenceDevice());
    const double limit = maxWidth / m_scale;
    QStringList lines;
    const QStringList paragraphs = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                       .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                       .split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        // Most texts fit as they are: every line the words would make then
        // fits as well, and the paragraph is measured once instead of word
        // by word.
        if (metrics.horizontalAdvance(paragraph) <= limit) {
            lines << paragraph.trimmed();
            continue;
        }
        QString line;
        int i = 0;
        const int n = paragraph.size();
        while (i < n) {
            // The next word with the break character that ends it.
            int end = i;
            while (end < n && paragraph[end] != QLatin1Char(' ') && paragraph[end] != QLatin1Char('-'))
                ++end;
            if (end < n && paragraph[end] == QLatin1Char('-'))
                ++end;
            const QString word = paragraph.mid(i, end - i);
            const QString candidate = line.isEmpty() ? word : line + word;
            if (metrics.horizontalAdvance(candidate) <= limit || line.trimmed().isEmpty()) {
                if (metrics.horizontalAdvance(candidate) > limit) {
                    // A word wider than the line: cut it where it must be.
                    QString piece;
                    for (QChar c : candidate) {
                        if (!piece.isEmpty() && metrics.horizontalAdvance(piece + c) > limit) {
                            lines << piece;
                            piece.clear();
                        }
                        piece += c;
                    }
                    line = piece;
                } else {
                    line = candidate;
                }
            } else {
                lines << line.trimmed();
                line = word;
            }
            i = end;
            // Blanks after the word stay with the line until the next word.
            while (i < n && paragraph[i] == QLatin1Char(' ')) {
                line += QLatin1Char(' ');
                ++i;
            }
        }
        lines << line.trimmed();
    }
    return lines;
}
