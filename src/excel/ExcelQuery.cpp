#include "excel/ExcelQuery.h"

#include "excel/SqlExcelConnection.h"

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
    // The program's SQL layer unless a test or a caller installed another.
    if (!factory())
        return std::make_unique<SqlExcelConnection>();
    return factory()();
}
