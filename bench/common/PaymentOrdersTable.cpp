#include "PaymentOrdersTable.h"

#include "dbf/DbfFile.h"
#include "dbf/DbfRecord.h"
#include "layouts/TableLayouts.h"

#include <QDate>

#include <vector>

void FilledRecord::set(const char* field, const QVariant& value)
{
    const int index = findField(m_fields, QString::fromLatin1(field));
    dbfvalue::writeValue(m_fields[std::size_t(index)], m_bytes.data(), value, m_codec);
}

void appendFilledRecords(DbfFile& table, std::int64_t rows, const RecordFill& fill)
{
    const int per = 1000;
    std::vector<char> batch;
    for (std::int64_t first = 0; first < rows; first += per) {
        batch.clear();
        for (std::int64_t row = first; row < first + per && row < rows; ++row) {
            QByteArray bytes = dbfvalue::blankRecord(table.fields(), table.recordLength());
            FilledRecord record(table.fields(), bytes, table.codec());
            fill(row, record);
            batch.insert(batch.end(), bytes.constData(), bytes.constData() + bytes.size());
        }
        table.appendRecords(batch.data(), std::int64_t(batch.size()) / table.recordLength());
    }
}

void writePaymentOrders(const QString& path, std::int64_t rows, const RecordFill& fill)
{
    DbfFile table = DbfFile::create(path, layouts::findLayout(u"PM.dbf")->fields, 0x65);
    table.setDurable(false);
    appendFilledRecords(table, rows, fill);
}

void fillTypicalOrder(std::int64_t row, FilledRecord& record)
{
    record.set("ND", QString::number(row % 5000).rightJustified(10));
    record.set("DA", QDate(2024, 1, 1).addDays(row % 366));
    record.set("MFOP", 614053);
    record.set("NLSA", QStringLiteral("UA21322313000002600723356600%1").arg(row % 10));
    record.set("NAZB", QStringLiteral("Управління освіти міської ради"));
    record.set("POLUT", QStringLiteral("ТОВ Постачальник %1").arg(row));
    record.set("S", double(row % 100000) + 0.25);
    record.set("NAZ", QStringLiteral("Оплата за послуги згідно договору №%1, ПДВ 20%").arg(row));
    record.set("KEKV", 2240);
}
