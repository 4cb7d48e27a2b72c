#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Line heights and line breaks in layout units, measured once at a high
// resolution so that they hold for the screen, the printer and PDF alike.
class TextMeasure {
public:
    explicit TextMeasure(double unitsPerInch);

    double lineHeight(const QFont& font) const;
    // The width of a text set on one line.
    double width(const QFont& font, const QString& text) const;
    // Lines of at most `width`: breaks at blanks (which are dropped) and
    // after hyphens; a word longer than a line is cut where it must be.
    // Line breaks in the text always break.
    QStringList wrap(const QFont& font, const QString& text, double width) const;

private:
    double m_scale;   // layout units per reference pixel
};
