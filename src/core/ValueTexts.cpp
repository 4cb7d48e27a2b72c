#include "core/ValueTexts.h"

#include "db/SqlText.h"

namespace {

bool isNull(const QVariant& value)
{
    return value.isNull() || !value.isValid();
}

}  // namespace

QString PlainText(const QVariant& value)
{
    return isNull(value) ? QString() : value.toString();
}

QString TrimmedText(const QVariant& value)
{
    return isNull(value) ? QString() : value.toString().trimmed();
}

QString DigitsText(const QVariant& value)
{
    return isNull(value) ? QString() : QString::number(value.toLongLong());
}

QString QuotedFileName(const QString& fileName)
{
    return sqltext::quoteName(fileName);
}
