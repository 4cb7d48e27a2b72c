#pragma once

#include "db/PlainSelect.h"

#include <optional>

class DbfSource;

// A grouped copy (plainselect::Copy with groupBy) run on the records
// themselves: the source's records that pass the tests, put in the order of
// the fields grouped by as the engine orders them (DbfSortedRows), one
// target record per group, each value computed and written as the engine
// computes it and the dbf module writes it. A roll-up of a year's table then
// costs a read of its records and a write of its groups, not a trip of every
// value through the engine and its sorter. A distinct copy (plainselect::Copy
// with distinct) is a grouping by all its items: one target record per
// distinct row of number fields and their multiples, in their order.
namespace plaingroup {

// Runs the copy, staging the groups in the target for its commit(). Nothing,
// and nothing staged, when the engine must run it: a name that is no field,
// a field of a kind decided there, a record that does not read plainly, a
// sum beyond what the engine's doubles hold exactly, a value the target
// cannot hold (the engine then fails with its own message). Throws DataError
// when the statement is stopped; what was staged is then still to be taken
// back.
std::optional<int> run(const plainselect::Copy& copy, DbfSource& source, DbfSource& target,
                       const plainselect::Parameters& parameters);

}  // namespace plaingroup
