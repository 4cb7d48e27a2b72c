#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// Finds the number of a text among the texts a document keeps, each once.
// The table holds for each text only its hash and its number (8 bytes, half
// the slots empty), and compares texts only when their hashes agree: a
// region's print lays out millions of distinct amounts, and a table that
// held the texts themselves would miss the cache on every probe.
class TextNumbers {
public:
    // The number of `text` in `texts`; a text not met before is added to
    // `texts` and gets the next number.
    std::uint32_t numberOf(const QString& text, std::vector<QString>& texts);
    // Forgets every text (those in `texts` stay where they are).
    void clear();

private:
    void grow(std::size_t size);

    // hash << 32 | (number + 1); 0 for an empty slot.
    std::vector<std::uint64_t> m_slots;
    std::size_t m_count = 0;
};
