#include "commitments/WorkTables.h"

#include "core/Messages.h"
#include "core/ProgramValues.h"
#include "dbf/DbfError.h"
#include "dbf/TableFiles.h"

#include <QFile>
#include <QSaveFile>

void CopyTableFromTemplate(const QString& folder, const QString& templateName, const QString& tableName)
{
    const std::optional<QString> source = tablefiles::find(folder, templateName);
    if (!source)
        throw DbfError(QStringLiteral("Файл %1 не знайдено!").arg(templateName));
    QFile in(*source);
    if (!in.open(QIODevice::ReadOnly))
        throw DbfError(QStringLiteral("Неможливо прочитати файл %1 (%2)").arg(templateName, in.errorString()));
    const QByteArray bytes = in.readAll();

    const QString target = tablefiles::path(folder, tableName);
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        throw DbfError(QStringLiteral("Неможливо створити файл %1 з шаблону %2 (%3)")
                           .arg(tableName, templateName, out.errorString()));
    }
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
