#include "print/TextNumbers.h"

#include <QHash>

#include <algorithm>


namespace {

std::uint32_t hashOf(QStringView text)
{
    const std::size_t h = qHash(text);
    return std::uint32_t(h ^ (std::uint64_t(h) >> 32));
}

}  // namespace

std::uint32_t TextPool::add(QStringView text)
{
    // The first block holds the texts of a short print; each next one twice
    // its predecessor, up to blocks of megabytes; a longer text, a block of
    // its own.
    constexpr std::size_t kFirstBlockChars = 4096;
    constexpr std::size_t kLargestBlockChars = std::size_t(1) << 21;
    const auto length = std::size_t(text.size());
    if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < length) {
        const std::size_t next =
            m_blocks.empty() ? kFirstBlockChars : std::min(kLargestBlockChars, 2 * m_blocks.back().capacity());
        m_blocks.emplace_back().reserve(std::max(length, next));
    }
    Block& block = m_blocks.back();
    m_starts.push_back({std::uint32_t(m_blocks.size() - 1), std::uint32_t(block.size())});
    block.insert(block.end(), text.utf16(), text.utf16() + length);
    return std::uint32_t(m_starts.size() - 1);
}

std::uint32_t TextNumbers::numberOf(QStringView text, TextPool& texts)
{
    constexpr std::size_t kSlots = std::size_t(1) << 16;
    if (m_slots.empty())
        m_slots.assign(kSlots, 0);
    const std::uint32_t hash = hashOf(text);
    std::uint64_t& slot = m_slots[hash & (kSlots - 1)];
    if (slot != 0 && std::uint32_t(slot >> 32) == hash) {
        const auto number = std::uint32_t(slot) - 1;
        if (texts.at(number) == text)
            return number;
    }
    const std::uint32_t number = texts.add(text);
    slot = std::uint64_t(hash) << 32 | (std::uint64_t(number) + 1);
    return number;
}

void TextNumbers::clear()
{
    std::vector<std::uint64_t>().swap(m_slots);
}
