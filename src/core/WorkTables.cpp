#include "core/WorkTables.h"

#include "core/Messages.h"
#include "core/ProgramValues.h"
#include "core/SafeFiles.h"
#include "dbf/DbfError.h"
#include "dbf/TableFiles.h"

void CopyTableFromTemplate(const QString& folder, const QString& templateName, const QString& tableName)
{
    const std::optional<QString> source = tablefiles::find(folder, templateName);
    if (!source)
        throw DbfError(QStringLiteral("Файл %1 не знайдено!").arg(templateName));
    safefiles::copyFile(*source, tablefiles::path(folder, tableName));
}

bool RebuildWorkTable(const QString& templateName, const QString& workName)
{
    return RebuildWorkTable(Program().DbDir, templateName, workName);
}

bool RebuildWorkTable(const QString& folder, const QString& templateName, const QString& workName)
{
    try {
        CopyTableFromTemplate(folder, templateName, workName);
        return true;
    } catch (const DbfError& e) {
        ShowError(e.message());
        return false;
    }
}
