#pragma once

#include "db/PlainSelect.h"

#include <optional>
#include <vector>

class DbfSource;
struct sqlite3_value;

// A plain copy (plainselect::Copy) run on the records themselves: every
// record of the source that passes the tests becomes a record of the
// target, each value written as the dbf module writes what the engine hands
// it (DbfModule.cpp), so the target's bytes are those the engine would
// write. A work table filled from a year's table then costs a read and a
// write of its records, not a trip of every value through the engine.
namespace plaincopy {

// Runs the copy, staging the new records in the target for its commit();
// `constants` are the values of the copy's constant items, in their order,
// as the engine gave them. Nothing, and nothing staged, when the engine must
// run it: a name that is no field, a pair of field types whose conversion
// is decided there, a test of another kind. Throws DbfError with the message
// the engine's statement would fail with (a record that cannot be read, a
// value its field cannot hold), or DataError when the statement is stopped;
// what was staged is then still to be taken back. A distinct copy goes to
// plaingroup::run, which runs it.
std::optional<int> run(const plainselect::Copy& copy, DbfSource& source, DbfSource& target,
                       const std::vector<sqlite3_value*>& constants, const plainselect::Parameters& parameters);

}  // namespace plaincopy
