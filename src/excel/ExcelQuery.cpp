#include "excel/ExcelQuery.h"

namespace {
ExcelConnectionFactory& factory()
{
    static ExcelConnectionFactory f;
    return f;
}
}  // namespace

void setExcelConnectionFactory(ExcelConnectionFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<ExcelQueryConnection> createExcelConnection()
{
    if (!factory())
        throw ExcelQueryError(QStringLiteral("Не налаштовано з'єднання з базою даних для звіту"));
    return factory()();
}
