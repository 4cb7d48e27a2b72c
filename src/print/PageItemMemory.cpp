#include "print/PageItemMemory.h"

#include "dbf/LargeBlocks.h"

#include <algorithm>
#include <cstdint>

namespace {

// Room for the items of about two hundred pages of a register; only what
// is written to is ever backed by memory.
constexpr std::size_t kBlock = std::size_t(16) << 20;

}  // namespace

PageItemMemory::~PageItemMemory()
{
    for (const Block& block : m_blocks)
        FreeLargeBlock(block.start, block.size);
}

void* PageItemMemory::do_allocate(std::size_t bytes, std::size_t alignment)
{
    auto aligned = [&] {
        const auto at = reinterpret_cast<std::uintptr_t>(m_next);
        return reinterpret_cast<char*>((at + alignment - 1) / alignment * alignment);
    };
    if (!m_next || aligned() + bytes > m_end) {
        const std::size_t size = std::max(kBlock, bytes + alignment);
        char* start = static_cast<char*>(AllocateLargeBlock(size));
        m_blocks.push_back({start, size});
        m_next = start;
        m_end = start + size;
    }
    char* p = aligned();
    m_next = p + bytes;
    return p;
}
