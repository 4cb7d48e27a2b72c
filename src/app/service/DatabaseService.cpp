#include "app/service/DatabaseService.h"

#include "app/service/TableHolders.h"
#include "app/service/TableRebuild.h"
#include "core/messages/FailureText.h"
#include "core/messages/Messages.h"
#include "core/messages/Progress.h"
#include "core/files/SafeFiles.h"
#include "core/files/ServiceCopies.h"
#include "core/tables/WorkTables.h"
#include "core/values/TextRoutines.h"
#include "dbf/DbfError.h"
#include "dbf/DbfFile.h"
#include "dbf/FileDescriptor.h"
#include "dbf/TableFiles.h"
#include "dbf/TableLock.h"
#include "layouts/TableLayouts.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <stdexcept>

namespace service {
namespace {

// The list progress window: the first line opens it, the others add to it.
class StepLines {
public:
    void line(const QString& text)
    {
        if (m_shown)
            ProgressAdd(text);
        else
            ProgressShow(text);
        m_shown = true;
    }
    // The window closes whatever the outcome: the failures were shown in
    // their own boxes.
    ~StepLines()
    {
        if (m_shown)
            ProgressHide();
    }
    StepLines() = default;
    StepLines(const StepLines&) = delete;
    StepLines& operator=(const StepLines&) = delete;

private:
    bool m_shown = false;
};

const DbfFieldDefs& fieldsOf(QStringView layoutName)
{
    return layouts::findLayout(layoutName)->fields;
}

// Runs one rebuild; a failure is shown with its own text and ends only the step.
bool rebuilt(const RebuildStep& step)
{
    try {
        rebuildTable(step);
        return true;
    } catch (const std::exception& e) {
        ShowError(FailureText(e));
    }
    return false;
}

// ---- Pack of the document tables --------------------------------------------

struct DocumentStep {
    const char* line;
    const char* table;
    const char* templateName;  // or, when empty, the field list of the layout below
    const char* fieldsLayout;
    const char* backup;
};

const DocumentStep kDocumentSteps[] = {
    {"Виконується стиснення бази розпоряджень!", "Order.dbf", "", "OrderTmp.Dbf", "Order.Bak"},
    {"Виконується стиснення бази розподілів!", "Vdd.dbf", "Zvdd.Dbf", "", "Vdd.Bak"},
    {"Виконується стиснення бази юридичних зобов\"язань!", "URZB.dbf", "Zurzb.Dbf", "", "URZB.Bak"},
    {"Виконується стиснення бази фінанс. зобов\"язань!", "FINZB.dbf", "", "FINZB.dbf", "FINZB.Bak"},
    {"Виконується стиснення бази платіжних документів!", "PM.dbf", "Zplat1.Dbf", "", "PM.Bak"},
};

RebuildStep rebuildStepOf(const DocumentStep& s, const QString& folder)
{
    RebuildStep step;
    step.folder = folder;
    step.table = QString::fromUtf8(s.table);
    step.backup = QString::fromUtf8(s.backup);
    step.templateName = QString::fromUtf8(s.templateName);
    if (step.templateName.isEmpty())
        step.fields = fieldsOf(QString::fromUtf8(s.fieldsLayout));
    return step;
}

// ---- Pack of the reference tables -------------------------------------------

struct ReferenceStep {
    const char* condition;  // the template whose presence lets the step run
    bool conditionInNdi;
    const char* line;
    const char* laterLine;  // the line when an earlier step ran, if it differs
    const char* table;
    bool tableInNdi;
    // The copy is made from the condition template, or else from the table
    // itself (the recipient accounts have no template of their own).
    bool fromTemplate;
    const char* dropField;  // rows with 3 in this field go as well
};

const ReferenceStep kReferenceSteps[] = {
    {"ZAccount.dbf", true, "Виконується стиснення довідника рахунків(видат.)!", nullptr, "Accounts.dbf", true, true,
     nullptr},
    {"ZAccount.dbf", true, "Виконується стиснення довідника рахунків(розп.)!",
     "Виконується стиснення довідника рахунків (розп.)!", "AccDistr.dbf", true, true, nullptr},
    {"ZAccDist.dbf", true, "Виконується стиснення довідника рахунків(розп.)!", nullptr, "AccDisKr.dbf", true, false,
     nullptr},
    {"Zfpo.dbf", false, "Виконується стиснення довідника мережі(файл Fpo.dbf)!", nullptr, "Fpo.dbf", false, true,
     "IPS"},
    {"ZOtrim.dbf", true, "Виконується стиснення довідника отримувачів!", nullptr, "Otrim.dbf", true, true, nullptr},
    {"ZRsk.dbf", true, "Виконується стиснення довідника фондів!", nullptr, "Rsk.dbf", true, true, nullptr},
    {"ZBudget.dbf", true, "Виконується стиснення довідника бюджетів!", nullptr, "Budget.dbf", true, true, nullptr},
    {"ZBnp.dbf", true, "Виконується стиснення довідника призн. платежу!", nullptr, "Bnp.dbf", true, true, nullptr},
};

// ---- Pack of the year tables ------------------------------------------------

struct YearStep {
    const char* line;
    QStringList prefixes;
    const char* templateName;
    bool individualOnly;  // only for the individual estimate
};

const YearStep kYearSteps[] = {
    {"Виконується стиснення бази річного кошторису та помісячного плану!",
     {"Zvdb_", "Zkdb_", "Zpdb_"},
     "Zzdb.Dbf",
     false},
    {"Виконується стиснення бази змін зведеного кошторису та помісячного плану за довідками Мінфіну!",
     {"Zminv_", "Zmink_", "Zminp_"},
     "Zmin1.Dbf",
     false},
    {"Виконується стиснення бази змін зведеного кошторису та помісячного плану за довідками ГРК!",
     {"Zmglv_", "Zmglk_", "Zmglp_"},
     "Zmin1.Dbf",
     false},
    {"Виконується стиснення бази інших надходжень ( інші доходи, фінансування )!", {"Zvdbf_"}, "Zzdbf.Dbf", true},
    {"Виконується стиснення бази планів використання бюджетних коштів!", {"Pvdb_"}, "Zzpvdb1.Dbf", false},
    {"Виконується стиснення бази змін до планів використання бюджетних коштів!", {"ZmPv_"}, "Zzmpv.Dbf", false},
};

// ---- Archives -----------------------------------------------------------------

// Copies a table into a folder under the name it has there already (in any
// letter case), else under its own; returns the failure or an empty text.
QString archiveCopy(const QString& folder, const QString& name, const QString& archive)
{
    try {
        const auto source = tablefiles::find(folder, name);
        if (!source)
            throw DbfError(QStringLiteral("Файл %1 не знайдено!").arg(name));
        const QString target =
            tablefiles::find(archive, name).value_or(archive + QLatin1Char('/') + QFileInfo(*source).fileName());
        // No statement of another program is half written into the copy.
        const TableLock lock(*source);
        safefiles::copyFile(*source, target);
    } catch (const DbfError& e) {
        return e.message();
    }
    return {};
}

bool reportArchiveFailures(const QStringList& failures)
{
    if (failures.isEmpty())
        return true;
    ShowError(QStringLiteral("Не вдалося зберегти в архів:\n") + failures.join(QLatin1Char('\n')));
    return false;
}

// ---- Clearing -----------------------------------------------------------------

struct ClearedTable {
    ClearChoice choice;
    const char* table;    // as the message names it
    const char* newName;  // the name of a table that did not exist
    const char* backup;
    const char* templateName;  // or, when empty, the field list of FINZB.dbf
};

const ClearedTable kClearedTables[] = {
    {ClearChoice::Urzb, "URZB.dbf", "Urzb.Dbf", "URZB.Bak", "Zurzb1.Dbf"},
    {ClearChoice::Finzb, "FINZB.dbf", "FINZB.Dbf", "FINZB.Bak", ""},
    {ClearChoice::Pm, "PM.dbf", "Pm.Dbf", "Pm.Bak", "Zplat.Dbf"},
    {ClearChoice::Vdd, "VDD.dbf", "VDD.Dbf", "VDD.Bak", "Zvdd.Dbf"},
    {ClearChoice::VddArh, "VDDARH.dbf", "VDDARH.Dbf", "VDDARH.Bak", "Zvdd.Dbf"},
    {ClearChoice::Order, "ORDER.dbf", "ORDER.Dbf", "ORDER.Bak", "Zorder.Dbf"},
};

// The empty table is written beside the old one, which then becomes the
// backup by the same rename that puts the empty table in its place. The
// table's lock is held meanwhile: a row another program is writing goes
// into the backup with the rows it joins, never into a file gone from the
// folder.
void clearTable(const QString& folder, const ClearedTable& cleared)
{
    const auto existing = tablefiles::find(folder, QString::fromUtf8(cleared.table));
    const QString tablePath = existing.value_or(tablefiles::path(folder, QString::fromUtf8(cleared.newName)));
    const TableLock lock(tablePath);
    const QString backup = tablefiles::path(folder, QString::fromUtf8(cleared.backup));
    // Nothing is made while a name the clear writes is not the program's
    // own, nor while another program keeps an index of the table's rows.
    if (existing) {
        safefiles::requireReplaceable(tablePath, backup);
        RefuseClearingIndexedTable(tablePath);
    } else {
        RequireOwnName(tablePath);
    }
    NewFileInPlace empty = [&] {
        if (!*cleared.templateName)
            return safefiles::emptyTableStage(tablePath, fieldsOf(u"FINZB.dbf"), 0x65);
        const auto templ = tablefiles::find(folder, QString::fromUtf8(cleared.templateName));
        if (!templ)
            throw DbfError(QStringLiteral("Файл %1 не знайдено!").arg(QString::fromUtf8(cleared.templateName)));
        return safefiles::copyToStage(*templ, tablePath);
    }();
    if (existing) {
        safefiles::replaceKeepingBackup(lock, empty, backup);
        return;
    }
    safefiles::requireOwnTarget(tablePath);
    if (const int err = empty.putInPlace())
        throw DbfError(QStringLiteral("Файл %1: не вдалося записати (%2)").arg(tablePath, safefiles::causeOf(err)));
}

}  // namespace

RebuildStep DocumentPackStep(const QString& folder, const QString& table)
{
    for (const DocumentStep& s : kDocumentSteps) {
        if (table.compare(QLatin1String(s.table), Qt::CaseInsensitive) == 0)
            return rebuildStepOf(s, folder);
    }
    throw std::invalid_argument("the document pack has no such table");
}

DatabaseService::DatabaseService(const QString& folder, const QDate& today, TableHolders* holders)
    : m_folder(QDir::cleanPath(folder.trimmed())), m_today(today), m_holders(holders)
{
}

QString DatabaseService::yearSuffix() const
{
    return QStringLiteral("%1").arg(m_today.year() % 100, 2, 10, QLatin1Char('0'));
}

QString DatabaseService::weekdayFolder() const
{
    return servicecopies::WeekdayFolder(m_today);
}

QString DatabaseService::ndiFolder() const
{
    return tablefiles::subfolder(m_folder, QStringLiteral("NDI"));
}

bool DatabaseService::packDocuments()
{
    bool allDone = true;
    {
        ReleasedTables released(m_holders);
        StepLines lines;
        for (const DocumentStep& s : kDocumentSteps) {
            lines.line(QString::fromUtf8(s.line));
            allDone = rebuilt(rebuildStepOf(s, m_folder)) && allDone;
        }
    }
    if (allDone)
        ShowMessage(QStringLiteral("Базу документів стиснуто успішно !"));
    return allDone;
}

bool DatabaseService::packReferences()
{
    const QString ndi = ndiFolder();
    bool anyRan = false;
    bool allDone = true;
    {
        ReleasedTables released(m_holders);
        StepLines lines;
        for (const ReferenceStep& s : kReferenceSteps) {
            const QString conditionFolder = s.conditionInNdi ? ndi : m_folder;
            if (!tablefiles::find(conditionFolder, QString::fromUtf8(s.condition)))
                continue;
            lines.line(QString::fromUtf8(anyRan && s.laterLine ? s.laterLine : s.line));
            anyRan = true;
            RebuildStep step;
            step.folder = s.tableInNdi ? ndi : m_folder;
            step.table = QString::fromUtf8(s.table);
            step.backup = QFileInfo(step.table).completeBaseName() + QStringLiteral(".Bak");
            if (s.fromTemplate) {
                step.templateName = QString::fromUtf8(s.condition);
                step.templateFolder = conditionFolder;
            }
            if (s.dropField) {
                step.dropField = QString::fromUtf8(s.dropField);
                step.dropValue = 3;  // the row state of a deleted dictionary row
            }
            allDone = rebuilt(step) && allDone;
        }
    }
    if (anyRan && allDone)
        ShowMessage(QStringLiteral("Базу довідників стиснуто успішно !"));
    return anyRan && allDone;
}

bool DatabaseService::packYearTables(const QString& vrosp)
{
    const QString yy = yearSuffix();
    const bool individual = vrosp.trimmed() == QStringLiteral("інд.");
    bool allDone = true;
    {
        ReleasedTables released(m_holders);
        StepLines lines;
        for (const YearStep& s : kYearSteps) {
            lines.line(QString::fromUtf8(s.line));
            if (s.individualOnly && !individual)
                continue;
            for (const QString& prefix : s.prefixes) {
                RebuildStep step;
                step.folder = m_folder;
                step.table = prefix + yy + QStringLiteral(".dbf");
                if (!tablefiles::find(m_folder, step.table))
                    continue;
                step.backup = prefix + yy + QStringLiteral(".Bak");
                step.templateName = QString::fromUtf8(s.templateName);
                allDone = rebuilt(step) && allDone;
            }
        }
    }
    if (allDone)
        ShowMessage(QStringLiteral("Базу кошторисів та помісячних планів стиснуто успішно !"));
    return allDone;
}

namespace {

// The folder of the service's copies, made when missing; false when it
// could not be (shown). A link in its place leads elsewhere and is refused.
bool archiveFolderReady(const QString& archive)
{
    try {
        safefiles::requireOwnFolder(archive);
        EnsureDirectory(archive, true);
    } catch (const DbfError& e) {
        ShowError(e.message());
        return false;
    } catch (const FolderError& e) {
        ShowError(e.message());
        return false;
    }
    return true;
}

}  // namespace

bool DatabaseService::archiveDocuments()
{
    const QString archive = tablefiles::subfolder(m_folder, servicecopies::ArchiveFolder());
    if (!archiveFolderReady(archive))
        return false;
    QStringList failures;
    for (const QString& name : servicecopies::ArchivedDocuments()) {
        const QString failure = archiveCopy(m_folder, name, archive);
        if (!failure.isEmpty())
            failures << failure;
    }
    if (!reportArchiveFailures(failures))
        return false;
    ShowMessage(QStringLiteral("Базу документів збережено в архів!\n"
                               "ARCHIVE\\URZB.dbf,\n"
                               "ARCHIVE\\FINZB.dbf,\n"
                               "ARCHIVE\\PM.dbf,\n"
                               "ARCHIVE\\VDD.dbf,\n"
                               "ARCHIVE\\VDDARH.dbf,\n"
                               "ARCHIVE\\ORDER.dbf"));
    return true;
}

bool DatabaseService::archiveYearTables()
{
    const QString archive = tablefiles::subfolder(m_folder, weekdayFolder());
    if (!archiveFolderReady(archive))
        return false;
    const QString yy = yearSuffix();
    QStringList failures;
    for (const QString& prefix : servicecopies::ArchivedYearPrefixes()) {
        const QString name = prefix + yy + QStringLiteral(".dbf");
        if (!tablefiles::find(m_folder, name))
            continue;
        const QString failure = archiveCopy(m_folder, name, archive);
        if (!failure.isEmpty())
            failures << failure;
    }
    if (!reportArchiveFailures(failures))
        return false;
    ShowMessage(QStringLiteral("Базу кошторисів та поміс.планів збережено в архів до каталогу %1 ")
                    .arg(QDir::toNativeSeparators(archive)));
    return true;
}

bool DatabaseService::clearDocuments(const QList<ClearChoice>& chosen)
{
    if (chosen.isEmpty())
        return false;
    if (!AskYesNo(QStringLiteral("Ви дійсно бажаєте очистити відмічені бази документів?")))
        return false;
    QString names;
    bool allDone = true;
    {
        ReleasedTables released(m_holders);
        for (const ClearedTable& t : kClearedTables) {
            if (!chosen.contains(t.choice))
                continue;
            try {
                clearTable(m_folder, t);
                names += QString::fromUtf8(t.table) + QStringLiteral(" \n");
            } catch (const DbfError& e) {
                ShowError(e.message());
                allDone = false;
            }
        }
    }
    if (!names.isEmpty())
        ShowMessage(QStringLiteral("Бази документів \n") + names + QStringLiteral("очищено від записів!"));
    return allDone;
}

}  // namespace service
