#include "excel/RegisterWorkbook.h"

#include "excel/MemTableRows.h"
#include "excel/TExcelReport.h"

#include "core/messages/FailureText.h"
#include "core/values/TextRoutines.h"

#include <QDebug>

RegisterWorkbookResult FillRegisterWorkbook(QObject* owner, const QString& templateName,
                                            const QList<const ExcelRowSource*>& sheets, const QString& outputFolder,
                                            const QString& logTitle)
{
    RegisterWorkbookResult result;
    TExcelReport report(owner);
    report.setOutputFolder(outputFolder);
    try {
        report.warnManager()->Implementor()->setTitle(logTitle);
        report.SetTemplateFile(AppFolder() + templateName);
        // The day in words is the day of the workbook's own stamp.
        report.SetVariable(QStringLiteral("Date"), {DateInWords(report.stamp().date())});
        report.Options = TExcelReport::kKeepBetweenSheets;
        for (int i = 0; i < sheets.size(); ++i) {
            report.SetSheetIndex(i + 1);
            report.SetDataSet(sheets[i]);
            report.Execute();
        }
    } catch (const std::exception& e) {
        result.error = FailureText(e);
    }
    report.Options = 0;
    report.Finish(false);
    result.saved = report.savedWorkbooks();
    return result;
}

QStringList Excel_Export_3(QObject* owner, const ExcelRowSource& legalCommitments,
                           const ExcelRowSource& financialCommitments, const ExcelRowSource& paymentOrders,
                           const QString& outputFolder)
{
    const RegisterWorkbookResult result =
        FillRegisterWorkbook(owner, QStringLiteral("Urzb.xltx"),
                             {&legalCommitments, &financialCommitments, &paymentOrders}, outputFolder);
    if (!result.error.isEmpty())
        qDebug() << "Excel_Export_3:" << result.error;
    return result.saved;
}

QStringList Excel_Export_3(QObject* owner, const MemTable& legalCommitments, const MemTable& financialCommitments,
                           const MemTable& paymentOrders, const QString& outputFolder)
{
    return Excel_Export_3(owner, MemTableRows(legalCommitments), MemTableRows(financialCommitments),
                          MemTableRows(paymentOrders), outputFolder);
}
