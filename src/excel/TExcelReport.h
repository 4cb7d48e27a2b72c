#pragma once

#include "excel/ExcelQuery.h"
#include "excel/ExcelRowSource.h"
#include "excel/KitUtilities.h"
#include "excel/TQueryInjectionList.h"
#include "excel/WarnManager.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <utility>
#include <vector>

class XlsxWorkbook;
struct XlsxCell;

// Fills a workbook made from a template (.xltx or .xlsx in the program
// folder) with the rows of a row source and with named variables, and hands
// the finished workbook (saved as a new .xlsx in the user's documents) to the
// desktop's spreadsheet program.
//
// The template's names steer the fill: Data (the block the rows go into; its
// first row is copied down and the rows below it move down), NN (the fields
// of the columns, "/"-separated, "NIL" for a blank column), Meta_Delete,
// Meta_Col1Mis, Meta_AutoNum, Meta_Query and Meta_ConnStr (query mode), and
// one name per variable (its cell's text is the format of the value). The
// workbook receives the names PRINTER, PRINT_DATE, REP_CREATOR and EXCEL_VER.
//
// Every problem goes to the warning manager, which asks the user whether to
// go on; Execute never raises.
class TExcelReport {
public:
    // Bits of Options: what Finish keeps.
    enum Option : unsigned short {
        KeepDataSet = 1,
        KeepConnection = 2,
        KeepWorksheet = 4,
        KeepWorkbook = 8,
        KeepExcel = 16,
        KeepConnStr = 32,
        KeepQueryText = 64,
        KeepVariables = 256,
        NoEndOperation = 512,
        NoRestoreExcel = 4096,
    };
    // What the registers set between their runs: several runs fill one
    // workbook, each on its own sheet.
    static constexpr unsigned short kKeepBetweenSheets = KeepConnection | KeepWorkbook | KeepVariables;

    // A warning manager of its own, owned by the window, titled
    // "Звіт у форматі Microsoft Excel".
    explicit TExcelReport(QObject* owner);
    // With the given warning manager, or a new one without owner.
    explicit TExcelReport(std::shared_ptr<IWarnManager> notifier);
    virtual ~TExcelReport();

    TExcelReport(const TExcelReport&) = delete;
    TExcelReport& operator=(const TExcelReport&) = delete;

    void SetTemplateFile(const QString& path);
    void SetSheetIndex(int number);
    // The caller's rows (not owned); the template query text is forgotten.
    void SetDataSet(const ExcelRowSource* rows);
    // The caller's connection (not owned): drops the current rows and the
    // template connection text.
    void SetConnection(ExcelQueryConnection* connection);
    // A new value for an existing name replaces the old one; "Data" is refused.
    void SetVariable(const QString& name, const QVariantList& values);

    unsigned short Options = 0;

    void Execute();
    void Finish(bool forced);
    void Notify(int kind, int code, WarnMgrNtf_Rez_E answers, const QString& operation, const QString& message);

    std::shared_ptr<IWarnManager> warnManager() const { return m_warnManager; }

    // Where finished workbooks are saved; by default the user's documents
    // folder (when there is none, or it takes no file, a folder of the
    // temporary ones that only the user may enter, the file readable by the
    // user alone). A workbook is named "<template>_<yyyyMMdd_HHmmss>.xlsx",
    // or with "_2", "_3", ... before ".xlsx" where anything stands at that
    // name already or is put there while the workbook is written; it
    // replaces nothing.
    void setOutputFolder(const QString& folder) { m_outputFolder = folder; }
    // The workbooks saved so far, in order.
    const QStringList& savedWorkbooks() const { return m_saved; }

    // The moment the report's workbooks are stamped with: the name
    // PRINT_DATE and the time in the saved file's name, so that a workbook's
    // name and its contents never tell two days (or years) apart. The clock's
    // when the report was made, unless set; a caller that prints the day
    // into the workbook as well takes it from here.
    const QDateTime& stamp() const { return m_stamp; }
    void setStamp(const QDateTime& moment) { m_stamp = moment; }

    // The credit line the workbook name PRINTER holds, and the kit's version
    // text in EXCEL_VER.
    static QString printerCredit();
    static QString kitVersion();

    static constexpr int kConnectionTimeout = 15;

private:
    struct SkipSheet {};

    void runOnce();
    void takeWorkbook();
    void takeSheet();
    void fillSheet();
    void readQuery();
    void prepareConnection();
    void deleteMetaRange();
    bool openRows();
    void writeBlock(int n, int f, int& r, int& c);
    void writeRows(int n, int r, int c);
    void setVariables();
    void setWorkbookNames();
    void writeCellValue(XlsxCell& cell, const QVariant& value);
    void releaseWorkbook();
    // The n-th name (from 1) a workbook saved into `folder` may take.
    QString outputPath(const QString& folder, int n) const;

    // A final report; sheet by sheet it becomes a question and skips the sheet.
    void reportFinal(int kind, const QString& operation, const QString& message);
    void reportQuestion(int kind, const QString& operation, const QString& message);
    void skipSheetIfSheetBySheet();

    const ExcelRowSource* rows() const;

    std::shared_ptr<IWarnManager> m_warnManager;
    QString m_templateFile;
    int m_sheetIndex = 0;
    const ExcelRowSource* m_dataSet = nullptr;  // the caller's
    bool m_kitQuery = false;                    // the kit runs m_queryText itself
    std::unique_ptr<ExcelRowSource> m_kitRows;  // its result, once opened
    ExcelQueryConnection* m_connection = nullptr;
    std::unique_ptr<ExcelQueryConnection> m_ownConnection;
    QString m_queryText;
    QString m_connStr;
    std::vector<std::pair<QString, std::unique_ptr<TOpenArrayProxy>>> m_variables;
    TQueryInjectionList m_injection;
    bool m_col1Mis = false;
    bool m_autoNum = false;

    QDateTime m_stamp = QDateTime::currentDateTime();
    std::unique_ptr<XlsxWorkbook> m_book;
    QString m_bookName;
    int m_worksheet = -1;  // 0-based; -1 when no sheet is held
    bool m_sheetBySheet = false;
    QString m_operation;

    QString m_outputFolder;
    QStringList m_saved;
    QStringList m_toShow;  // saved, not yet handed to the desktop
};
