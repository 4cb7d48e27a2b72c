#include "core/tables/StagedTable.h"

#include "core/files/SafeFiles.h"
#include "core/tables/WorkTables.h"
#include "core/values/ValueTexts.h"
#include "dbf/DbfError.h"
#include "dbf/TableFiles.h"

#include <QFileInfo>

StagedTable::StagedTable(const QString& folder, const QString& target)
    : m_folder(folder), m_target(tablefiles::path(folder, target)), m_lock(m_target)
{
    // The table's name is written by the rename at the end: refused now
    // when it is not the program's own, or is kept with another program's
    // index, before anything is built.
    safefiles::requireOwnTarget(m_target);
    RefuseClearingIndexedTable(m_target);
}

StagedTable::~StagedTable() = default;

void StagedTable::startFromTemplate(const QString& templateName)
{
    const auto templatePath = tablefiles::find(m_folder, templateName);
    if (templateName.isEmpty() || !templatePath)
        throw DbfError(QStringLiteral("Файл %1 не знайдено!").arg(templateName));
    m_staged.reset();
    m_stagedName.clear();
    m_staged.emplace(safefiles::copyToStage(*templatePath, m_target));
    // Statements find it by a name of its own.
    m_stagedName = QFileInfo(m_staged->name()).fileName();
}

QString StagedTable::sqlName() const
{
    if (m_stagedName.isEmpty())
        throw DbfError(QStringLiteral("Файл %1: нову таблицю ще не створено").arg(m_target));
    return QuotedFileName(m_stagedName);
}

void StagedTable::place()
{
    if (!m_staged)
        throw DbfError(QStringLiteral("Файл %1: нову таблицю ще не створено").arg(m_target));
    safefiles::requireOwnTarget(m_target);
    if (const int err = m_staged->putInPlace())
        throw DbfError(QStringLiteral("Файл %1: не вдалося записати (%2)").arg(m_target, safefiles::causeOf(err)));
    m_staged.reset();
    m_stagedName.clear();
}
