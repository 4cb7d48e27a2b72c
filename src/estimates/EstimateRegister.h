#pragma once

#include "budget/EconomicCodeQueries.h"
#include "budget/EstimateYearScope.h"
#include "core/registers/EditMode.h"
#include "db/MemTable.h"
#include "estimates/EstimateRowStore.h"

#include <QDate>
#include <QString>

#include <optional>

class SqlConnection;

// What the estimates register reads and fills of the data module, handed in
// by the window (EstimateDataModuleSources in TfrmR_Kosht.h builds it from
// dm()), so that the logic runs over whatever tables a test gives it.
struct EstimateRegisterSources {
    SqlConnection& database;  // ADOConnection2: the year tables
    MemTable& economicCodes;  // dxMemR_ZPK: the codes the dialogs offer and check
    EconomicCodeQueries codeLists;
};

// The logic of the estimates register TfrmR_Kosht ("Розпис, кошторис та план
// асигнувань видатків, надання і повернення кредитів"): the annual schedule
// and the estimate and plan rows of one kind of schedule and of this year,
// loaded into the register's own buffers dxMemRvdb_gg and dxMemZvdb_gg; the
// economic codes the row dialogs offer, put into dxMemR_ZPK before each
// dialog; the deletion of rows and the save routine of the row dialogs. The
// window feeds in its combo's text and runs the commands; everything here
// works without a screen.
//
// Every name is built from the kind and the day the register was opened on
// (a fixed date can be given for tests): a window still open after New
// Year's midnight loads, checks and prints the year it showed.
class EstimateRegister : public EstimateRowStore {
public:
    EstimateRegister(const EstimateRegisterSources& sources, const QString& folder);

    // The annual schedule (tab 1, view only) and the estimate and plan rows
    // (tab 2), which the grids, the row dialogs, the checks, the exchange
    // files and the workbook work on.
    MemTable dxMemRvdb_gg;
    MemTable dxMemZvdb_gg;

    void setToday(const QDate& date) { m_today = date; }
    QDate today() const { return m_today; }

    // ---- The kind -----------------------------------------------------------
    // The combo's value changed: the captions of the kind, the year tables
    // it lacks created (the estimate table, and for kind 1 of an individual
    // estimate the other receipts table), for kinds 2 and 3 their lending
    // codes, and both buffers emptied until the next load.
    void setKindText(const QString& comboText);

    struct TabCaptions {
        QString schedule;  // tab 1
        QString estimate;  // tab 2
    };
    // The captions of the chosen kind, or those shown before any choice.
    TabCaptions tabCaptions() const;

    // ---- Commands -------------------------------------------------------------
    // "Завантажити": the schedule (when it lies in the folder) and the year
    // table into the buffers, with their progress lines. False without a
    // kind ("Потрібно задати параметри відбору!"); a missing or unreadable
    // table is reported and its buffer stays empty.
    bool load();
    // The network level "1": tab 1 leaves out the network and receipts columns.
    static bool scheduleDetailHidden();

    enum class RowForm { None, Estimate, Plan };
    // The dialog a command opens and the EditMode it opens in (1 adds a row,
    // 0 changes the current one); none when nothing opens.
    struct RowOpening {
        RowForm form = RowForm::None;
        EditMode editMode = EditMode::Change;
        explicit operator bool() const { return form != RowForm::None; }
    };

    // Before the annual row dialog adds a row: mode 1 and, for kind 1, the
    // codes allowed in an estimate. None without a kind.
    RowOpening prepareAnnualRow();
    // Before the monthly plan dialog adds a row: mode 1 and, for kind 1,
    // the plan groups. None without a kind.
    RowOpening prepareMonthlyRow();

    // Before the current row is changed: mode 0, the dialog its row code
    // asks for (10, 20, 21 the annual one; 11, 12, 22 to 25 the monthly
    // one; any other none) and, for kind 1's codes, its list of codes.
    RowOpening prepareChange();

    // "Вилучити": the current row, unless it is marked deleted (KVK 0), after
    // the user's consent; KVK 0 and the deletion mark in one write, then KVK
    // 0 in the buffer row. A failure is shown and the row keeps its KVK.
    void deleteCurrent();

    // "Вихід": both buffers emptied.
    void close();
    // The window closes, by any way: the full list of economic codes back in
    // dxMemR_ZPK.
    void restoreCodeList();

    // Whether the print menu shows the individual prints (Vrosp "інд."),
    // decided each time the menu opens.
    static bool showsIndividualPrints();

    // The year tables the checks and the exchange files work on: the chosen
    // kind's, of today, on the database folder's connection. Nothing without
    // a kind.
    std::optional<EstimateYearScope> yearScope() const;

    // ---- EstimateRowStore -----------------------------------------------------
    std::optional<ScheduleKind> scheduleKind() const override { return m_kind; }
    QString yearTableName() const override;
    QString otherReceiptsTableName() const override;
    bool saveRow(MemTable& rows, EditMode editMode, const EstimateRowKey& oldKey) override;

private:
    // Replaces the rows of dxMemR_ZPK; when the economic codes cannot be read
    // the list stays and "Файл Klstt.dbf не знайдено!" is shown.
    void loadCodes(EconomicCodeList list);
    void emptyBuffers();

    EstimateRegisterSources m_sources;
    QString m_folder;
    QDate m_today;
    std::optional<ScheduleKind> m_kind;
};
