#include "estimates/EstimateWorkbook.h"

#include "core/Messages.h"
#include "excel/MemTableRows.h"
#include "excel/RegisterWorkbook.h"

QStringList SaveEstimateWorkbook(QObject* owner, const MemTable& schedule, const MemTable& rows,
                                 const QString& outputFolder)
{
    const MemTableRows scheduleRows(schedule);
    const MemTableRows estimateRows(rows);
    const RegisterWorkbookResult result =
        FillRegisterWorkbook(owner, QStringLiteral("Zvdb.xltx"), {&scheduleRows, &estimateRows}, outputFolder);
    if (!result.error.isEmpty())
        ShowError(QStringLiteral("Звіт у форматі Excel не сформовано:\n") + result.error);
    return result.saved;
}
