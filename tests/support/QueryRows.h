#pragma once

#include <QStringList>

class SqlQuery;

// Every row of an open query, its values joined by '|': what a test of a
// statement compares.
namespace testsupport {

QStringList QueryRows(const SqlQuery& q);

}  // namespace testsupport
