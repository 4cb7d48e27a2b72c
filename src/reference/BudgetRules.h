#pragma once

#include "reference/GridDictionaryRules.h"

// The budgets (Budget.dbf in NDI, the data module's copy dxMemR_ZPBudg whose
// current row is the chosen budget, the window TfrmBudg): a budget code with
// its departmental code, the institution's network code, names and the
// classification kind, edited in the grid. The key is the code, the
// departmental and the network code together. After every write the second
// copy tbBudgets, which the name look-ups read, is loaded again.

// The whole-row check of the copy's current row, as a new row is stored:
// the first failure's message, or an empty text.
QString CheckBudgetRecord(const MemTable& budgets);
// The check of a value typed into a cell of a stored row: the message, or
// an empty text.
QString CheckBudgetField(const MemTable& budgets, const QString& field, const QVariant& value);

const GridDictionaryDefinition& BudgetsGrid();

// The kinds a budget's classification may be.
const QStringList& BudgetKinds();
