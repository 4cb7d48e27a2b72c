// The moment a workbook is stamped with: the time in its file's name and its
// name PRINT_DATE tell the report's one moment, also the last second of a
// year and the first of the next.
#include "KitTestSupport.h"

#include "excel/TExcelReport.h"
#include "excel/xlsx/XlsxWorkbook.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileInfo>

namespace {

// The workbook name PRINT_DATE of a saved workbook, as stored.
QString printDateOf(const QString& path)
{
    const std::unique_ptr<XlsxWorkbook> book = XlsxWorkbook::open(path);
    for (const XlsxWorkbook::DefinedName& n : book->names()) {
        if (n.name == "PRINT_DATE" && n.localSheet < 0)
            return QString::fromStdString(n.text);
    }
    return QString();
}

TEST(WorkbookStamp, TheFileNameAndThePrintDateTellTheReportsOneMoment)
{
    testsupport::TempFolder folder;
    testsupport::RecordingSink sink;
    kittest::RecordingKitUi ui;
    struct Case {
        QDateTime moment;
        const char* fileName;
        const char* printDate;
    };
    const Case cases[] = {
        {QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59)), "Книга_20311231_235959.xlsx", "\"31.12.2031 23:59:59\""},
        {QDateTime(QDate(2032, 1, 1), QTime(0, 0, 0)), "Книга_20320101_000000.xlsx", "\"01.01.2032 00:00:00\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        const ExcelRowTable rows({QStringLiteral("KOD")});
        TExcelReport report(std::make_shared<TWarnManagerNotif>());
        report.setOutputFolder(folder.path());
        report.setStamp(c.moment);
        report.SetDataSet(&rows);
        report.Execute();
        ASSERT_EQ(report.savedWorkbooks().size(), 1);
        const QString saved = report.savedWorkbooks().at(0);
        EXPECT_EQ(QFileInfo(saved).fileName(), QString::fromUtf8(c.fileName));
        EXPECT_EQ(printDateOf(saved), QString::fromUtf8(c.printDate));
    }
}

}  // namespace
