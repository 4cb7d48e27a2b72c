#include "dbf/LargeBlocks.h"

#include <QtGlobal>

#include <cstdint>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kLargePage = std::size_t(2) << 20;

std::size_t roundUp(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}

}  // namespace

#ifdef Q_OS_LINUX

namespace {

// Blocks given back are kept, up to this many bytes in all, for the next
// asks of about their size: a register loaded again or a folder opened
// again then writes into pages already in memory, where the system zeroes
// every fresh page first (a good part of such a load's time).
constexpr std::size_t kMostKeptBytes = std::size_t(128) << 20;

// A mapping: where it starts and its bytes.
struct Mapping {
    void* start = nullptr;
    std::size_t bytes = 0;
};

Mapping& mappingOf(void* block)
{
    return static_cast<Mapping*>(block)[-1];
}

struct KeptBlocks {
    std::mutex lock;
    std::vector<char*> blocks;  // each knows its mapping (mappingOf)
    std::size_t bytes = 0;
};

// Never destroyed: a block held by a static object may be given back
// while the program ends, after the statics made later are gone.
KeptBlocks& kept()
{
    static KeptBlocks* const blocks = new KeptBlocks;
    return *blocks;
}

// The room a block gives.
std::size_t roomOf(char* block)
{
    return mappingOf(block).bytes - kLargePage;
}

// A kept block with room for `bytes`, and no more than twice that, the
// smallest such; null when none is kept.
char* takeKept(std::size_t bytes)
{
    KeptBlocks& k = kept();
    const std::lock_guard<std::mutex> guard(k.lock);
    auto best = k.blocks.end();
    for (auto it = k.blocks.begin(); it != k.blocks.end(); ++it) {
        const std::size_t room = roomOf(*it);
        if (room >= bytes && room <= 2 * roundUp(bytes, kLargePage) && (best == k.blocks.end() || room < roomOf(*best)))
            best = it;
    }
    if (best == k.blocks.end())
        return nullptr;
    char* block = *best;
    k.bytes -= mappingOf(block).bytes;
    k.blocks.erase(best);
    return block;
}

// Keeps the block for a later ask, when there is room among those kept.
bool keep(char* block)
{
    KeptBlocks& k = kept();
    const std::lock_guard<std::mutex> guard(k.lock);
    const std::size_t mapped = mappingOf(block).bytes;
    if (k.bytes + mapped > kMostKeptBytes)
        return false;
    k.blocks.push_back(block);
    k.bytes += mapped;
    return true;
}

}  // namespace

// A block starts on a large page's boundary: it is mapped a large page
// longer, and the words before it keep where the mapping starts and its
// length.
void* AllocateLargeBlock(std::size_t bytes)
{
    if (char* block = takeKept(bytes))
        return block;
    const std::size_t mapped = roundUp(bytes, kLargePage) + kLargePage;
    void* mapping = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        throw std::bad_alloc();
    const auto at = reinterpret_cast<std::uintptr_t>(mapping);
    char* block = reinterpret_cast<char*>(roundUp(at + sizeof(Mapping), kLargePage));
    mappingOf(block) = {mapping, mapped};
    ::madvise(block, roundUp(bytes, kLargePage), MADV_HUGEPAGE);
    return block;
}

void FreeLargeBlock(void* block, std::size_t)
{
    if (!block)
        return;
    if (!keep(static_cast<char*>(block))) {
        const Mapping mapping = mappingOf(block);
        ::munmap(mapping.start, mapping.bytes);
    }
}

#else

void* AllocateLargeBlock(std::size_t bytes)
{
    return ::operator new(bytes, std::align_val_t(kLargePage));
}

void FreeLargeBlock(void* block, std::size_t)
{
    ::operator delete(block, std::align_val_t(kLargePage));
}

#endif

LargeBytes::LargeBytes(std::size_t size) : m_bytes(LargeBlockAllocator<char>().allocate(size)), m_size(size) {}

LargeBytes::LargeBytes(LargeBytes&& other) noexcept
    : m_bytes(std::exchange(other.m_bytes, nullptr)), m_size(std::exchange(other.m_size, 0))
{
}

LargeBytes& LargeBytes::operator=(LargeBytes&& other) noexcept
{
    LargeBytes gone(std::move(*this));
    m_bytes = std::exchange(other.m_bytes, nullptr);
    m_size = std::exchange(other.m_size, 0);
    return *this;
}

LargeBytes::~LargeBytes()
{
    if (m_bytes)
        LargeBlockAllocator<char>().deallocate(m_bytes, m_size);
}
