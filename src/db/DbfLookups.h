#pragma once

#include "db/DbfLookup.h"
#include "dbf/DbfFile.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

// The look-ups of one file by its fields (DbfLookup), and which of its
// records were read with their values checked, kept over statements while
// the file stays as it was: a register loaded again, a print's name
// look-ups, a print's roll-ups that each scan the same table. A look-up is
// made at the second comparison of its field that is asked since they
// began, a single one being answered by a scan at no more cost; a small one
// that a register's plain load asks for, at the first. A file written by
// another within the last moments keeps them for the statement only
// (DbfFile::isSettled); the connection's own writes are taken in, so that a
// register loaded again after a save finds its look-up as it was left
// (takeOwnWrite). One connection's statements share them, whether the
// engine runs a statement or the connection reads it itself.
class DbfLookups {
public:
    // At the start of a statement: forgets the look-ups, the comparisons
    // counted and the records checked, unless the file is as it was when
    // they began and any change of it must show in its state.
    void keepWhileUnchanged(const DbfFile& file);
    // The same with the file's state as the caller last looked at it.
    void keepWhileUnchanged(const std::optional<DbfFile::State>& now);
    // Nothing of the file holds any more.
    void clear();
    // The most a look-up holds of a table's records (a larger table's are
    // read from the file by their numbers), and the most one made at the
    // first comparison takes: what a sort in a column's order holds of a
    // small table.
    static constexpr std::int64_t kSmallBytes = std::int64_t(64) << 20;

    // The look-up of the file's records by `field`; null before it is asked
    // twice, unless `atFirstAsk` and it takes no more than kSmallBytes. Its
    // records are held with it when they take no more than `recordBytes`,
    // else the bytes of `heldFields`, and the records are read from the file
    // (DbfLookup::build). Null too, and nothing made, when `key` (the value
    // the statement compares with) is among the field's common values as a
    // sample of the file's records tells (a fund of a year table): its
    // making costs more than a scan, and a scan answers the value at about
    // the look-up's cost. A look-up made now shows each block of records it
    // reads to `seen` (DbfLookup::build). Throws DbfError.
    std::shared_ptr<const DbfLookup> lookupFor(const DbfFile& file, int field, std::int64_t recordBytes,
                                               const std::vector<int>& heldFields = {}, bool atFirstAsk = false,
                                               std::optional<std::uint64_t> key = std::nullopt,
                                               const DbfLookup::Seen& seen = {});

    // Reads records as DbfFile::readRecords does, their values checked
    // unless each was read and checked before while the file stayed as it
    // was: a print that rolls a table up group by group scans it once per
    // group, and a look-up made after a scan reads what the scan checked.
    // Throws DbfError.
    void readRecords(const DbfFile& file, std::int64_t first, std::int64_t count, char* buffer);

    // The connection wrote `changes` into the file, whose state was `before`
    // and whose records numbered `countBefore`; `after` is the state the
    // write left (DbfFile::writeChanges). The look-ups and the checks take
    // in the records written, when they told the file as it was before: the
    // file as this statement began, changed by nobody else since. Otherwise,
    // and for records that cannot be read back, they are forgotten.
    void takeOwnWrite(const DbfFile& file, const DbfChanges& changes, std::int64_t countBefore,
                      const std::optional<DbfFile::State>& before, const std::optional<DbfFile::State>& after);

private:
    void forget();
    // Whether each record of [first, first + count) was read with its values
    // checked since the file was last seen to change.
    bool checked(std::int64_t first, std::int64_t count) const;
    void markChecked(std::int64_t first, std::int64_t count);
    // Whether a look-up by `field` would pay for its making in answering
    // `key`, as the keys of records spread over the file tell.
    bool worthMaking(const DbfFile& file, int field, std::uint64_t key);

    std::map<int, int> m_equalityScans;                                                // by field, since m_state
    std::map<std::pair<int, std::vector<int>>, std::shared_ptr<DbfLookup>> m_lookups;  // by field and held fields
    // The file when they began, if any change of it must change that state:
    // a state settled, or the one the connection's own write left.
    std::optional<DbfFile::State> m_state;
    std::optional<DbfFile::State> m_seen;                 // the file at the last look, settled or not
    std::vector<std::uint64_t> m_checked;                 // a bit per record
    std::map<int, std::vector<std::uint64_t>> m_samples;  // by field: the keys of the sampled live records
};
