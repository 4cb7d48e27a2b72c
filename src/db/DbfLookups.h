#pragma once

#include "dbf/DbfFile.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

class DbfLookup;

// The look-ups of one file by its fields (DbfLookup), and which of its
// records were read with their values checked, kept over statements while
// the file stays as it was: a register loaded again, a print's name
// look-ups, a print's roll-ups that each scan the same table. A look-up is
// made at the second comparison of its field that is asked since they
// began, a single one being answered by a scan at no more cost. A file
// written within the last moments keeps them for the statement only
// (DbfFile::settledState).
class DbfLookups {
public:
    // At the start of a statement: forgets the look-ups, and the comparisons
    // counted, unless the file is settled and as it was when they began.
    void keepWhileUnchanged(const DbfFile& file);
    // The file was written: nothing of it holds any more.
    void clear();
    // The look-up of the file's records by `field`; null before it is asked
    // twice. Its records are held with it when they take no more than
    // `recordBytes`, else the bytes of `heldFields`, and the records are
    // read from the file (DbfLookup::build). Throws DbfError.
    std::shared_ptr<const DbfLookup> lookupFor(const DbfFile& file, int field, std::int64_t recordBytes,
                                               const std::vector<int>& heldFields = {});

    // Whether each record of [first, first + count) was read with its values
    // checked since the file was last seen to change: its bytes need no
    // second check, as a look-up's records need none.
    bool checked(std::int64_t first, std::int64_t count) const;
    void markChecked(std::int64_t first, std::int64_t count);

private:
    std::map<int, int> m_equalityScans;  // by field, since m_state
    std::map<std::pair<int, std::vector<int>>, std::shared_ptr<const DbfLookup>> m_lookups;  // by field and held fields
    std::optional<DbfFile::State> m_state;  // the file when they began
    std::vector<std::uint64_t> m_checked;   // a bit per record
};
