#include "core/tables/StagedTable.h"

#include "core/files/SafeFiles.h"
#include "core/tables/WorkTables.h"
#include "core/values/ValueTexts.h"
#include "dbf/DbfError.h"
#include "dbf/TableFiles.h"

#include <QFileInfo>

StagedTable::StagedTable(const QString& folder, const QString& target)
    : m_folder(folder),
      m_target(tablefiles::path(folder, target)),
      m_lock(m_target),
      m_stagedName(QFileInfo(safefiles::stagedPathOf(m_target)).fileName()),
      m_staged(safefiles::stagedPathOf(m_target))
{
    // The table's name is written by the rename at the end: refused now
    // when it is not the program's own, or is kept with another program's
    // index, before anything is built.
    safefiles::requireOwnTarget(m_target);
    RefuseClearingIndexedTable(m_target);
}

StagedTable::~StagedTable()
{
    if (!m_placed)
        safefiles::removeQuietly(m_staged);
}

void StagedTable::startFromTemplate(const QString& templateName)
{
    const auto templatePath = tablefiles::find(m_folder, templateName);
    if (templateName.isEmpty() || !templatePath)
        throw DbfError(QStringLiteral("Файл %1 не знайдено!").arg(templateName));
    safefiles::writeDurableCopy(*templatePath, m_staged);
}

QString StagedTable::sqlName() const
{
    return QuotedFileName(m_stagedName);
}

void StagedTable::place()
{
    safefiles::syncFile(m_staged);
    safefiles::moveInPlace(m_staged, m_target);
    m_placed = true;
}
