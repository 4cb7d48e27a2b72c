#include "support/ExchangeSupport.h"

#include "dbf/DbfFile.h"
#include "dbf/DbfTable.h"

namespace testsupport {

bool SaveChooser::chooseSaveFile(QString& folder, QString& fileName)
{
    ++asked;
    proposed = fileName;
    if (cancel)
        return false;
    folder = m_folder;
    if (!m_fileName.isEmpty())
        fileName = m_fileName;
    return true;
}

QByteArray WithoutUpdateDate(QByteArray bytes)
{
    for (int i = 1; i <= 3 && i < bytes.size(); ++i)
        bytes[i] = 0;
    return bytes;
}

QStringList DbfColumn(const QString& path, const QString& field)
{
    DbfTable table;
    table.open(path, DbfFile::Access::ReadOnly);
    QStringList out;
    for (bool ok = table.first(); ok; ok = table.next())
        out << table.value(field).toString().trimmed();
    return out;
}

}  // namespace testsupport
