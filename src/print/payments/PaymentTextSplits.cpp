#include "print/payments/PaymentTextSplits.h"

namespace {

// 1-based position of the last occurrence of `c` within the first `limit`
// characters, 0 when there is none.
int lastWithin(const QString& text, QChar c, int limit)
{
    return int(text.left(limit).lastIndexOf(c)) + 1;
}

bool endsAtBreak(const QString& line)
{
    static const QString breaks = QStringLiteral(" -.,;:");
    return !line.isEmpty() && breaks.contains(line.back());
}

// The first `width` characters padded with blanks to `width`, shortened from
// the end until a break character ends them (possibly to nothing).
QString lineUpToBreak(const QString& text, int width)
{
    QString line = text.left(width).leftJustified(width, QLatin1Char(' '));
    while (!line.isEmpty() && !endsAtBreak(line))
        line.chop(1);
    return line;
}

}  // namespace

BankNameLines SplitBankName(const QString& name)
{
    static const QString punctuation = QStringLiteral("-,.;:");
    int e = lastWithin(name, QLatin1Char(' '), 17);
    for (QChar c : punctuation)
        e = std::max(e, lastWithin(name, c, 16));
    int p = 0;
    const QString head = name.left(16);
    for (QChar c : punctuation) {
        if (head.contains(c))
            p = 1;
    }
    if (e > 0)
        return {name.left(e + p - 1), name.mid(e)};
    return {name.left(16), name.mid(16)};
}

PurposeLines SplitPurpose(const QString& text)
{
    PurposeLines lines;
    lines.line1 = lineUpToBreak(text, 72);
    // With line 1 empty the rest is the whole text: it goes on from its start.
    const QString rest = text.mid(std::min<qsizetype>(lines.line1.size(), text.size()));
    lines.line2 = lineUpToBreak(rest, 74);
    if (lines.line2.isEmpty())
        lines.line3 = rest;
    else
        lines.line3 = rest.mid(std::min<qsizetype>(lines.line2.size(), rest.size()));
    return lines;
}
