#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class DbfFile;

// Tables for the service tests: rows whose every field is derived from the
// row's number, so that any row can be told from the others and checked.
namespace servicetest {

// A record of the file's layout for row `i`, live.
QByteArray rowRecord(const DbfFile& file, std::int64_t i);

// Creates (replacing) `path` with the layout of `layoutName` and `rows`
// rows; the rows for which `deleted` holds carry the deletion mark.
void writeTable(const QString& path, const QString& layoutName, std::int64_t rows,
                const std::function<bool(std::int64_t)>& deleted = {});

// The records of a table (deletion flag included), in file order.
QByteArray recordsOf(const QString& path);
// The live records of a table, in file order.
QByteArray liveRecordsOf(const QString& path);
std::int64_t recordCount(const QString& path);

}  // namespace servicetest
