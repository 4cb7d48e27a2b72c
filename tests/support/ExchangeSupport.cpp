#include "support/ExchangeSupport.h"

#include "dbf/DbfFile.h"
#include "dbf/DbfTable.h"

#include <QFile>

#include <stdexcept>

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

void PutFieldBytes(const QString& path, int record, const QString& field, const QByteArray& bytes)
{
    std::int64_t at = 0;
    QByteArray text;
    {
        const DbfFile file = DbfFile::open(path);
        const DbfField& f = file.fields().at(std::size_t(file.fieldIndex(field)));
        text = f.isNumeric() ? bytes.rightJustified(f.length, ' ', true) : bytes.leftJustified(f.length, ' ', true);
        at = file.header().headerLength + std::int64_t(record) * file.recordLength() + f.offset;
    }
    QFile out(path);
    if (!out.open(QIODevice::ReadWrite) || !out.seek(at) || out.write(text) != text.size())
        throw std::runtime_error("PutFieldBytes: the file cannot be written");
}

}  // namespace testsupport
