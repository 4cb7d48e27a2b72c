#include "reference/Pickers.h"

#include "reference/ReferenceCopies.h"
#include "reference/ui/Dictionaries.h"
#include "reference/ui/TfrmDictionary.h"


namespace {

QString pick(const DictionaryDescription& description, const QString& defaultText)
{
    if (!PickDictionaryRow(description))
        return defaultText;
    return CurrentKeyText(description.rows(), description.keyField, description.nullKeyText);
}

}  // namespace

QString SelectKfk(const QString& defaultText)
{
    return pick(FunctionalCodes(), defaultText);
}

QString SelectKpk(const QString& defaultText)
{
    return pick(StateProgrammes(), defaultText);
}

QString SelectKpkMb(const QString& defaultText)
{
    return pick(LocalProgrammes(), defaultText);
}

QString SelectTpkvkmb(const QString& defaultText)
{
    return pick(TypicalProgrammes(), defaultText);
}

QString SelectKekv(const QString& defaultText)
{
    return pick(EconomicCodes(), defaultText);
}

QString SelectKvkMb(const QString& defaultText)
{
    return pick(LocalDepartments(), defaultText);
}

QString SelectFund(const QString& defaultText)
{
    return pick(FundCodes(), defaultText);
}

QString SelectBank(const QString& defaultText)
{
    return pick(Banks(), defaultText);
}

QString SelectKfb(const QString& defaultText)
{
    return pick(FinancingCodes(), defaultText);
}

QString SelectKkd(const QString& defaultText)
{
    return pick(RevenueCodes(), defaultText);
}

QString SelectUor(const QString& defaultText)
{
    return pick(RegionalDepartments(), defaultText);
}

QString SelectVor(const QString& defaultText)
{
    return pick(DistrictDepartments(), defaultText);
}

QString SelectBudgetMf(const QString& defaultText, const QString& regionCode)
{
    LoadBudgetsOfRegion(BudgetMfRegion(regionCode));
    return pick(FinanceMinistryBudgets(), defaultText);
}
