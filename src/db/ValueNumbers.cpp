/*
 * Numbers distinct byte strings of one length through an open-addressed hash table. The bytes lie
 * end to end in number order, and a slot holds only a number plus one, so a search hashes the
 * bytes, walks the slots and compares against the stored bytes. Callers look a value up first and
 * add it only when it is not met, as adding does not check for duplicates.
 */
#include "db/ValueNumbers.h"

#include <bit>
#include <cstring>

namespace {

constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ULL;

std::uint64_t wordAt(const char* p)
{
    std::uint64_t w = 0;
    std::memcpy(&w, p, sizeof w);
    return w;
}

}  // namespace

// Eight bytes at a time, the last eight overlapping the ones before: the
// digits that tell one account from another lie at its end.
[[gnu::always_inline]] inline std::uint64_t ValueNumbers::hashOf(const char* bytes) const
{
    std::uint64_t h = m_length;
    if (m_length < sizeof h) {
        std::uint64_t w = 0;
        std::memcpy(&w, bytes, m_length);
        h = (h ^ w) * kMix;
    } else {
        // Stops short of the final word, which is read separately: 20 bytes are read at 0, 8 and
        // 12, and exactly 8 bytes only at 0.
        for (std::size_t i = 0; i + sizeof h < m_length; i += sizeof h)
            h = (h ^ wordAt(bytes + i)) * kMix;
        h = (h ^ wordAt(bytes + m_length - sizeof h)) * kMix;
    }
    // The slot index comes from the top bits, so the upper half is folded down and multiplied up
    // again to spread every bit into them.
    return (h ^ (h >> 32)) * kMix;
}

[[gnu::always_inline]] inline bool ValueNumbers::same(const char* a, const char* b) const
{
    if (m_length < sizeof(std::uint64_t))
        return std::memcmp(a, b, m_length) == 0;
    std::uint64_t differ = 0;
    for (std::size_t i = 0; i + sizeof differ < m_length; i += sizeof differ)
        differ |= wordAt(a + i) ^ wordAt(b + i);
    differ |= wordAt(a + m_length - sizeof differ) ^ wordAt(b + m_length - sizeof differ);
    return differ == 0;
}

[[gnu::always_inline]] inline int ValueNumbers::numberOf(const char* bytes) const
{
    // An empty table has m_shift at 64, and shifting a 64-bit hash by that much is undefined.
    if (m_slots.empty())
        return kNotMet;
    const std::size_t mask = m_slots.size() - 1;
    // Ends because add() keeps at least half the slots empty; the mask wraps the walk, as the slot
    // count is a power of two.
    for (std::size_t at = std::size_t(hashOf(bytes) >> m_shift);; at = (at + 1) & mask) {
        const std::uint32_t slot = m_slots[at];
        if (slot == 0)
            return kNotMet;
        if (same(value(std::uint16_t(slot - 1)), bytes))
            return int(slot - 1);
    }
}

int ValueNumbers::find(const char* bytes) const
{
    return numberOf(bytes);
}

std::size_t ValueNumbers::findEach(const char* bytes, std::size_t stride, std::size_t count, char* out,
                                   std::size_t outStride) const
{
    for (std::size_t k = 0; k < count; ++k) {
        const int number = numberOf(bytes + k * stride);
        if (number == kNotMet)
            return k;
        const auto held = std::uint16_t(number);
        // Copied bytewise, since `out` need not be aligned for two-byte numbers.
        std::memcpy(out + k * outStride, &held, sizeof held);
    }
    return count;
}

std::uint16_t ValueNumbers::add(const char* bytes)
{
    // At most half the slots taken, so that a search ends soon at an empty one.
    if (2 * (m_count + 1) > m_slots.size())
        grow();
    const auto number = std::uint16_t(m_count++);
    m_bytes.insert(m_bytes.end(), bytes, bytes + m_length);
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = std::size_t(hashOf(bytes) >> m_shift);
    while (m_slots[at] != 0)
        at = (at + 1) & mask;
    m_slots[at] = std::uint32_t(number) + 1;
    return number;
}

void ValueNumbers::grow()
{
    const std::size_t room = m_slots.empty() ? 64 : 2 * m_slots.size();
    m_slots.assign(room, 0);
    // 64 slots give a shift of 58, leaving the top six bits as an index from 0 to 63.
    m_shift = 64 - std::countr_zero(room);
    for (std::size_t n = 0; n < m_count; ++n) {
        std::size_t at = std::size_t(hashOf(value(std::uint16_t(n))) >> m_shift);
        while (m_slots[at] != 0)
            at = (at + 1) & (room - 1);
        m_slots[at] = std::uint32_t(n) + 1;
    }
}

void ValueNumbers::clear()
{
    m_count = 0;
    m_bytes.clear();
    m_slots.clear();
    m_shift = 64;
}
