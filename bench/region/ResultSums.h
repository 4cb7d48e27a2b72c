#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <vector>

struct sqlite3_stmt;
class MemTable;

// What a statement gave or a table holds, in a form in which the program's
// result and its peer's can be compared without either being kept: the
// rows, and for each column the sum of its values. A number adds its value
// to four decimals, exactly; a text its length in UTF-8, a date its ten
// characters, a null nothing. Rows in another order give the same sums.
namespace bench {

class ResultSums {
public:
    // Adds the row a statement stands on (read by the types it holds, so
    // that nothing of it is converted).
    void addRow(sqlite3_stmt* statement);
    // Every visible row of a memory table.
    static ResultSums of(const MemTable& table);

    std::int64_t rows() const { return m_rows; }
    // The same number of rows, and every column the two name alike (letter
    // case aside) with the same sum.
    bool agreesWith(const ResultSums& other) const;
    // "1,204 rows; KPOL 6020410000, SUTVG 1234.5": the rows and the sums of
    // `columns` (all of them when empty).
    QString text(const QStringList& columns = {}) const;
    // The columns whose sums differ from the other's, or all that both name
    // when the rows differ.
    QStringList differingColumns(const ResultSums& other) const;

private:
    void addValue(int column, const QVariant& value);
    int columnOf(const QString& name) const;

    std::int64_t m_rows = 0;
    QStringList m_names;
    std::vector<__int128> m_sums;  // in units of 1/10,000
};

}  // namespace bench
