#include "documents/PeriodNames.h"

QStringList MonthNames()
{
    return {QStringLiteral("Січень"),  QStringLiteral("Лютий"),    QStringLiteral("Березень"),
            QStringLiteral("Квітень"), QStringLiteral("Травень"),  QStringLiteral("Червень"),
            QStringLiteral("Липень"),  QStringLiteral("Серпень"),  QStringLiteral("Вересень"),
            QStringLiteral("Жовтень"), QStringLiteral("Листопад"), QStringLiteral("Грудень")};
}

// The first entry begins with a Latin I, the others with the Cyrillic one.
QStringList QuarterNames()
{
    return {QStringLiteral("I квартал"), QStringLiteral("ІІ квартал"), QStringLiteral("ІІІ квартал"),
            QStringLiteral("ІV квартал")};
}
