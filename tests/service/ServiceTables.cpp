/*
 * Builds tables with predictable contents for tests and reads them back as raw record bytes.
 * writeTable fills a new file with the bytes of rowRecord, so a test can call rowRecord again with
 * the same row number and compare. The readers open the file anew by path and so depend on what
 * was written, not on a writer's object.
 */
#include "ServiceTables.h"

#include "dbf/DbfFile.h"
#include "dbf/DbfRecord.h"
#include "layouts/TableLayouts.h"

#include <QDate>

namespace servicetest {

QByteArray rowRecord(const DbfFile& file, std::int64_t i)
{
    QByteArray record = dbfvalue::blankRecord(file.fields(), file.recordLength());
    for (const DbfField& f : file.fields()) {
        switch (f.type) {
        case DbfType::Character:
            dbfvalue::writeText(f, record.data(), QStringLiteral("%1 %2 ряд").arg(f.name).arg(i).left(f.length),
                                file.codec());
            break;
        case DbfType::Numeric:
        case DbfType::Float: {
            // One position of the whole part stays spare: length 10 with 2 decimals gives 10 - 3 -
            // 1 = 6 digits, so values stay below 1000000.
            std::int64_t limit = 1;
            for (int k = 0; k < f.length - (f.decimals ? f.decimals + 1 : 0) - 1; ++k)
                limit *= 10;
            dbfvalue::writeNumber(f, record.data(), (i * 7 + f.offset) % limit, 0);
            break;
        }
        case DbfType::Date:
            // Dates repeat after 700 rows.
            dbfvalue::writeDate(f, record.data(), QDate(2024, 1, 1).addDays(i % 700));
            break;
        default:
            break;
        }
    }
    return record;
}

void writeTable(const QString& path, const QString& layoutName, std::int64_t rows,
                const std::function<bool(std::int64_t)>& deleted)
{
    const layouts::TableLayout* layout = layouts::findLayout(layoutName);
    DbfFile file = DbfFile::create(path, layout->fields, layout->codePageMark);
    file.setDurable(false);
    const std::int64_t batch = 5000;
    QByteArray records;
    for (std::int64_t first = 0; first < rows; first += batch) {
        records.clear();
        // The last batch may be short: 16000 rows go out as three batches of 5000 and one of 1000.
        const std::int64_t n = std::min(batch, rows - first);
        for (std::int64_t i = first; i < first + n; ++i) {
            QByteArray r = rowRecord(file, i);
            // An empty function tests false, so without one the rows stay live.
            if (deleted && deleted(i))
                r[0] = '*';
            records += r;
        }
        file.appendRecords(records.constData(), n);
    }
}

QByteArray recordsOf(const QString& path)
{
    const DbfFile file = DbfFile::open(path);
    QByteArray all(qsizetype(file.recordCount() * file.recordLength()), '\0');
    file.readRecords(0, file.recordCount(), all.data());
    return all;
}

QByteArray liveRecordsOf(const QString& path)
{
    const DbfFile file = DbfFile::open(path);
    const QByteArray all = recordsOf(path);
    QByteArray live;
    // The flag is the first byte of a record, hence steps of a whole record.
    for (qsizetype at = 0; at < all.size(); at += file.recordLength()) {
        if (all[at] != '*')
            live += all.mid(at, file.recordLength());
    }
    return live;
}

std::int64_t recordCount(const QString& path)
{
    return DbfFile::open(path).recordCount();
}

}  // namespace servicetest
