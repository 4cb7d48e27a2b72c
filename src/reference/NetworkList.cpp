#include "reference/NetworkList.h"

#include "core/Messages.h"
#include "datamodule/Tdm.h"
#include "db/MemTable.h"
#include "db/SqlQuery.h"

bool LoadNetwork(Tdm& d)
{
    SqlQuery query(d.ADOConnection2, QStringLiteral("SELECT rm, ips, kvk, kobl, kraj, ksel, kpol, Uor, Vor, srk, npo, "
                                                    "npop, kokpo\nFROM \"Fpo.dbf\""));
    query.setBlankAsNull({QStringLiteral("SRK")});  // a unit without a level shows none
    try {
        query.open();
    } catch (const DbfError&) {
        // The network lies in the database folder itself, not in NDI.
        ShowMessage(QStringLiteral("Файл Fpo.dbf не знайдено!"));
        return false;
    }
    d.dxMemR_FPO.copyFrom(query.rows());
    d.dxMemR_FPO.first();
    return true;
}
