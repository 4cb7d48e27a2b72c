#include "budget/YearTables.h"

#include "core/files/SafeFiles.h"
#include "dbf/DbfError.h"
#include "dbf/TableFiles.h"
#include "layouts/TableLayouts.h"


#include <stdexcept>

QStringList ScheduleKindItems()
{
    // The last item ends with a blank, as the program has always written it.
    return {QStringLiteral("1 - асигнування"), QStringLiteral("2 - надання кредитів"),
            QStringLiteral("3 - повернення кредитів ")};
}

std::optional<ScheduleKind> ScheduleKindOfText(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    switch (text.front().unicode()) {
    case u'1':
        return ScheduleKind::Allocations;
    case u'2':
        return ScheduleKind::LoansGiven;
    case u'3':
        return ScheduleKind::LoansRepaid;
    default:
        return std::nullopt;
    }
}

QString YearSuffix(const QDate& date)
{
    return QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')).mid(2, 2);
}

RowCodeForm RowFormOfCode(int sk)
{
    if (sk == 10 || sk == 20 || sk == 21)
        return RowCodeForm::Annual;
    if (sk == 11 || sk == 12 || (sk >= 22 && sk <= 25))
        return RowCodeForm::Monthly;
    return RowCodeForm::None;
}

int AnnualRowCode(ScheduleKind kind)
{
    switch (kind) {
    case ScheduleKind::Allocations:
        return 10;
    case ScheduleKind::LoansGiven:
        return 20;
    case ScheduleKind::LoansRepaid:
        return 21;
    }
    return 10;
}

int PlanRowCode(ScheduleKind kind, PlanFund fund)
{
    const bool general = fund == PlanFund::General;
    switch (kind) {
    case ScheduleKind::Allocations:
        return general ? 11 : 12;
    case ScheduleKind::LoansGiven:
        return general ? 22 : 23;
    case ScheduleKind::LoansRepaid:
        return general ? 24 : 25;
    }
    return general ? 11 : 12;
}

QString EstimateTablePrefix(ScheduleKind kind)
{
    return QLatin1String(EstimateTablePrefixes.at(std::size_t(KindNumber(kind) - 1)));
}

QString ScheduleTablePrefix(ScheduleKind kind)
{
    // "R" followed by characters 2 to 5 of the estimate's prefix.
    return QLatin1Char('R') + EstimateTablePrefix(kind).mid(1, 4);
}

QString YearTablePrefix(YearTableFamily family, ScheduleKind kind)
{
    switch (family) {
    case YearTableFamily::Estimate:
        return EstimateTablePrefix(kind);
    case YearTableFamily::Schedule:
        return ScheduleTablePrefix(kind);
    case YearTableFamily::OtherReceipts:
        return QStringLiteral("Zvdbf_");
    case YearTableFamily::SpecialFundSchedule:
        return QStringLiteral("Rvsf_");
    case YearTableFamily::Change:
        return QLatin1String(ChangeTablePrefixes.at(std::size_t(KindNumber(kind) - 1)));
    case YearTableFamily::ManagerChange:
        return QLatin1String(ManagerChangeTablePrefixes.at(std::size_t(KindNumber(kind) - 1)));
    case YearTableFamily::AnnualCertificate:
        return QLatin1String(AnnualCertificatePrefixes.at(std::size_t(KindNumber(kind) - 1)));
    case YearTableFamily::MonthlyCertificate:
        return QLatin1String(MonthlyCertificatePrefixes.at(std::size_t(KindNumber(kind) - 1)));
    case YearTableFamily::ChangeOtherReceipts:
        return QStringLiteral("Zmnvf_");
    case YearTableFamily::ManagerChangeOtherReceipts:
        return QStringLiteral("Zmnvg_");
    case YearTableFamily::RefinedEstimate:
        return QLatin1String(RefinedEstimateTablePrefixes.at(std::size_t(KindNumber(kind) - 1)));
    }
    throw std::logic_error("a year table family without a prefix");
}

namespace {

const layouts::TableLayout& layoutOfPrefix(const QString& prefix)
{
    const layouts::TableLayout* layout = layouts::findLayout(prefix + QStringLiteral("gg.dbf"));
    if (!layout || !layout->isYearTable())
        throw std::logic_error("a year table prefix without its layout");
    return *layout;
}

}  // namespace

QString YearTableName(YearTableFamily family, ScheduleKind kind, const QDate& date)
{
    return layoutOfPrefix(YearTablePrefix(family, kind)).fileNameFor(YearSuffix(date));
}

bool CreateMissingYearTable(const QString& folder, const QString& fileName)
{
    if (tablefiles::find(folder, fileName))
        return true;
    const layouts::TableLayout* layout = layouts::findLayout(fileName);
    if (!layout || layout->role != layouts::Role::YearTable)
        return false;
    try {
        std::optional<QString> templatePath;
        if (!layout->copiedFrom.isEmpty() && !(templatePath = tablefiles::find(folder, layout->copiedFrom)))
            return false;
        const QString target = tablefiles::path(folder, fileName);
        if (templatePath)
            safefiles::createCopyExclusively(*templatePath, target);
        else
            safefiles::createEmptyTableExclusively(target, layout->fields, layout->codePageMark);
    } catch (const DbfError&) {
        return false;
    }
    return true;
}
