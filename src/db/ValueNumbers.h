#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The values one fixed-length field has taken, each numbered in the order
// it was first met: a register's tested texts (an account) take few
// values, each far longer than its number. Every record of a look-up's
// build asks for its values' numbers, so a number is found by one hash of
// the bytes and one comparison, without a string made of them.
class ValueNumbers {
public:
    static constexpr std::size_t kMostValues = std::size_t(UINT16_MAX) + 1;

    explicit ValueNumbers(std::size_t length = 0) : m_length(length) {}

    std::size_t size() const { return m_count; }
    std::size_t length() const { return m_length; }
    // The bytes of the value numbered `number`, `length()` of them.
    const char* value(std::uint16_t number) const { return m_bytes.data() + std::size_t(number) * m_length; }

    // The number of the value whose bytes are `bytes`; kNotMet for one not
    // met. (A plain number: an optional one is put together in memory and
    // read back whole, which stalls the caller on every record of a build.)
    static constexpr int kNotMet = -1;
    int find(const char* bytes) const;
    // Finds the numbers of `count` values, `stride` bytes apart from `bytes`
    // on, up to the first not met, and writes each (two bytes) `outStride`
    // bytes apart from `out` on; how many it found. A look-up's build
    // numbers every record's value, nearly all of them met before.
    std::size_t findEach(const char* bytes, std::size_t stride, std::size_t count, char* out,
                         std::size_t outStride) const;
    // Numbers a value not met before; at most kMostValues are numbered.
    std::uint16_t add(const char* bytes);
    void clear();

private:
    std::uint64_t hashOf(const char* bytes) const;
    int numberOf(const char* bytes) const;
    bool same(const char* a, const char* b) const;
    void grow();

    std::size_t m_length = 0;
    std::size_t m_count = 0;
    std::vector<char> m_bytes;           // every value's bytes, by number
    std::vector<std::uint32_t> m_slots;  // a value's number + 1 at its hash's slot, 0 for none
    int m_shift = 64;                    // 64 less the bits of a slot's index
};
