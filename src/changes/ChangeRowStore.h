#pragma once

#include "changes/ChangeTables.h"
#include "core/registers/EditMode.h"

#include <QDate>
#include <QString>

#include <optional>

class MemTable;

// What the change row dialogs (the annual "Зміни кошторису" and the monthly
// "Зміни плану асигнувань") use of the register that opened them: its
// family, the kind chosen in its combo, the year table their queries name,
// and the one routine that writes a change row. A test plugs in a store
// whose writes fail.
class ChangeRowStore {
public:
    virtual ~ChangeRowStore() = default;

    virtual ChangeFamily family() const = 0;
    // The kind in the register's combo "Вид розпису"; nothing when its text
    // names no kind.
    virtual std::optional<ScheduleKind> scheduleKind() const = 0;
    // The change table of the family, that kind and this year
    // ("Zmink_25.dbf"); empty while no kind is chosen.
    virtual QString yearTableName() const = 0;
    // The folder of the year tables, where the dialogs refresh the copies of
    // the code tables their other receipts name.
    virtual QString databaseFolder() const = 0;
    // The day the register took its year from: every year table a dialog
    // opened from it names is of that year, even after midnight of New
    // Year's Eve has passed.
    virtual QDate today() const = 0;

    // The save of the row dialogs (the action acSaveD): writes the current row of `rows` (dxMemZminv_gg) into
    // the year table. Before the call the dialog has written every field of
    // the row and posted it: on a row it appended for `editMode` 1 or 11, on
    // the row it changed for 0 or 12, passing as `oldKey` the key the row had
    // before it was edited.
    //   - 1, 11: inserts the 39 columns, stores the new record in the row and
    //     shows "Запис внесено в базу змін кошторисів !";
    //   - 0, 12: updates the stored row of the row's record and `oldKey`;
    //     BUDGET and KVK of the stored row stay; no message;
    //   - any other mode writes nothing and gives true.
    // A failed write (the table missing or read-only, the row changed or
    // deleted since the load) is shown and gives false; the dialog then puts
    // the buffer back to what the table holds.
    virtual bool saveRow(MemTable& rows, EditMode editMode, const ChangeRowKey& oldKey) = 0;
};
