#include "app/ReferenceReloads.h"

#include "core/Messages.h"
#include "db/SqlQuery.h"
#include "dbf/DbfError.h"

namespace {

void showMissingReferenceFile(const QString& fileName)
{
    ShowMessage(QStringLiteral("Файл ") + fileName + QStringLiteral(" не знайдено!\n")
                + QStringLiteral("Перевірте його існування в папці ...\\NDI"));
}

}  // namespace

bool ReopenReferenceQuery(SqlQuery& query, const QString& fileName)
{
    try {
        query.close();
        query.open();
        return true;
    } catch (const DbfError&) {
        showMissingReferenceFile(fileName);
        return false;
    }
}
