#include "Workloads.h"

#include "PaymentOrdersTable.h"

#include "core/MemTable.h"
#include "db/SqlQuery.h"
#include "dbf/DbfFile.h"

#include <algorithm>
#include <vector>

namespace bench {

ValueSums decodeEveryField(const QString& path)
{
    ValueSums sums;
    const DbfFile file = DbfFile::open(path);
    const int chunk = 128;  // records per read: a buffer that stays in the cache
    std::vector<char> buffer(std::size_t(chunk * file.recordLength()));
    for (std::int64_t first = 0; first < file.recordCount(); first += chunk) {
        const std::int64_t count = std::min<std::int64_t>(chunk, file.recordCount() - first);
        file.readRecords(first, count, buffer.data());
        for (std::int64_t k = 0; k < count; ++k) {
            const char* record = buffer.data() + k * file.recordLength();
            for (const DbfField& field : file.fields()) {
                const QVariant v = memRecordValue(field, record, file.codec());
                switch (v.typeId()) {
                case QMetaType::QString:
                    sums.text += v.toString().size();
                    break;
                case QMetaType::LongLong:
                    sums.integers += v.toLongLong();
                    break;
                case QMetaType::Double:
                    sums.reals += v.toDouble();
                    break;
                case QMetaType::QDate:
                    sums.dates += v.toDate().isValid() ? 1 : 0;
                    break;
                case QMetaType::Bool:
                    sums.integers += v.toBool();
                    break;
                default:
                    break;
                }
            }
        }
    }
    return sums;
}

QString registerLoadStatement()
{
    return QStringLiteral("SELECT *, rowid AS RECNO FROM %1\n"
                          "WHERE DA BETWEEN :stDA AND :finDA AND NLSA = :aAccount AND SK = :cbSK");
}

std::int64_t loadAndReadRows(SqlQuery& query)
{
    for (const QString& name : query.parameterNames()) {
        if (name == QLatin1String("stDA"))
            query.setParameter(name, QDate(2024, 3, 1));
        else if (name == QLatin1String("finDA"))
            query.setParameter(name, QDate(2024, 3, 31));
        else if (name == QLatin1String("aAccount"))
            query.setParameter(name, payerAccount(8));
        else if (name == QLatin1String("cbSK"))
            query.setParameter(name, 1);
    }
    query.close();
    query.open();
    MemTable buffer;
    buffer.copyFrom(query.rows());
    query.close();
    std::int64_t sum = buffer.rowCount();
    for (int r = 0; r < buffer.rowCount(); ++r) {
        for (int c = 0; c < buffer.fieldCount(); ++c) {
            const QVariant v = buffer.value(r, c);
            switch (v.typeId()) {
            case QMetaType::LongLong:
                sum += v.toLongLong();
                break;
            case QMetaType::Double:
                sum += std::int64_t(v.toDouble() * 100);
                break;
            case QMetaType::QString: {
                const QString text = v.toString();
                sum += text.size() + (text.isEmpty() ? 0 : text.front().unicode());
                break;
            }
            case QMetaType::QDate:
                sum += v.toDate().day();
                break;
            default:
                break;
            }
        }
    }
    return sum;
}

}  // namespace bench
