#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <map>

// Named running totals of a print, exact to four decimal places (sums of
// two-decimal amounts never round). A total that was never added to is 0.
class ReportTotals {
public:
    static constexpr int kScale = 4;

    // Adds a number (a null or a text that is not a number adds nothing).
    void add(const QString& name, const QVariant& value);
    // The total in units of 1/10000.
    std::int64_t units(const QString& name) const;
    void reset(const QString& name) { m_totals.erase(name); }
    void resetAll() { m_totals.clear(); }

private:
    std::map<QString, std::int64_t> m_totals;
};
