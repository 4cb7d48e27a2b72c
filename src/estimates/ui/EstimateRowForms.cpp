#include "estimates/ui/EstimateRowForms.h"

// The row dialogs come with their own windows, which replace these entries;
// until then the register's add and change commands are disabled and never
// reach them.

bool EstimateRowFormsBuilt()
{
    return false;
}

void OpenEstimateRowForm(EstimateRowStore&, MemTable&, int) {}

void OpenPlanRowForm(EstimateRowStore&, MemTable&, int) {}
