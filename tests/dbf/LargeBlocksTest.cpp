// Memory for large arrays holds its whole size, whether it comes from the
// heap (below the large size) or is mapped in large pages, and whether or
// not the system gives large pages at all: the program asks for them and
// takes what it gets.
#include "dbf/LargeBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

// Blocks on either side of the large size and of a large page's multiples
// are each writable to their last byte, apart from every other, and a
// mapped one starts on a large page's boundary.
TEST(LargeBlocks, EveryBlockHoldsItsWholeSizeApartFromTheOthers)
{
    constexpr std::size_t kLarge = LargeBlockAllocator<char>::kLarge;
    constexpr std::size_t kPage = std::size_t(2) << 20;
    const std::size_t sizes[] = {1,          4095,          4096,      kLarge - 1,    kLarge,
                                 kLarge + 1, 3 * kPage - 1, 3 * kPage, 3 * kPage + 1, 5 * kPage + 12345};
    LargeBlockAllocator<char> allocator;
    std::vector<std::pair<char*, std::size_t>> blocks;
    for (const std::size_t size : sizes) {
        char* block = allocator.allocate(size);
        ASSERT_NE(block, nullptr) << size;
        if (size >= kLarge) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kPage, 0u) << size;
        }
        std::memset(block, int(blocks.size() + 1), size);
        blocks.emplace_back(block, size);
    }
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const auto [block, size] = blocks[b];
        const char mark = char(b + 1);
        EXPECT_EQ(block[0], mark) << size;
        EXPECT_EQ(block[size / 2], mark) << size;
        EXPECT_EQ(block[size - 1], mark) << size;
    }
    for (const auto& [block, size] : blocks)
        allocator.deallocate(block, size);

    // Bytes of a fixed size move with their block, and give it back once.
    LargeBytes bytes(kLarge + 1);
    bytes.get()[kLarge] = 'x';
    LargeBytes moved(std::move(bytes));
    EXPECT_FALSE(bytes);
    EXPECT_EQ(moved.size(), kLarge + 1);
    EXPECT_EQ(moved.get()[kLarge], 'x');
    LargeBytes small(16);
    small = std::move(moved);
    EXPECT_EQ(small.get()[kLarge], 'x');
    EXPECT_EQ(small.size(), kLarge + 1);
}

// A large block given back serves a later ask it has room for, up to twice
// the room asked (a smaller ask gets a block of its own), and whatever size
// it was last asked for, it is given back and served again whole.
TEST(LargeBlocks, ABlockGivenBackServesALaterAskOfAboutItsSize)
{
    constexpr std::size_t kPage = std::size_t(2) << 20;
    LargeBlockAllocator<char> allocator;
    const auto written = [](char* block, std::size_t size, char mark) {
        std::memset(block, mark, size);
        return block[0] == mark && block[size - 1] == mark;
    };

    char* first = allocator.allocate(41 * kPage);
    ASSERT_TRUE(written(first, 41 * kPage, 'a'));
    allocator.deallocate(first, 41 * kPage);

    char* smaller = allocator.allocate(23 * kPage);
    EXPECT_EQ(smaller, first) << "a block twice the size asked or less is served again";
    ASSERT_TRUE(written(smaller, 23 * kPage, 'b'));
    allocator.deallocate(smaller, 23 * kPage);

    char* tooSmall = allocator.allocate(20 * kPage);
    EXPECT_NE(tooSmall, first) << "a block more than twice the size asked stays for a larger ask";
    ASSERT_TRUE(written(tooSmall, 20 * kPage, 'c'));

    char* again = allocator.allocate(41 * kPage);
    EXPECT_EQ(again, first) << "given back under a smaller size, the block keeps all of its room";
    EXPECT_TRUE(written(again, 41 * kPage, 'd'));
    allocator.deallocate(again, 41 * kPage);
    allocator.deallocate(tooSmall, 20 * kPage);
}
