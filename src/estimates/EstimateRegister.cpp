#include "estimates/EstimateRegister.h"

#include "budget/EstimateSettings.h"
#include "core/tables/DataAccess.h"
#include "core/messages/FailureText.h"
#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "core/messages/Progress.h"
#include "core/values/TextRoutines.h"
#include "db/SqlQuery.h"
#include "dbf/TableFiles.h"
#include "reference/RowCodes.h"


namespace {

const QString kNoParameters = QStringLiteral("Потрібно задати параметри відбору!");

// A failed write: its reason under the table's name.
QString writeFailure(const QString& what, const QString& fileName, const QString& reason)
{
    return what + QStringLiteral(" (") + fileName + QStringLiteral("):\n") + reason;
}

}  // namespace

EstimateRegister::EstimateRegister(const EstimateRegisterSources& sources, const QString& folder)
    : m_sources(sources), m_folder(folder), m_today(QDate::currentDate())
{
}

std::optional<EstimateYearScope> EstimateRegister::yearScope() const
{
    if (!m_kind)
        return std::nullopt;
    return EstimateYearScope{m_sources.database, *m_kind, today()};
}

QString EstimateRegister::yearTableName() const
{
    return m_kind ? YearTableName(YearTableFamily::Estimate, *m_kind, today()) : QString();
}

QString EstimateRegister::otherReceiptsTableName() const
{
    return YearTableName(YearTableFamily::OtherReceipts, ScheduleKind::Allocations, today());
}

// ---- The kind -------------------------------------------------------------------

void EstimateRegister::setKindText(const QString& comboText)
{
    m_kind = ScheduleKindOfText(comboText);
    if (m_kind) {
        CreateMissingYearTable(m_folder, yearTableName());
        if (*m_kind == ScheduleKind::Allocations && IsIndividualEstimate(Program().Vrosp))
            CreateMissingYearTable(m_folder, otherReceiptsTableName());
        // The lending lists are reported by the loader itself.
        if (const auto lending = LendingCodeList(*m_kind))
            LoadQueryToMemNoParams(m_sources.codeLists.of(*lending), m_sources.economicCodes);
    }
    emptyBuffers();
}

EstimateRegister::TabCaptions EstimateRegister::tabCaptions() const
{
    if (!m_kind)
        return {QStringLiteral("Розпис видатків, надання і повернення кредитів бюджетів"),
                QStringLiteral("Річний кошторис та помісячний план асигнувань")};
    switch (*m_kind) {
    case ScheduleKind::Allocations:
        break;
    case ScheduleKind::LoansGiven:
        return {QStringLiteral("Розпис надання кредитів(перегляд)"),
                QStringLiteral("Річний кошторис та помісячний план надання кредитів")};
    case ScheduleKind::LoansRepaid:
        return {QStringLiteral("Розпис повернення кредитів(перегляд)"),
                QStringLiteral("Річний кошторис та помісячний план повернення кредитів")};
    }
    return {QStringLiteral("Розпис асигнувань(перегляд)"),
            QStringLiteral("Річний кошторис та помісячний план асигнувань")};
}

// Both buffers without rows. The rows buffer keeps the columns of the year
// table and the record, so that a dialog can add a row before any load.
void EstimateRegister::emptyBuffers()
{
    dxMemRvdb_gg.setFields({});
    MemTable& rows = dxMemZvdb_gg;
    rows.setFields({});
    if (!m_kind)
        return;
    try {
        SqlQuery layout(m_sources.database, EstimateBufferSelect(yearTableName()) + QStringLiteral("LIMIT 0"));
        layout.open();
        rows.setFields(layout.rows().fields());
    } catch (const DbfError&) {
        // No year table: the load reports it.
    }
}

// ---- Commands -----------------------------------------------------------------------

bool EstimateRegister::load()
{
    if (!m_kind) {
        ShowMessage(kNoParameters);
        return false;
    }
    close();
    // One day names both tables: a load as the year turns shows the schedule
    // and the estimate of one year, never last year's schedule beside this
    // year's rows.
    const QDate day = today();
    const QString schedule = YearTableName(YearTableFamily::Schedule, *m_kind, day);
    // The year table being read, which a failure for lack of memory names.
    QString reading = schedule;
    try {
        const bool hasSchedule = tablefiles::find(m_folder, schedule).has_value();
        if (hasSchedule) {
            ProgressShow(QStringLiteral("Завантажується річний розпис та поміс. план ..."));
            SqlQuery query(m_sources.database, QStringLiteral("SELECT * from\n") + schedule);
            LoadQueryToMemNoParams(query, dxMemRvdb_gg);
        }
        const QString line = QStringLiteral("Завантажується річний кошторис та поміс. план ...");
        if (hasSchedule)
            ProgressAdd(line);
        else
            ProgressShow(line);
        reading = YearTableName(YearTableFamily::Estimate, *m_kind, day);
        SqlQuery query(m_sources.database, EstimateBufferSelect(reading));
        const bool loaded = LoadQueryToMemNoParams(query, dxMemZvdb_gg);
        ProgressHide();
        return loaded;
    } catch (const std::exception& e) {
        ShowFailure(e, ActionFailure{LoadFailureText(), MessageKind::Information, {}, {reading}});
        return false;
    }
}

bool EstimateRegister::scheduleDetailHidden()
{
    return Program().cxRiv == QLatin1String("1");
}

void EstimateRegister::loadCodes(EconomicCodeList list)
{
    m_sources.codeLists.load(list, m_sources.economicCodes);
}

EstimateRegister::RowOpening EstimateRegister::prepareAnnualRow()
{
    if (!m_kind) {
        ShowMessage(kNoParameters);
        return {};
    }
    // The list is reported by the loader itself here, as on the kind's choice.
    if (*m_kind == ScheduleKind::Allocations)
        LoadQueryToMemNoParams(m_sources.codeLists.of(EconomicCodeList::Annual), m_sources.economicCodes);
    return {RowForm::Estimate, EditMode::Add};
}

EstimateRegister::RowOpening EstimateRegister::prepareMonthlyRow()
{
    if (!m_kind) {
        ShowMessage(kNoParameters);
        return {};
    }
    if (*m_kind == ScheduleKind::Allocations)
        loadCodes(EconomicCodeList::PlanGroups);
    return {RowForm::Plan, EditMode::Add};
}

EstimateRegister::RowOpening EstimateRegister::prepareChange()
{
    const MemTable& rows = dxMemZvdb_gg;
    if (!m_kind || rows.currentRow() < 0)
        return {};
    const int sk = EstimateRowKeyOf(rows, rows.currentRow()).sk;
    if (const auto list = StoredRowCodeList(sk))
        loadCodes(*list);
    switch (RowFormOfCode(sk)) {
    case RowCodeForm::Annual:
        return {RowForm::Estimate, EditMode::Change};
    case RowCodeForm::Monthly:
        return {RowForm::Plan, EditMode::Change};
    case RowCodeForm::None:
        break;
    }
    return {RowForm::None, EditMode::Change};
}

void EstimateRegister::deleteCurrent()
{
    MemTable& rows = dxMemZvdb_gg;
    const int row = rows.currentRow();
    const int kvk = rows.fieldIndex(u"KVK");
    if (!m_kind || row < 0 || kvk < 0 || NullDefault(rows.value(row, kvk), 0).toInt() == 0)
        return;
    if (!AskYesNo(QStringLiteral("Ви бажаєте вилучити запис\n з бази кошторису та плану асигнувань ?")))
        return;
    const QString fileName = yearTableName();
    try {
        DeleteEstimateRow(m_sources.database, fileName, rows, row);
    } catch (const RowNotFound& e) {
        ShowError(e.message());
    } catch (const DbfError& e) {
        ShowError(writeFailure(QStringLiteral("Запис не вилучено з бази кошторисів"), fileName, e.message()));
    }
}

void EstimateRegister::close()
{
    dxMemRvdb_gg.setFields({});
    dxMemZvdb_gg.setFields({});
}

void EstimateRegister::restoreCodeList()
{
    loadCodes(EconomicCodeList::All);
}

bool EstimateRegister::showsIndividualPrints()
{
    return IsIndividualEstimate(Program().Vrosp);
}

// ---- The save of the row dialogs --------------------------------------------------

bool EstimateRegister::saveRow(MemTable& rows, EditMode editMode, const EstimateRowKey& oldKey)
{
    if (editMode != EditMode::Change && editMode != EditMode::Add)
        return true;
    const int row = rows.currentRow();
    if (row < 0)
        return true;
    if (!m_kind) {
        ShowMessage(kNoParameters);
        return false;
    }
    const QString fileName = yearTableName();
    try {
        if (editMode == EditMode::Add) {
            InsertEstimateRow(m_sources.database, fileName, rows, row);
            ShowMessage(QStringLiteral("Запис внесено в базу кошторисів !"));
        } else {
            UpdateEstimateRow(m_sources.database, fileName, rows, row, oldKey);
        }
        return true;
    } catch (const RowNotFound& e) {
        ShowError(e.message());
    } catch (const DbfError& e) {
        ShowError(writeFailure(QStringLiteral("Запис не збережено в базі кошторисів"), fileName, e.message()));
    }
    return false;
}
