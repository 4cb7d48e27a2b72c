#pragma once

#include <QString>

class Tdm;

// The chosen budget lives in three places that these routines keep
// together: the current row of the budgets copy dxMemR_ZPBudg of the data
// module they are handed, the main window's budget field (text and hint) and
// the settings value BUDG; BudgetKind, VidB and BudgetKpol follow from it.

// What the budget field shows.
struct BudgetField {
    QString text;
    QString hint;
};

// "Code-Kvk-Name" of the current budgets row (Kvk as a decimal integer).
QString ChosenBudgetText(const Tdm& data);
// "Code-Kvk-Vidb-Name": the form the settings file keeps.
QString ChosenBudgetSettingsText(const Tdm& data);

// After a change of the database folder: the row that BUDG names becomes
// current, BudgetKpol its network code; "Заповніть довідник бюджетів" when
// there are no budgets.
BudgetField ShowChosenBudget(Tdm& data);

// Leaving the budget field: BUDG, VidB and BudgetKind from the current row,
// the state programmes for the state budget, the local-budget queries
// reopened. Returns the field's new hint.
QString BudgetFieldLeft(Tdm& data);

// A row confirmed in the budget picker: BUDG and the field follow it.
BudgetField BudgetPicked(const Tdm& data);

// Before the budgets dictionary opens: the row the field's text names
// becomes current.
void PositionOnBudgetField(Tdm& data, const QString& fieldText);
// After it closed: the field, VidB and BudgetKind follow its current row.
BudgetField BudgetsDictionaryClosed(const Tdm& data);

// The first status panel: BUDG after its second "-" (Vidb-Name as the
// settings file keeps it, the name once a budget was chosen in this run).
QString BudgetStatusText();

// Closing the main window: BUDG (when there are budgets) and SumK to the
// settings file; the budgets query and the typical programmes query close.
void SaveBudgetOnClose(Tdm& data);
