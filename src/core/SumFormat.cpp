#include "core/SumFormat.h"

#include "core/ProgramValues.h"

bool SumsWithKopecks()
{
    return Program().SumK == QStringLiteral("коп.");
}

QString SumText(Money amount, bool withKopecks)
{
    if (withKopecks)
        return amount.toGroupedString(QLatin1Char(' '), QLatin1Char('.'));
    const std::int64_t k = amount.kopecks();
    const std::int64_t whole = (k >= 0 ? k + 50 : k - 50) / 100;
    QString text = Money::fromKopecks(whole * 100).toGroupedString(QLatin1Char(' '), QLatin1Char('.'));
    text.chop(3);  // ".00"
    return text;
}

QString FooterSumText(Money sum)
{
    return SumText(sum, SumsWithKopecks() && sum.kopecks() % 100 != 0);
}

QString PlainSumText(Money sum)
{
    QString text = sum.toString();
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}
