#include "reference/MaintenanceEntries.h"

#include "core/data/Tdm.h"
#include "reference/ReferenceCopies.h"
#include "reference/ui/Dictionaries.h"
#include "reference/ui/TfrmDictionary.h"

#include <QApplication>

namespace {

void showMaintenance(const DictionaryDescription& description)
{
    TfrmDictionary window(description, DictionaryMode::Maintenance, QApplication::activeWindow());
    window.exec();
}

}  // namespace

void ShowKpkDictionary()
{
    showMaintenance(StateProgrammes());
}

void ShowKfkDictionary()
{
    showMaintenance(FunctionalCodes());
}

void ShowKekvDictionary()
{
    showMaintenance(EconomicCodes());
}

void ShowBankDictionary()
{
    if (ReloadReferenceCopy(dm().qrSelBNK, dm().dxMemR_ZPB, QStringLiteral("Bnk.dbf"), true))
        showMaintenance(Banks());
}

void ShowFundDictionary()
{
    if (ReloadReferenceCopy(dm().qrSelRSK, dm().dxMemR_SK, QStringLiteral("Rsk.dbf")))
        showMaintenance(FundCodes());
}

void ShowKvkMbDictionary()
{
    ReloadReferenceCopy(dm().qrSelKVK_MB, dm().dxMemKvkMB, QStringLiteral("Kvk_MB.dbf"));
    showMaintenance(LocalDepartments());
}

void ShowKpkMbDictionary()
{
    if (ReloadReferenceCopy(dm().qrSelKpkMb, dm().dxMemR_ZppMb, QStringLiteral("PklvidMB.dbf")))
        showMaintenance(LocalProgrammes());
}
