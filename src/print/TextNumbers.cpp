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
    m_chars.insert(m_chars.end(), text.utf16(), text.utf16() + text.size());
    m_ends.push_back(m_chars.size());
    return std::uint32_t(m_ends.size() - 1);
}

std::uint32_t TextNumbers::numberOf(QStringView text, TextPool& texts)
{
    if ((m_count + 1) * 2 > m_slots.size())
        grow(std::max<std::size_t>(1024, m_slots.size() * 2));
    const std::uint32_t hash = hashOf(text);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const std::uint64_t slot = m_slots[at];
        if (slot == 0) {
            const std::uint32_t number = texts.add(text);
            m_slots[at] = std::uint64_t(hash) << 32 | (std::uint64_t(number) + 1);
            ++m_count;
            return number;
        }
        if (std::uint32_t(slot >> 32) == hash) {
            const auto number = std::uint32_t(slot) - 1;
            if (texts.at(number) == text)
                return number;
        }
    }
}

void TextNumbers::clear()
{
    std::vector<std::uint64_t>().swap(m_slots);
    m_count = 0;
}

void TextNumbers::grow(std::size_t size)
{
    std::vector<std::uint64_t> old(size, 0);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const std::uint64_t slot : old) {
        if (slot == 0)
            continue;
        std::size_t at = std::size_t(slot >> 32) & mask;
        while (m_slots[at] != 0)
            at = (at + 1) & mask;
        m_slots[at] = slot;
    }
}
