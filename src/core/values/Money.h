#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

#include <compare>
#include <cstdint>
#include <optional>

// A sum of money in integer kopecks. Every sum the program adds or compares
// is a Money; in a QVariant (a memory table, a statement's value) it is what
// toVariant() makes, which holds every kopeck of the widest column.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromKopecks(std::int64_t kopecks) { return Money(kopecks); }
    // Rounded half away from zero on the shortest decimal form of the double.
    static Money fromDouble(double hryvnias);
    // "1234.56", "1 234,56", "-5"; nothing for text that is not a sum.
    static std::optional<Money> parse(const QString& text);
    // A sum as a memory table or a statement holds it (toVariant(), a double,
    // a whole number or text), rounded to kopecks; 0 for a null or for what
    // is no number.
    static Money fromVariant(const QVariant& value);

    constexpr std::int64_t kopecks() const { return m_kopecks; }
    double toDouble() const { return double(m_kopecks) / 100.0; }
    // The sum as it goes into a memory table or a statement and from there
    // into a record, to the kopeck (exactnumber::variant).
    QVariant toVariant() const;
    constexpr bool isZero() const { return m_kopecks == 0; }
    // Whether the sum is not a whole number of hryvnias: the prints show
    // kopecks only then.
    constexpr bool hasKopecks() const { return m_kopecks % 100 != 0; }

    // "1234.56" with the given decimal separator; no grouping.
    QString toString(QChar separator = QLatin1Char('.')) const;
    // "1 234,56": groups of three and a decimal comma, as the prints show sums.
    QString toGroupedString(QChar groupSeparator = QLatin1Char(' '), QChar separator = QLatin1Char(',')) const;

    constexpr Money operator+(Money o) const { return Money(m_kopecks + o.m_kopecks); }
    constexpr Money operator-(Money o) const { return Money(m_kopecks - o.m_kopecks); }
    constexpr Money operator-() const { return Money(-m_kopecks); }
    constexpr Money& operator+=(Money o)
    {
        m_kopecks += o.m_kopecks;
        return *this;
    }
    constexpr Money& operator-=(Money o)
    {
        m_kopecks -= o.m_kopecks;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(std::int64_t kopecks) : m_kopecks(kopecks) {}
    std::int64_t m_kopecks = 0;
};

class MemTable;

// The sum of a money column over the table's visible rows: each value
// rounded to kopecks, a null counting 0. The field is named or indexed; an
// unknown name throws std::invalid_argument.
Money MoneySum(const MemTable& table, int field);
Money MoneySum(const MemTable& table, QStringView field);

// Puts a sum into a money column of the table's current row or edit buffer,
// to the kopeck. When the column's width is known, a sum wider than the
// column can store is refused here with its own digits, as typed, and so is
// one with kopecks that a column of fewer decimals would round away. An
// unknown name throws std::invalid_argument; such a sum, DbfError with the
// field's refusal, which a window tells by its caption (FieldLabels::describe).
void SetMoneyField(MemTable& table, QStringView field, Money amount);
