#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>

// Leaves a table as a writer killed in the middle of a statement leaves it:
// the statement's journal written and durable, then the first `written` of
// its record rewrites done (all of them, and the appended records counted,
// when `written` is larger), and the journal not yet removed.
namespace testsupport {

struct StatementWrites {
    std::map<std::int64_t, QByteArray> rewrites;  // whole records by index
    QByteArray appends;                           // whole records
};

void LeaveInterruptedStatement(const QString& table, const StatementWrites& writes, int written);

}  // namespace testsupport
