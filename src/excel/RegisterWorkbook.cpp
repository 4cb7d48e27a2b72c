#include "excel/RegisterWorkbook.h"

#include "excel/MemTableRows.h"
#include "excel/TExcelReport.h"

#include "core/TextRoutines.h"

#include <QDate>
#include <QDebug>

QStringList Excel_Export_3(QObject* owner, const ExcelRowSource& legalCommitments,
                           const ExcelRowSource& financialCommitments, const ExcelRowSource& paymentOrders,
                           const QString& outputFolder)
{
    TExcelReport report(owner);
    report.setOutputFolder(outputFolder);
    try {
        report.warnManager()->Implementor()->setTitle(QStringLiteral("Звіт на двох листах"));
        report.SetTemplateFile(AppFolder() + QStringLiteral("Urzb.xltx"));
        report.SetVariable(QStringLiteral("Date"), {DateInWords(QDate::currentDate())});
        report.Options = TExcelReport::kKeepBetweenSheets;
        const ExcelRowSource* sheets[] = {&legalCommitments, &financialCommitments, &paymentOrders};
        for (int i = 0; i < 3; ++i) {
            report.SetSheetIndex(i + 1);
            report.SetDataSet(sheets[i]);
            report.Execute();
        }
    } catch (const std::exception& e) {
        qDebug() << "Excel_Export_3:" << e.what();
    }
    report.Options = 0;
    report.Finish(false);
    return report.savedWorkbooks();
}

QStringList Excel_Export_3(QObject* owner, const MemTable& legalCommitments, const MemTable& financialCommitments,
                           const MemTable& paymentOrders, const QString& outputFolder)
{
    return Excel_Export_3(owner, MemTableRows(legalCommitments), MemTableRows(financialCommitments),
                          MemTableRows(paymentOrders), outputFolder);
}
