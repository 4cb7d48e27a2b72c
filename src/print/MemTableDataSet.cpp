#include "print/MemTableDataSet.h"

QStringList MemTableDataSet::fieldNames() const
{
    QStringList names;
    for (const MemField& field : m_table.fields())
        names << field.name;
    return names;
}
