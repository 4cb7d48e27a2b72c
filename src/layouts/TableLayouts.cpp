#include "layouts/TableLayouts.h"

#include "dbf/DbfError.h"
#include "dbf/DbfFile.h"
#include "dbf/TableFiles.h"

namespace layouts {
namespace {

const QLatin1String kYearPlaceholder("gg.dbf");

bool isPattern(QStringView name)
{
    return name.contains(QLatin1Char('?')) || name.contains(QLatin1Char('*'));
}

bool sameChar(QChar a, QChar b)
{
    return a.toLower() == b.toLower();
}

// "?" stands for one character, "*" for any run, letters without regard to case.
bool matchesPattern(QStringView pattern, QStringView name)
{
    if (pattern.isEmpty())
        return name.isEmpty();
    if (pattern.front() == QLatin1Char('*')) {
        for (qsizetype skip = 0; skip <= name.size(); ++skip)
            if (matchesPattern(pattern.mid(1), name.mid(skip)))
                return true;
        return false;
    }
    if (name.isEmpty())
        return false;
    if (pattern.front() != QLatin1Char('?') && !sameChar(pattern.front(), name.front()))
        return false;
    return matchesPattern(pattern.mid(1), name.mid(1));
}

bool isYearTableOf(const TableLayout& layout, QStringView name)
{
    const QString prefix = layout.yearPrefix();
    if (prefix.isEmpty() || name.size() != prefix.size() + 6)
        return false;
    if (!name.startsWith(prefix, Qt::CaseInsensitive) || !name.endsWith(u".dbf", Qt::CaseInsensitive))
        return false;
    const QChar tens = name.at(prefix.size());
    const QChar units = name.at(prefix.size() + 1);
    return tens.isDigit() && units.isDigit();
}

const TableLayout& byName(const char* fileName)
{
    for (const auto& layout : allLayouts())
        if (layout.fileName == QLatin1String(fileName))
            return layout;
    throw DbfError(QStringLiteral("Немає опису таблиці %1").arg(QLatin1String(fileName)));
}

}  // namespace

QString TableLayout::yearPrefix() const
{
    if (!isYearTable() || !fileName.endsWith(kYearPlaceholder))
        return {};
    return fileName.left(fileName.size() - kYearPlaceholder.size());
}

QString TableLayout::fileNameFor(QStringView yearSuffix) const
{
    const QString prefix = yearPrefix();
    if (prefix.isEmpty())
        return fileName;
    return prefix + yearSuffix.toString() + QStringLiteral(".dbf");
}

const TableLayout* findLayout(QStringView fileName)
{
    const auto& all = allLayouts();
    for (const auto& layout : all)
        if (fileName.compare(layout.fileName, Qt::CaseInsensitive) == 0)
            return &layout;
    for (const auto& layout : all)
        if (isYearTableOf(layout, fileName))
            return &layout;
    for (const auto& layout : all)
        if (isPattern(layout.fileName) && matchesPattern(layout.fileName, fileName))
            return &layout;
    return nullptr;
}

const TableLayout& PaymentExchangeLayout()
{
    return byName("fplat.dbf");
}

const TableLayout& FinCommitmentExchangeLayout()
{
    return byName("f???f.dbf");
}

const TableLayout& LegalCommitmentExchangeLayout()
{
    return byName("f???u.dbf");
}

const TableLayout& DistributionExchangeLayoutA()
{
    return byName("vdd_*.dbf");
}

const TableLayout& DistributionExchangeLayoutT()
{
    return byName("vdt_*.dbf");
}

QString createEmptyTable(const TableLayout& layout, const QString& folder, const QString& fileName)
{
    const QString name = fileName.isEmpty() ? layout.fileName : fileName;
    if (isPattern(name) || (layout.isYearTable() && name == layout.fileName))
        throw DbfError(QStringLiteral("Таблиця %1: не задано назву файлу").arg(name));
    const QString path = tablefiles::path(folder, name);
    DbfFile::create(path, layout.fields, layout.codePageMark);
    return path;
}

}  // namespace layouts
