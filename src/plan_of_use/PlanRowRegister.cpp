#include "plan_of_use/PlanRowRegister.h"

#include "db/MemTable.h"

bool StorePlanRow(MemTable& buffer, int mode, PlanRowRegister& reg, const std::function<void(MemTable&)>& fill)
{
    QVariantMap oldKey;
    MemRow before;
    if (mode == 1) {
        buffer.append();
    } else {
        const int row = buffer.currentRow();
        if (row < 0)
            return false;
        before = buffer.row(row);
        for (const QString& column : reg.keyColumns())
            oldKey.insert(column, buffer.fieldValue(column));
        buffer.edit();
    }
    fill(buffer);
    buffer.post();
    if (reg.acSaveDExecute(mode, oldKey))
        return true;
    if (mode == 1) {
        buffer.deleteCurrent();
    } else {
        const int row = buffer.currentRow();
        for (int f = 0; f < before.size(); ++f)
            buffer.setValue(row, f, before[f]);
    }
    return false;
}
