#include "core/WorkTables.h"

#include "core/Messages.h"
#include "core/ProgramValues.h"
#include "core/SafeFiles.h"
#include "dbf/DbfError.h"
#include "dbf/TableFiles.h"

#include <QFileInfo>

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

void RefreshReferenceCopy(const QString& folder, const QString& fileName)
{
    const std::optional<QString> reference =
        tablefiles::find(tablefiles::subfolder(folder, QStringLiteral("NDI")), fileName);
    if (!reference)
        return;
    const std::optional<QString> copy = tablefiles::find(folder, fileName);
    if (copy && QFileInfo(*copy).lastModified() >= QFileInfo(*reference).lastModified())
        return;
    safefiles::copyFile(*reference, copy.value_or(tablefiles::path(folder, fileName)));
}
