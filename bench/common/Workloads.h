#pragma once

#include <QString>

#include <cstdint>

class SqlQuery;

// The work that more than one benchmark times.
namespace bench {

// Sums of what a reader read, so that every value is used and two readers
// can be seen to have read the same numbers.
struct ValueSums {
    std::int64_t integers = 0;
    double reals = 0;
    std::int64_t text = 0;   // characters
    std::int64_t dates = 0;  // non-empty dates
};

// Every field of every record of the table, read into the values the
// program's memory tables hold (QString, qlonglong, double, QDate, bool).
ValueSums decodeEveryField(const QString& path);

// The payment register's load of payment orders, over a table named by %1:
// a month of one payer account and one fund, every column and the record
// number.
QString registerLoadStatement();

// Opens the query with the register's parameters (those it names: the month
// of March 2024, payerAccount(8), fund 1), takes its rows into a memory
// table as the register does, reads every value and returns a sum of them.
std::int64_t loadAndReadRows(SqlQuery& query);

}  // namespace bench
