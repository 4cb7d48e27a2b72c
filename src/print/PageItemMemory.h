#pragma once

#include <cstddef>
#include <memory_resource>
#include <vector>

// The memory the items of a print's pages are laid out in: large blocks
// handed out in order and given back all at once with the document. A print
// of a thousand pages holds half a million items; taken from the heap page
// after page they cost as much in fresh memory as the laying out does;
// here they fill a few large blocks (dbf/LargeBlocks.h) one after the other.
class PageItemMemory final : public std::pmr::memory_resource {
public:
    PageItemMemory() = default;
    PageItemMemory(const PageItemMemory&) = delete;
    PageItemMemory& operator=(const PageItemMemory&) = delete;
    ~PageItemMemory() override;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    // A page's items live as long as the document: nothing is given back
    // before the blocks are.
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    struct Block {
        void* start;
        std::size_t size;
    };

    std::vector<Block> m_blocks;
    char* m_next = nullptr;
    char* m_end = nullptr;
};
