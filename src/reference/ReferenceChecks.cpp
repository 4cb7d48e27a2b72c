#include "reference/ReferenceChecks.h"

#include "core/settings/ProgramValues.h"
#include "db/MemTable.h"

bool IsBlankValue(const QVariant& value)
{
    return !value.isValid() || value.isNull() || value.toString().trimmed().isEmpty();
}

bool IsZeroValue(const QVariant& value)
{
    return !value.isValid() || value.isNull() || value.toLongLong() == 0;
}

QString BankCodeText(const QVariant& mfo)
{
    return mfo.isNull() || !mfo.isValid() ? QString() : QString::number(mfo.toLongLong());
}

bool HasCode(const MemTable& copy, const QString& field, const QVariant& code)
{
    const int f = copy.fieldIndex(field);
    // The code as it is: a number finds its row by value whether the book
    // holds it as a number or, made text by another program, as a text.
    return f >= 0 && copy.find({field}, {code}) >= 0;
}

bool IsLocalClassification(const QString& vidB)
{
    return vidB == QStringLiteral("ТКВМБ") || vidB == QStringLiteral("ПКВМБ");
}

bool IsDistrictLevel(const QString& cxRiv)
{
    return cxRiv == QLatin1String("2") || cxRiv == QLatin1String("3");
}

QString DistributionBank()
{
    return Program().BUDG.startsWith(QLatin1String("99")) ? Program().MFOCA : Program().MFOA;
}

QVariant ZeroWhenEmpty(const MemTable&, const QVariant& value)
{
    return value.isNull() || value.toString().trimmed().isEmpty() ? QVariant(QStringLiteral("0")) : value;
}
