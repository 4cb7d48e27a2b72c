#pragma once

class EstimateRowStore;
class MemTable;

// The row dialogs the estimates register opens on its buffer
// dm().dxMemZvdb_gg, mode 1 to add a row or 0 to change the buffer's current
// row (EditMode is set by the register before): the annual row "Річний
// кошторис" (TfrmKosht, rows with SK 10, 20, 21) and the monthly plan row
// "Помісячний план" (TfrmPlan, rows with SK 11, 12, 22 to 25). Each creates
// its window, shows it modally, frees it, and writes through
// store.acSaveDExecute (EstimateRowStore.h).
void OpenEstimateRowForm(EstimateRowStore& store, MemTable& rows, int mode);
void OpenPlanRowForm(EstimateRowStore& store, MemTable& rows, int mode);

// Whether the two dialogs are built: until they are, the register keeps its
// add and change commands disabled.
bool EstimateRowFormsBuilt();
