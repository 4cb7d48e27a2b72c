#pragma once

#include "dbf/CodePage.h"
#include "dbf/DbfField.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>

class DbfFile;

// The benchmarks' tables, written without waiting for the disk, a thousand
// records at a time; above all the payment orders table, a PM.dbf in the
// program's layout (the cp866 mark).

// One record being filled; fields not set stay blank.
class FilledRecord {
public:
    FilledRecord(const DbfFields& fields, QByteArray& bytes, TextCodec codec)
        : m_fields(fields), m_bytes(bytes), m_codec(codec)
    {
    }
    void set(const char* field, const QVariant& value);
    void markDeleted() { m_bytes[0] = '*'; }

private:
    const DbfFields& m_fields;
    QByteArray& m_bytes;
    TextCodec m_codec;
};

// Fills the record numbered `row`.
using RecordFill = std::function<void(std::int64_t row, FilledRecord& record)>;

// Appends `rows` records to an open table, each filled by `fill` with its number.
void appendFilledRecords(DbfFile& table, std::int64_t rows, const RecordFill& fill);

// Writes `rows` payment orders to `path`, each filled by `fill` with its number.
void writePaymentOrders(const QString& path, std::int64_t rows, const RecordFill& fill);

// The payer accounts of the orders (kPayerAccounts of one bank, as IBANs).
inline constexpr int kPayerAccounts = 20;
QString payerAccount(int k);

// Writes `rows` orders filled by fillOrder as PM.dbf in `folder`, says how
// large it came out, and returns its path.
QString writeOrdersTable(const QString& folder, std::int64_t rows);

// A year of a spending unit's orders with every column the program writes
// filled: twenty payer accounts, both funds, a year of days, four economic
// codes with their sums, payees, banks and purposes that differ from row to
// row, Cyrillic names written as the DOS tables hold them.
void fillOrder(std::int64_t row, FilledRecord& record);
