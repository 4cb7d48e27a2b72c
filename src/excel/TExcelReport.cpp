#include "excel/TExcelReport.h"

#include "excel/ExcelKitUi.h"
#include "excel/ExcelNames.h"
#include "excel/xlsx/XlsxError.h"
#include "excel/xlsx/XlsxWorkbook.h"

#include "core/messages/FailureText.h"
#include "core/values/TextRoutines.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

using namespace excelnames;

namespace {

const QString kLineBreak = QStringLiteral("\r\n");
const QString kBlankSheetName = QStringLiteral("Аркуш");
constexpr qsizetype kMaxCellText = 32767;

// Days since 30 December 1899, the day count of spreadsheet dates.
double serialDate(const QDate& d)
{
    return double(QDate(1899, 12, 30).daysTo(d));
}

void setNumber(XlsxCell& cell, double v)
{
    cell.setReal(v);
}

void setSharedString(XlsxCell& cell, int index)
{
    cell.setInteger(XlsxCell::Type::Shared, index);
}

// Whether `folder` is still one only this user may enter: a folder itself,
// no link, of this user, closed to everyone else.
bool isPrivateFolder(const QString& folder)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
           && (st.st_mode & 077) == 0;
}

// Where a workbook goes that has no documents folder to go to: a folder of
// the temporary ones that only its user may enter, made once a run (and
// again when it is no longer such a folder: the temporary ones are cleared
// away now and then, and another user may take the freed name with a link
// or a folder of theirs). In the shared temporary folder itself every user
// of the machine could read the institution's sums.
QString privateWorkbookFolder()
{
    static QString folder;
    if (folder.isEmpty() || !isPrivateFolder(folder)) {
        QTemporaryDir made(QDir(QDir::tempPath()).filePath(QStringLiteral("Torvenix-XXXXXX")));
        if (!made.isValid())
            throw XlsxError(QStringLiteral("Не вдалося створити папку для книги в %1: %2")
                                .arg(QDir::tempPath(), made.errorString()));
        made.setAutoRemove(false);
        folder = made.path();
    }
    return folder;
}

}  // namespace

TExcelReport::TExcelReport(QObject* owner)
{
    auto notifier = std::make_shared<TWarnManagerNotif>(owner);
    notifier->setTitle(QStringLiteral("Звіт у форматі Microsoft Excel"));
    m_warnManager = std::move(notifier);
}

TExcelReport::TExcelReport(std::shared_ptr<IWarnManager> notifier)
    : m_warnManager(notifier ? std::move(notifier) : std::make_shared<TWarnManagerNotif>())
{
}

TExcelReport::~TExcelReport()
{
    Options = 0;
    Finish(true);
}

QString TExcelReport::printerCredit()
{
    return QStringLiteral("Eксель_Імпорт (RaZur): звіт сформовано програмою TORVENIX");
}

QString TExcelReport::kitVersion()
{
    return QStringLiteral("TORVENIX Office Open XML 1.0");
}

void TExcelReport::SetTemplateFile(const QString& path)
{
    m_templateFile = path;
    m_worksheet = -1;
    m_book.reset();
}

void TExcelReport::SetSheetIndex(int number)
{
    m_sheetIndex = number;
    m_worksheet = -1;
}

void TExcelReport::SetDataSet(const ExcelRowSource* rows)
{
    m_dataSet = rows;
    m_kitQuery = false;
    m_kitRows.reset();
    m_queryText.clear();
}

void TExcelReport::SetConnection(ExcelQueryConnection* connection)
{
    m_ownConnection.reset();
    m_connection = connection;
    m_dataSet = nullptr;
    m_kitQuery = false;
    m_kitRows.reset();
    m_connStr.clear();
}

void TExcelReport::SetVariable(const QString& name, const QVariantList& values)
{
    if (name.compare(QStringLiteral("Data"), Qt::CaseInsensitive) == 0)
        return;
    auto proxy = std::make_unique<TOpenArrayProxy>(values);
    for (auto& [n, p] : m_variables) {
        if (n == name) {
            p = std::move(proxy);
            return;
        }
    }
    m_variables.emplace_back(name, std::move(proxy));
}

void TExcelReport::Notify(int kind, int code, WarnMgrNtf_Rez_E answers, const QString& operation,
                          const QString& message)
{
    m_warnManager->Warn(nullptr, kind, answers, operation, message, 0, code);
}

void TExcelReport::reportFinal(int kind, const QString& operation, const QString& message)
{
    if (m_sheetBySheet) {
        Notify(kind, 0, 0, operation, message);
        throw SkipSheet{};
    }
    Notify(kind, 0, wmnrContinueAbort, operation, message);
}

void TExcelReport::reportQuestion(int kind, const QString& operation, const QString& message)
{
    Notify(kind, 0, 0, operation, message);
}

void TExcelReport::skipSheetIfSheetBySheet()
{
    if (m_sheetBySheet)
        throw SkipSheet{};
}

const ExcelRowSource* TExcelReport::rows() const
{
    return m_kitQuery ? m_kitRows.get() : m_dataSet;
}

void TExcelReport::Execute()
{
    try {
        try {
            runOnce();
        } catch (const SilentAbort&) {
        } catch (const std::exception& e) {
            Notify(WarnKindError, 0, wmnrAbortExit, m_operation, FailureText(e));
        }
    } catch (...) {
        // The raise mode raises the last report again; a run never raises.
    }
    Finish(false);
}

void TExcelReport::takeWorkbook()
{
    if (m_book)
        return;
    if (!m_templateFile.isEmpty()) {
        if (QFileInfo(m_templateFile).isFile()) {
            m_book = XlsxWorkbook::open(m_templateFile);
            m_bookName = QFileInfo(m_templateFile).completeBaseName() + QLatin1Char('1');
            return;
        }
        reportQuestion(WarnKindWarning, QString(),
                       QStringLiteral("Файл шаблону не знайдено") + kLineBreak + m_templateFile);
    }
    m_book = XlsxWorkbook::createBlank((kBlankSheetName + QLatin1Char('1')).toStdString());
    m_bookName = QStringLiteral("Книга1");
}

void TExcelReport::takeSheet()
{
    int number = m_sheetIndex;
    if (number <= 0) {
        number = 1;
        m_sheetIndex = 1;
        m_sheetBySheet = !rows() && !m_kitQuery && m_queryText.isEmpty() && m_book->sheetCount() > 1;
    }
    QString why = QStringLiteral("Аркуш № %1 у книзі відсутній").arg(number);
    bool usable = number <= m_book->sheetCount();
    if (usable) {
        try {
            m_book->sheet(number - 1);
        } catch (const XlsxError& e) {
            usable = false;
            why = e.message();  // a chart, a damaged part, one too large to read
        }
    }
    if (usable) {
        m_worksheet = number - 1;
        return;
    }
    reportQuestion(WarnKindError, m_bookName + QLatin1Char('!') + QString::number(number), why);
    if (number == 1)
        throw SilentAbort();
    int n = m_book->sheetCount() + 1;
    while (m_book->sheetIndex((kBlankSheetName + QString::number(n)).toStdString()) >= 0)
        ++n;
    m_worksheet = m_book->addSheet((kBlankSheetName + QString::number(n)).toStdString());
}

void TExcelReport::runOnce()
{
    m_operation.clear();
    if (m_worksheet < 0) {
        takeWorkbook();
        takeSheet();
    }
    for (;;) {
        m_operation = m_bookName + QLatin1Char('!') + QString::fromStdString(m_book->sheetName(m_worksheet));
        try {
            fillSheet();
        } catch (const SkipSheet&) {
        }
        if (!m_sheetBySheet)
            break;
        ++m_sheetIndex;
        if (m_sheetIndex > m_book->sheetCount()) {
            m_sheetIndex = -1;
            break;
        }
        m_worksheet = m_sheetIndex - 1;
    }
    setWorkbookNames();
}

void TExcelReport::fillSheet()
{
    if (!(m_dataSet && !m_sheetBySheet)) {
        readQuery();
        prepareConnection();
    }
    deleteMetaRange();
    if (openRows()) {
        const ExcelRowSource* src = rows();
        const int n = src->rowCount();
        const int f = int(src->fieldNames().size());
        if (n > 0 && f > 0) {
            int r = 1, c = 1;
            writeBlock(n, f, r, c);
            writeRows(n, r, c);
        }
    }
    setVariables();
}

void TExcelReport::readQuery()
{
    if (!m_sheetBySheet && !m_queryText.isEmpty())
        return;
    QString text;
    if (!ReadNameValue(*m_book, QStringLiteral("Meta_Query"), m_worksheet, ReadDelete | ReadTrim | ReadSameSheet,
                       text)) {
        skipSheetIfSheetBySheet();
        return;
    }
    if (const int refused = m_injection.FindRefusedWord(text); refused >= 0) {
        reportFinal(WarnKindWarning, m_operation,
                    QStringLiteral("Неприпустимий оператор: ") + m_injection.word(refused) + kLineBreak
                        + QStringLiteral(". File = ") + kLineBreak + m_templateFile);
        return;
    }
    if (text.isEmpty()) {
        reportFinal(WarnKindError, m_operation,
                    QStringLiteral("Meta_Query is empty. File = ") + kLineBreak + m_templateFile);
        return;
    }
    m_queryText = text;
    if (m_kitQuery)
        m_kitRows.reset();
    else
        m_dataSet = nullptr;
}

void TExcelReport::prepareConnection()
{
    if (m_sheetBySheet || !m_connection) {
        if (m_sheetBySheet || m_connStr.isEmpty()) {
            QString text;
            if (ReadNameValue(*m_book, QStringLiteral("Meta_ConnStr"), m_worksheet,
                              ReadDelete | ReadTrim | ReadSameSheet, text)) {
                if (text.isEmpty()) {
                    reportFinal(WarnKindError, m_operation,
                                QStringLiteral("Meta_ConnStr is empty. File = ") + kLineBreak + m_templateFile);
                } else {
                    m_connStr = text;
                    if (m_ownConnection)
                        m_ownConnection->close();
                    else
                        m_connection = nullptr;
                }
            }
        }
        if (!m_connection) {
            if (m_connStr.isEmpty()) {
                if (m_sheetBySheet && m_queryText.isEmpty())
                    throw SkipSheet{};
                reportFinal(WarnKindError, m_operation,
                            QStringLiteral("Connection information don't set. (Meta_ConnStr)"));
            } else {
                try {
                    m_ownConnection = createExcelConnection();
                    m_connection = m_ownConnection.get();
                } catch (const ExcelQueryError& e) {
                    reportFinal(WarnKindError, m_operation, FailureText(e));
                }
            }
        }
    }
    if (m_connection && !m_connection->isOpen()) {
        // A text that carries its password needs no login prompt.
        const bool promptLogin = !FindWholeWord(QStringLiteral("PASSWORD"), m_connStr.toUpper(), QStringLiteral("\b ;"),
                                                QStringLiteral("\b ="));
        try {
            m_connection->open(m_connStr, promptLogin);
        } catch (const std::exception& e) {
            reportFinal(WarnKindError, m_operation, FailureText(e));
        }
    }
    if (!m_dataSet && !m_kitQuery) {
        if (m_queryText.isEmpty()) {
            skipSheetIfSheetBySheet();
            reportQuestion(WarnKindError, m_operation,
                           QStringLiteral("Meta_Query not found. File = ") + kLineBreak + m_templateFile);
        }
        m_kitQuery = true;
        m_kitRows.reset();
    }
}

void TExcelReport::deleteMetaRange()
{
    try {
        cellref::Area area;
        if (!FindNameRange(*m_book, QStringLiteral("Meta_Delete"), m_worksheet, area))
            return;
        m_col1Mis = DeleteExcelName(*m_book, QStringLiteral("Meta_Col1Mis"), m_worksheet);
        m_autoNum = DeleteExcelName(*m_book, QStringLiteral("Meta_AutoNum"), m_worksheet);
        // Without a direction the cells move up under a wide range and left
        // under a tall one.
        m_book->deleteCells(m_worksheet, area, area.columns() > area.rows());
        DeleteExcelName(*m_book, QStringLiteral("Meta_Delete"), m_worksheet);
    } catch (const SilentAbort&) {
        throw;
    } catch (const std::exception& e) {
        reportQuestion(WarnKindWarning, m_operation, FailureText(e));
    }
}

bool TExcelReport::openRows()
{
    if (!m_kitQuery)
        return m_dataSet != nullptr;
    if (m_kitRows)
        return true;
    if (!m_connection)
        return false;
    try {
        m_kitRows = m_connection->runQuery(m_queryText, kConnectionTimeout);
    } catch (const std::exception& e) {
        reportFinal(WarnKindError, m_operation, FailureText(e));
    }
    return m_kitRows != nullptr;
}

void TExcelReport::writeBlock(int n, int f, int& r, int& c)
{
    try {
        XlsxSheet& sheet = m_book->sheet(m_worksheet);
        cellref::Area used;
        const bool hasUsed = sheet.usedRange(used);
        const int below = hasUsed ? used.row2 + 1 : 1;
        const int right = hasUsed ? used.column2 + 1 : 1;
        cellref::Area data;
        const int dataName = FindExcelName(*m_book, QStringLiteral("Data"), m_worksheet, 0);
        int dataSheet = -1;
        if (dataName < 0 || !NameTarget(*m_book, dataName, dataSheet, data) || dataSheet != m_worksheet) {
            r = below;
            c = 1;
            if (r + n - 1 > cellref::kMaxRow)
                throw XlsxError(QStringLiteral("Рядків (%1) більше, ніж уміщує аркуш").arg(n));
            return;
        }
        r = data.row1;
        c = data.column1;
        const int k = data.rows();
        if (r + n - 1 > cellref::kMaxRow || c + f - 1 > cellref::kMaxColumn)
            throw XlsxError(QStringLiteral("Рядків (%1) більше, ніж уміщує аркуш").arg(n));
        if (n > k) {
            if (r + k <= below)
                m_book->insertRows(m_worksheet, r + k, n - k, r);
            // A filled row holds the template row's cells outside the data's
            // columns, the values and perhaps a number column before them.
            size_t cellsPerRow = size_t(f) + 1;
            if (const XlsxRow* source = sheet.findRow(r))
                for (const XlsxCell& cell : source->cells)
                    cellsPerRow += cell.column < c || cell.column > c + f ? 1 : 0;
            sheet.fillDown(r, right, n, cellsPerRow);
        }
        m_book->names()[size_t(dataName)].text = m_book->sheetReferenceName(m_worksheet) + '!'
                                                 + cellref::areaText(cellref::Area{r, c, r + n - 1, c + f - 1}, true);
    } catch (const SilentAbort&) {
        throw;
    } catch (const std::exception& e) {
        reportQuestion(WarnKindWarning, m_operation, FailureText(e));
    }
}

void TExcelReport::writeCellValue(XlsxCell& cell, const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        cell.clearContent();
        return;
    case QMetaType::Bool:
        cell.setInteger(XlsxCell::Type::Bool, v.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        cell.setInteger(XlsxCell::Type::Number, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isfinite(d))
            setNumber(cell, d);
        else
            cell.clearContent();
        return;
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid()) {
            cell.clearContent();
            return;
        }
        setNumber(cell, serialDate(d));
        cell.style = m_book->dateStyle(cell.style);
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid()) {
            cell.clearContent();
            return;
        }
        setNumber(cell, serialDate(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0);
        cell.style = m_book->dateStyle(cell.style);
        return;
    }
    case QMetaType::QTime:
        setNumber(cell, v.toTime().msecsSinceStartOfDay() / 86400000.0);
        return;
    default:
        break;
    }
    // Text is written as text, never as a formula, whatever it begins with.
    // A cell holds at most 32767 characters; the cut never splits a letter
    // (cutting the UTF-8 bytes would leave a broken one and an unreadable file).
    const QByteArray utf8 = LeftWhole(v.toString(), kMaxCellText).toUtf8();
    if (utf8.isEmpty()) {
        cell.clearContent();
        return;
    }
    setSharedString(cell, m_book->sharedStrings().add(std::string_view(utf8.constData(), size_t(utf8.size()))));
}

void TExcelReport::writeRows(int n, int r, int c)
{
    try {
        const ExcelRowSource* src = rows();
        const QStringList fields = src->fieldNames();
        std::vector<int> columns;  // field index, -1 for a blank column
        QString list;
        if (ReadNameValue(*m_book, QStringLiteral("NN"), m_worksheet, ReadDelete | ReadTrim | ReadSameSheet, list)) {
            const QStringList entries = list.split(QLatin1Char('/'), Qt::SkipEmptyParts);
            for (qsizetype i = 0; i < entries.size(); ++i) {
                const QString entry = entries.at(i).trimmed();
                int field = -1;
                if (entry.isEmpty()) {
                    reportQuestion(WarnKindWarning, QString(),
                                   QStringLiteral("Список полів NN: поле #%1 пусте").arg(i + 1));
                } else if (entry.compare(QStringLiteral("NIL"), Qt::CaseInsensitive) != 0) {
                    for (qsizetype j = 0; j < fields.size(); ++j) {
                        if (fields.at(j).compare(entry, Qt::CaseInsensitive) == 0) {
                            field = int(j);
                            break;
                        }
                    }
                    if (field < 0)
                        reportQuestion(WarnKindWarning, QString(),
                                       QStringLiteral("Список полів NN: поле відсутнє:") + entry);
                }
                columns.push_back(field);
            }
        } else {
            for (qsizetype j = 0; j < fields.size(); ++j)
                columns.push_back(int(j));
        }
        if (m_col1Mis && !columns.empty())
            columns.erase(columns.begin());

        XlsxSheet& sheet = m_book->sheet(m_worksheet);
        if (m_autoNum) {
            writeCellValue(XlsxSheet::cell(sheet.row(r), c), QVariant(1));
            ++c;
        }
        if (c + int(columns.size()) - 1 > cellref::kMaxColumn)
            columns.resize(size_t(std::max(0, cellref::kMaxColumn - c + 1)));
        const size_t first = sheet.ensureRows(r, n);
        const int blank = m_book->sharedStrings().add(" ");
        for (int i = 0; i < n; ++i) {
            XlsxRow& row = sheet.rows()[first + size_t(i)];
            if (row.cells.empty())  // a row the template did not lay out
                row.cells.reserve(columns.size());
            for (size_t j = 0; j < columns.size(); ++j) {
                XlsxCell& cell = XlsxSheet::cell(row, c + int(j));
                if (columns[j] < 0)
                    setSharedString(cell, blank);
                else
                    writeCellValue(cell, src->value(i, columns[j]));
            }
        }
    } catch (const std::exception& e) {
        // A refusal inside this step ends up here too and is reported once
        // more before the run ends.
        reportFinal(WarnKindError, m_operation, FailureText(e));
    }
}

void TExcelReport::setVariables()
{
    for (auto it = m_variables.rbegin(); it != m_variables.rend(); ++it) {
        const QString& name = it->first;
        if (name.isEmpty() || name.startsWith(QLatin1Char('^')))
            continue;
        try {
            const int index = FindExcelName(*m_book, name, m_worksheet, 0);
            int sheet = -1;
            cellref::Area area;
            if (index < 0 || !NameTarget(*m_book, index, sheet, area))
                continue;
            const QString text = it->second->Format(CellText(*m_book, sheet, area.row1, area.column1));
            const QByteArray utf8 = text.toUtf8();
            XlsxSheet& target = m_book->sheet(sheet);
            const int string =
                utf8.isEmpty() ? -1
                               : m_book->sharedStrings().add(std::string_view(utf8.constData(), size_t(utf8.size())));
            for (int row = area.row1; row <= area.row2; ++row) {
                for (int column = area.column1; column <= area.column2; ++column) {
                    XlsxCell& cell = XlsxSheet::cell(target.row(row), column);
                    if (string < 0)
                        cell.clearContent();
                    else
                        setSharedString(cell, string);
                }
            }
        } catch (const SilentAbort&) {
            throw;
        } catch (const std::exception& e) {
            reportQuestion(WarnKindWarning, m_operation,
                           QStringLiteral("Назва:") + name + QStringLiteral(" : ") + FailureText(e));
        }
    }
    // The page header and footer take the values of the two page variables.
    const std::pair<const char*, bool> pageVariables[] = {{"^PageSetup_CenterHeader", true},
                                                          {"^PageSetup_CenterFooter", false}};
    for (const auto& [pageName, header] : pageVariables) {
        const QString name = QString::fromLatin1(pageName);
        for (const auto& [n, proxy] : m_variables) {
            if (n != name)
                continue;
            try {
                XlsxSheet& sheet = m_book->sheet(m_worksheet);
                const QString current = QString::fromStdString(sheet.centerSection(header));
                const QString formatted = proxy->Format(current);
                if (formatted != current)
                    sheet.setCenterSection(header, formatted.toStdString());
            } catch (const SilentAbort&) {
                throw;
            } catch (const std::exception& e) {
                reportQuestion(WarnKindWarning, m_operation,
                               QStringLiteral("Назва: ") + name + QStringLiteral(" : ") + FailureText(e));
            }
        }
    }
}

void TExcelReport::setWorkbookNames()
{
    SetExcelName(*m_book, QStringLiteral("PRINTER"), printerCredit());
    SetExcelName(*m_book, QStringLiteral("PRINT_DATE"), FormatTimestamp(m_stamp));
    SetExcelName(*m_book, QStringLiteral("REP_CREATOR"), CurrentUserName());
    SetExcelName(*m_book, QStringLiteral("EXCEL_VER"), kitVersion());
}

QString TExcelReport::outputPath(const QString& folder, int n) const
{
    QString name = m_templateFile.isEmpty() ? QStringLiteral("Книга") : QFileInfo(m_templateFile).completeBaseName();
    name += QLatin1Char('_') + m_stamp.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    if (n > 1)
        name += QLatin1Char('_') + QString::number(n);
    return QDir(folder).filePath(name + QStringLiteral(".xlsx"));
}

void TExcelReport::releaseWorkbook()
{
    if (!m_book)
        return;
    std::unique_ptr<XlsxWorkbook> book = std::move(m_book);
    QString folder = m_outputFolder;
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = privateWorkbookFolder();
    }
    // A name of the template and the moment, taken only where nothing
    // stands: a file or a link of the user's, or the workbook another copy
    // of the program wrote in the same second, stays as it is.
    const auto saveIn = [&](const QString& in) { return book->saveNew([&](int n) { return outputPath(in, n); }); };
    QString path;
    try {
        path = saveIn(folder);
    } catch (const std::runtime_error&) {
        // The file could not be made or written there: the documents folder
        // may be read-only; the user's own folder among the temporary ones
        // is not.
        if (!m_outputFolder.isEmpty() || folder == privateWorkbookFolder())
            throw;
        folder = privateWorkbookFolder();
        path = saveIn(folder);
    }
    if (m_outputFolder.isEmpty() && folder == privateWorkbookFolder())
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_saved << path;
    m_toShow << path;
}

void TExcelReport::Finish(bool forced)
{
    const auto report = [this](const QString& operation, const std::exception& e) {
        try {
            Notify(WarnKindError, 0, wmnrAbortExit, operation, FailureText(e));
        } catch (...) {
        }
    };
    try {
        if (!(Options & KeepDataSet)) {
            m_dataSet = nullptr;
            m_kitQuery = false;
            m_kitRows.reset();
        }
        if (!(Options & KeepConnection)) {
            if (m_ownConnection)
                m_ownConnection->close();
            m_ownConnection.reset();
            m_connection = nullptr;
        }
    } catch (const std::exception& e) {
        report(QStringLiteral("Завершення"), e);
    }
    try {
        if (!(Options & KeepWorksheet)) {
            m_worksheet = -1;
            if (!(Options & KeepWorkbook)) {
                releaseWorkbook();
                if (!(Options & KeepExcel)) {
                    const QStringList ready = std::exchange(m_toShow, {});
                    if (!(Options & NoRestoreExcel))
                        for (const QString& path : ready)
                            excelKitUi().openWorkbook(path);
                }
            }
        }
    } catch (const std::exception& e) {
        report(QStringLiteral("Закриття Excel"), e);
    }
    if (!(Options & KeepConnStr))
        m_connStr.clear();
    if (!(Options & KeepQueryText))
        m_queryText.clear();
    if (!(Options & KeepVariables))
        m_variables.clear();
    m_sheetBySheet = false;
    if (!forced && !(Options & NoEndOperation)) {
        try {
            m_warnManager->EndOperation();
        } catch (...) {
        }
    }
}
