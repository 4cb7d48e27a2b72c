#include "print/TextNumbers.h"

#include <QHash>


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
