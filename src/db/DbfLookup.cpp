#include "db/DbfLookup.h"

#include "db/LargeRoom.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfRecord.h"
#include "dbf/Decimal.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

std::uint64_t DbfLookup::keyOfBytes(std::string_view bytes)
{
    return std::hash<std::string_view>{}(bytes);
}

std::uint64_t DbfLookup::keyOfNumber(double value)
{
    value += 0.0;  // -0 and 0 are one value
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    bits ^= bits >> 33;
    bits *= 0xFF51AFD7ED558CCDULL;
    return bits ^ (bits >> 33);
}

std::optional<std::uint64_t> DbfLookup::keyOf(const DbfField& f, const char* record)
{
    switch (f.type) {
    case DbfType::Character:
        return keyOfBytes(dbfvalue::rawTrimmed(f, record));
    case DbfType::Numeric:
    case DbfType::Float: {
        std::int64_t units = 0;
        if (!dbfvalue::readNumber(f, record, units))
            return std::nullopt;
        // The value as the scan compares it.
        return keyOfNumber(f.decimals == 0 ? double(units) : double(units) / double(decimal::pow10(f.decimals)));
    }
    case DbfType::Date: {
        if (dbfvalue::readDay(f, record) < 0)
            return std::nullopt;
        const char* p = record + f.offset;
        const char text[10] = {p[0], p[1], p[2], p[3], '-', p[4], p[5], '-', p[6], p[7]};
        return keyOfBytes(std::string_view(text, sizeof text));
    }
    case DbfType::Logical:
    case DbfType::Memo:
        break;
    }
    return std::nullopt;
}

namespace {

// What the look-up keeps of a key: half its bits, which single out as few
// records of a table as the whole key does, in half the room and half the
// sorting.
std::uint32_t narrowed(std::uint64_t key)
{
    return std::uint32_t(key >> 32) ^ std::uint32_t(key);
}

// Asks for the pages of room about to be written whole at once: fresh
// memory is otherwise faulted in a page at a time at its first touch, and
// each fault costs far more than the page's zeroing (most of all under a
// hypervisor).
void prefault(const void* room, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t kPage = 4096;
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(room) + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(room) + bytes) & ~(kPage - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);  // a hint: may fail
#else
    (void)room;
    (void)bytes;
#endif
}

// Room for `n` values in the array, in large pages when they are many
// (largeRoom), its pages asked for at once.
template <class Array>
void reserveLarge(Array& array, std::size_t n)
{
    constexpr std::size_t size = sizeof(typename Array::value_type);
    array.reserve(largeRoom(n * size) / size);
    prefault(array.data(), n * size);
}

// Puts the keys in their order and the positions with them, equal keys
// keeping the order they came in (their positions', the file's): three
// passes of eleven bits each, which for a table's many records take a
// fraction of a comparison sort's time. The room it sorts through is of
// the arrays' own kind, in large pages for many records.
template <class Keys, class Positions>
void sortByKey(Keys& keys, Positions& positions)
{
    constexpr int kBits = 11;
    constexpr std::size_t kBuckets = std::size_t(1) << kBits;
    constexpr int kPasses = (32 + kBits - 1) / kBits;
    const std::size_t n = keys.size();
    if (n < 2)
        return;
    std::vector<std::uint32_t> counts(kPasses * kBuckets, 0);
    for (const std::uint32_t key : keys) {
        for (int pass = 0; pass < kPasses; ++pass)
            ++counts[std::size_t(pass) * kBuckets + ((key >> (pass * kBits)) & (kBuckets - 1))];
    }
    Keys keyRoom;
    Positions positionRoom;
    reserveLarge(keyRoom, n);
    reserveLarge(positionRoom, n);
    keyRoom.resize(n);
    positionRoom.resize(n);
    std::uint32_t* keysFrom = keys.data();
    std::uint32_t* keysTo = keyRoom.data();
    std::uint32_t* positionsFrom = positions.data();
    std::uint32_t* positionsTo = positionRoom.data();
    for (int pass = 0; pass < kPasses; ++pass) {
        std::uint32_t* count = counts.data() + std::size_t(pass) * kBuckets;
        if (count[(keysFrom[0] >> (pass * kBits)) & (kBuckets - 1)] == n)
            continue;  // one digit for every key: the order stays
        std::uint32_t at = 0;
        for (std::size_t b = 0; b < kBuckets; ++b)
            at += std::exchange(count[b], at);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t to = count[(keysFrom[i] >> (pass * kBits)) & (kBuckets - 1)]++;
            keysTo[to] = keysFrom[i];
            positionsTo[to] = positionsFrom[i];
        }
        std::swap(keysFrom, keysTo);
        std::swap(positionsFrom, positionsTo);
    }
    if (keysFrom != keys.data()) {
        std::copy(keysFrom, keysFrom + n, keys.data());
        std::copy(positionsFrom, positionsFrom + n, positions.data());
    }
}

}  // namespace

std::int64_t DbfLookup::bytesFor(const DbfFile& file, std::int64_t recordBytes, const std::vector<int>& heldFields)
{
    const std::int64_t count = file.recordCount();
    std::int64_t held = file.recordLength();
    if (count * held > recordBytes) {
        held = 0;
        for (const int f : heldFields)
            held += file.fields()[std::size_t(f)].length;
    }
    // With its key and its position.
    return count * (held + std::int64_t(2 * sizeof(std::uint32_t)));
}

std::shared_ptr<DbfLookup> DbfLookup::build(const DbfFile& file, int field, std::int64_t recordBytes,
                                            const std::vector<int>& heldFields, const Reader& read, const Seen& seen)
{
    const std::int64_t count = file.recordCount();
    const auto length = std::size_t(file.recordLength());
    if (count >= std::int64_t(UINT32_MAX))
        return nullptr;
    auto lookup = std::make_shared<DbfLookup>();
    lookup->m_field = file.fields()[std::size_t(field)];
    lookup->m_length = length;
    lookup->m_holdsRecords = count * std::int64_t(length) <= recordBytes;
    lookup->m_count = count;
    if (lookup->m_holdsRecords) {
        lookup->m_heldLength = length;
    } else {
        for (const int held : heldFields) {
            const DbfField& h = file.fields()[std::size_t(held)];
            HeldField field;
            field.offset = std::size_t(h.offset);
            field.length = std::size_t(h.length);
            field.coded = h.type == DbfType::Character && field.length > sizeof(std::uint64_t);
            field.values = ValueNumbers(field.length);
            const auto same = [&](const HeldField& f) { return f.offset == field.offset && f.length == field.length; };
            if (std::none_of(lookup->m_heldFields.begin(), lookup->m_heldFields.end(), same)) {
                lookup->m_heldLength += field.heldLength();
                lookup->m_heldFields.push_back(std::move(field));
            }
        }
    }
    reserveLarge(lookup->m_held, std::size_t(count) * lookup->m_heldLength);
    const DbfField& f = lookup->m_field;
    // While the key field is held by number, a live record is only marked:
    // the records are keyed at the end, each value hashed once, and put in
    // their order by counting, without the room a sort of every key takes.
    std::optional<std::size_t> keyAt = lookup->keyNumberAt();
    std::size_t layout = lookup->m_heldLength;
    std::vector<std::uint64_t> live(keyAt ? std::size_t((count + 63) / 64) : 0, 0);
    std::vector<std::uint32_t> liveOfNumber;  // by the key's number, the live records marked
    if (!keyAt) {
        reserveLarge(lookup->m_keys, std::size_t(count));
        reserveLarge(lookup->m_positions, std::size_t(count));
    }
    // A field whose values outnumbered the numbers changes the places.
    const auto keyMarked = [&] {
        if (!keyAt || lookup->m_heldLength == layout)
            return;
        layout = lookup->m_heldLength;
        keyAt = lookup->keyNumberAt();
        if (!keyAt)
            lookup->keyMarked(live);
    };
    // Blocks that take a large page: its room is cleared at once, and the
    // file is read in fewer calls. The room is one of positions, which the
    // positions of a look-up keyed by numbers take over when the file is
    // read: their pages are then in memory already.
    const std::int64_t chunk = std::int64_t((kWorthALargePage + length - 1) / length);
    const auto wordsOf = [](std::size_t bytes) { return (bytes + sizeof(std::uint32_t) - 1) / sizeof(std::uint32_t); };
    Array<std::uint32_t> room;
    reserveLarge(room, wordsOf(std::size_t(std::min(chunk, count)) * length));
    char* const block = reinterpret_cast<char*>(room.data());
    // The candidates of the block for the statement shown it, and whether
    // each number the key field's values are held by has its key.
    std::vector<std::uint32_t> candidates;
    std::vector<char> numberHasKey;
    for (std::int64_t first = 0; first < count; first += chunk) {
        const std::int64_t n = std::min(chunk, count - first);
        room.resize(wordsOf(std::size_t(n) * length));
        read(first, n, block);
        lookup->m_held.resize(std::size_t(first + n) * lookup->m_heldLength);
        candidates.clear();
        lookup->hold(first, n, block, length, first);
        keyMarked();
        for (std::int64_t k = 0; k < n; ++k) {
            const char* record = block + std::size_t(k) * length;
            if (record[0] == '*')
                continue;
            if (keyAt) {
                live[std::size_t(first + k) / 64] |= std::uint64_t(1) << ((first + k) % 64);
                const std::uint16_t number = lookup->heldNumber(first + k, *keyAt);
                if (number >= liveOfNumber.size())
                    liveOfNumber.resize(std::size_t(number) + 1, 0);
                ++liveOfNumber[number];
                if (seen.show && lookup->valueHasKey(number, seen.key, numberHasKey))
                    candidates.push_back(std::uint32_t(k));
            } else if (const auto key = keyOf(f, record)) {
                lookup->m_keys.push_back(narrowed(*key));
                lookup->m_positions.push_back(std::uint32_t(first + k));
                if (seen.show && *key == seen.key)
                    candidates.push_back(std::uint32_t(k));
            }
        }
        if (seen.show)
            seen.show(first, n, block, candidates);
    }
    if (keyAt) {
        room.clear();
        lookup->m_positions = std::move(room);
        lookup->keyByNumbers(live, *keyAt, liveOfNumber);
    } else {
        // The block's large page goes back before the keys take one: the
        // system hands the page just freed out again, already in memory.
        Array<std::uint32_t>().swap(room);
        sortByKey(lookup->m_keys, lookup->m_positions);
    }
    return lookup;
}

std::optional<std::size_t> DbfLookup::keyNumberAt() const
{
    std::size_t at = 0;
    for (const HeldField& field : m_heldFields) {
        if (field.offset == std::size_t(m_field.offset) && field.length == std::size_t(m_field.length))
            return field.coded ? std::optional<std::size_t>(at) : std::nullopt;
        at += field.heldLength();
    }
    return std::nullopt;
}

bool DbfLookup::valueHasKey(std::uint16_t number, std::uint64_t key, std::vector<char>& answers) const
{
    if (number >= answers.size()) {
        const auto field = std::find_if(m_heldFields.begin(), m_heldFields.end(), [&](const HeldField& h) {
            return h.offset == std::size_t(m_field.offset) && h.length == std::size_t(m_field.length);
        });
        std::vector<char> record(m_length);
        while (answers.size() <= number) {
            std::memcpy(record.data() + field->offset, field->values.value(std::uint16_t(answers.size())),
                        field->length);
            answers.push_back(keyOf(m_field, record.data()) == key);
        }
    }
    return answers[number] != 0;
}

void DbfLookup::keyMarked(const std::vector<std::uint64_t>& live)
{
    std::vector<char> record(m_length);
    for (std::size_t word = 0; word < live.size(); ++word) {
        for (std::uint64_t bits = live[word]; bits != 0; bits &= bits - 1) {
            const auto position = std::uint32_t(word * 64 + std::size_t(std::countr_zero(bits)));
            copyHeldFields(position, record.data());
            if (const auto key = keyOf(m_field, record.data())) {
                m_keys.push_back(narrowed(*key));
                m_positions.push_back(position);
            }
        }
    }
}

void DbfLookup::keyByNumbers(const std::vector<std::uint64_t>& live, std::size_t at,
                             const std::vector<std::uint32_t>& liveOfNumber)
{
    const auto field = std::find_if(m_heldFields.begin(), m_heldFields.end(), [&](const HeldField& h) {
        return h.offset == std::size_t(m_field.offset) && h.length == std::size_t(m_field.length);
    });
    // Each value's key; the values of one narrowed key make one group, whose
    // records stay in the order of the file.
    constexpr std::uint32_t kNone = UINT32_MAX;
    std::vector<char> record(m_length);
    std::vector<std::uint32_t> keys;
    std::vector<std::optional<std::uint32_t>> keyOfValue;
    for (std::size_t n = 0; n < field->values.size(); ++n) {
        std::memcpy(record.data() + field->offset, field->values.value(std::uint16_t(n)), field->length);
        const auto key = keyOf(m_field, record.data());
        keyOfValue.push_back(key ? std::optional<std::uint32_t>(narrowed(*key)) : std::nullopt);
        if (key)
            keys.push_back(narrowed(*key));
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<std::uint32_t> groupOf;
    for (const auto& key : keyOfValue)
        groupOf.push_back(key ? std::uint32_t(std::lower_bound(keys.begin(), keys.end(), *key) - keys.begin()) : kNone);
    // Where each group's records begin, from the records of each number;
    // then each live record in its group's place.
    std::vector<std::uint32_t> next(keys.size() + 1, 0);
    for (std::size_t n = 0; n < liveOfNumber.size(); ++n) {
        if (groupOf[n] != kNone)
            next[groupOf[n] + 1] += liveOfNumber[n];
    }
    for (std::size_t g = 1; g < next.size(); ++g)
        next[g] += next[g - 1];
    reserveLarge(m_positions, next.back());
    m_positions.resize(next.back());
    for (std::size_t word = 0; word < live.size(); ++word) {
        for (std::uint64_t bits = live[word]; bits != 0; bits &= bits - 1) {
            const std::size_t position = word * 64 + std::size_t(std::countr_zero(bits));
            const std::uint32_t group = groupOf[heldNumber(std::int64_t(position), at)];
            if (group != kNone)
                m_positions[next[group]++] = std::uint32_t(position);
        }
    }
    // Each group's records now end where the next group's begin.
    next.pop_back();
    m_groupKeys = std::move(keys);
    m_groupEnds = std::move(next);
}

void DbfLookup::keyEveryPosition()
{
    if (m_groupKeys.empty())
        return;
    reserveLarge(m_keys, m_positions.size());
    m_keys.resize(m_positions.size());
    std::uint32_t from = 0;
    for (std::size_t g = 0; g < m_groupKeys.size(); ++g) {
        std::fill(m_keys.begin() + from, m_keys.begin() + m_groupEnds[g], m_groupKeys[g]);
        from = m_groupEnds[g];
    }
    m_groupKeys.clear();
    m_groupEnds.clear();
}

std::pair<const std::uint32_t*, const std::uint32_t*> DbfLookup::candidates(std::uint64_t key) const
{
    const std::uint32_t* base = m_positions.data();
    if (!m_groupKeys.empty()) {
        const auto group = std::lower_bound(m_groupKeys.begin(), m_groupKeys.end(), narrowed(key));
        if (group == m_groupKeys.end() || *group != narrowed(key))
            return {base, base};
        const auto g = std::size_t(group - m_groupKeys.begin());
        return {base + (g > 0 ? m_groupEnds[g - 1] : 0), base + m_groupEnds[g]};
    }
    const auto [from, to] = std::equal_range(m_keys.begin(), m_keys.end(), narrowed(key));
    return {base + (from - m_keys.begin()), base + (to - m_keys.begin())};
}

void DbfLookup::copyHeldFields(std::uint32_t position, char* record) const
{
    const char* from = m_held.data() + std::size_t(position) * m_heldLength;
    for (const HeldField& field : m_heldFields) {
        if (field.coded) {
            std::uint16_t number = 0;
            std::memcpy(&number, from, sizeof number);
            std::memcpy(record + field.offset, field.values.value(number), field.length);
        } else {
            std::memcpy(record + field.offset, from, field.length);
        }
        from += field.heldLength();
    }
}

int DbfLookup::numberOf(HeldField& field, const char* bytes, std::int64_t records)
{
    if (const int number = field.values.find(bytes); number != ValueNumbers::kNotMet)
        return number;
    // Values nearly every record has one of its own (a document's number)
    // are held as bytes: a number of them takes more room than it saves.
    const std::size_t met = field.values.size();
    if (met >= ValueNumbers::kMostValues || (met >= kFewValues && std::int64_t(met) * 8 > records))
        return ValueNumbers::kNotMet;
    return field.values.add(bytes);
}

void DbfLookup::holdBytesOf(std::size_t coded)
{
    HeldField& bytes = m_heldFields[coded];
    const std::size_t places = m_held.size() / m_heldLength;
    const std::size_t length = m_heldLength - sizeof(std::uint16_t) + bytes.length;
    Array<char> held;
    reserveLarge(held, places * length);
    held.resize(places * length);
    for (std::size_t place = 0; place < places; ++place) {
        const char* from = m_held.data() + place * m_heldLength;
        char* to = held.data() + place * length;
        for (std::size_t i = 0; i < m_heldFields.size(); ++i) {
            const HeldField& field = m_heldFields[i];
            if (i == coded) {
                std::uint16_t number = 0;
                std::memcpy(&number, from, sizeof number);
                std::memcpy(to, field.values.value(number), field.length);
                to += field.length;
            } else {
                std::memcpy(to, from, field.heldLength());
                to += field.heldLength();
            }
            from += field.heldLength();
        }
    }
    m_held = std::move(held);
    m_heldLength = length;
    bytes.coded = false;
    bytes.values.clear();
}

namespace {

// Copies `count` pieces of `length` bytes, `fromStride` apart from `from` on,
// to `toStride` apart from `to` on; the lengths of most held fields (a day,
// a fund, a code) each copied as a word of their own.
void copyEach(char* to, std::size_t toStride, const char* from, std::size_t fromStride, std::int64_t count,
              std::size_t length)
{
    const auto each = [&](auto fixed) {
        for (std::int64_t k = 0; k < count; ++k)
            std::memcpy(to + std::size_t(k) * toStride, from + std::size_t(k) * fromStride, fixed());
    };
    switch (length) {
    case 1:
        return each([] { return std::size_t(1); });
    case 2:
        return each([] { return std::size_t(2); });
    case 4:
        return each([] { return std::size_t(4); });
    case 8:
        return each([] { return std::size_t(8); });
    default:
        return each([length] { return length; });
    }
}

}  // namespace

void DbfLookup::hold(std::int64_t first, std::int64_t count, const char* records, std::size_t length,
                     std::int64_t before)
{
    if (m_holdsRecords) {
        copyEach(m_held.data() + std::size_t(first) * m_heldLength, m_heldLength, records, length, count, m_length);
        return;
    }
    std::size_t within = 0;  // the field's place within a record's
    for (std::size_t i = 0; i < m_heldFields.size(); ++i) {
        HeldField& field = m_heldFields[i];
        std::int64_t k = 0;
        while (field.coded && k < count) {
            // The values met before are numbered in one run; a new one is
            // numbered on its own, or ends the numbers of the field.
            const char* bytes = records + std::size_t(k) * length + field.offset;
            char* to = m_held.data() + std::size_t(first + k) * m_heldLength + within;
            k += std::int64_t(field.values.findEach(bytes, length, std::size_t(count - k), to, m_heldLength));
            if (k == count)
                break;
            bytes = records + std::size_t(k) * length + field.offset;
            const int coded = numberOf(field, bytes, before + k + 1);
            if (coded == ValueNumbers::kNotMet) {
                holdBytesOf(i);  // the places move; their fields so far with them
                break;
            }
            const auto held = std::uint16_t(coded);
            std::memcpy(m_held.data() + std::size_t(first + k) * m_heldLength + within, &held, sizeof held);
            ++k;
        }
        if (!field.coded) {
            copyEach(m_held.data() + std::size_t(first + k) * m_heldLength + within, m_heldLength,
                     records + std::size_t(k) * length + field.offset, length, count - k, field.length);
        }
        within += field.heldLength();
    }
}

void DbfLookup::takeWritten(const std::vector<Written>& written)
{
    // The entries of the records written go, and those of their new values
    // come; a new record takes the place after the last.
    keyEveryPosition();
    std::vector<bool> dropped(std::size_t(m_count), false);
    std::vector<std::uint32_t> addedKeys;
    std::vector<std::uint32_t> addedPositions;
    for (const Written& w : written) {
        if (w.number >= m_count) {
            m_count = w.number + 1;
            dropped.resize(std::size_t(m_count), false);
            m_held.resize(std::size_t(m_count) * m_heldLength);
        }
        dropped[std::size_t(w.number)] = true;
        if (!w.bytes)
            continue;
        hold(w.number, 1, w.bytes, m_length, m_count - 1);
        if (w.bytes[0] == '*')
            continue;
        if (const auto key = keyOf(m_field, w.bytes)) {
            addedKeys.push_back(narrowed(*key));
            addedPositions.push_back(std::uint32_t(w.number));
        }
    }
    sortByKey(addedKeys, addedPositions);
    Array<std::uint32_t> keys;
    Array<std::uint32_t> positions;
    reserveLarge(keys, m_keys.size() + addedKeys.size());
    reserveLarge(positions, m_keys.size() + addedKeys.size());
    std::size_t next = 0;
    const auto takeAddedBefore = [&](std::uint32_t key, std::uint32_t position) {
        for (; next < addedKeys.size()
               && (addedKeys[next] < key || (addedKeys[next] == key && addedPositions[next] < position));
             ++next) {
            keys.push_back(addedKeys[next]);
            positions.push_back(addedPositions[next]);
        }
    };
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        if (dropped[m_positions[i]])
            continue;
        takeAddedBefore(m_keys[i], m_positions[i]);
        keys.push_back(m_keys[i]);
        positions.push_back(m_positions[i]);
    }
    takeAddedBefore(UINT32_MAX, UINT32_MAX);
    m_keys = std::move(keys);
    m_positions = std::move(positions);
}
