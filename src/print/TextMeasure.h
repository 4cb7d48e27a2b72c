#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// Line heights and line breaks in layout units, measured once at a high
// resolution so that they hold for the screen, the printer and PDF alike.
// A text already broken in a font and width is not measured again: the
// names of a print recur on row after row.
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
    QStringList measuredWrap(const QFont& font, const QString& text, double width) const;

    // The lines of the texts broken in one font and width.
    struct Wrapped {
        QFont font;
        double width = 0;
        QHash<QString, QStringList> lines;
    };

    double m_scale;   // layout units per reference pixel
    mutable std::vector<Wrapped> m_wrapped;
    mutable std::vector<std::pair<QFont, double>> m_heights;
};
