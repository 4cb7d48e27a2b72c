#include "reference/MaintenanceEntries.h"

#include "core/data/Tdm.h"
#include "reference/ReferenceCopies.h"
#include "reference/ui/Dictionaries.h"
#include "reference/ui/TfrmDictionary.h"


void ShowKpkDictionary()
{
    ShowDictionaryMaintenance(StateProgrammes());
}

void ShowKfkDictionary()
{
    ShowDictionaryMaintenance(FunctionalCodes());
}

void ShowKekvDictionary()
{
    ShowDictionaryMaintenance(EconomicCodes());
}

void ShowBankDictionary()
{
    if (ReloadReferenceCopy(dm().qrSelBNK, dm().dxMemR_ZPB, QStringLiteral("Bnk.dbf"), true))
        ShowDictionaryMaintenance(Banks());
}

void ShowFundDictionary()
{
    if (ReloadReferenceCopy(dm().qrSelRSK, dm().dxMemR_SK, QStringLiteral("Rsk.dbf")))
        ShowDictionaryMaintenance(FundCodes());
}

void ShowKvkMbDictionary()
{
    ReloadReferenceCopy(dm().qrSelKVK_MB, dm().dxMemKvkMB, QStringLiteral("Kvk_MB.dbf"));
    ShowDictionaryMaintenance(LocalDepartments());
}

void ShowKpkMbDictionary()
{
    if (ReloadReferenceCopy(dm().qrSelKpkMb, dm().dxMemR_ZppMb, QStringLiteral("PklvidMB.dbf")))
        ShowDictionaryMaintenance(LocalProgrammes());
}
