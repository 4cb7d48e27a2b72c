#pragma once

#include "dbf/LargeBlocks.h"

#include <algorithm>
#include <cstddef>

// The least bytes of an array written at once in a fresh process (the
// records of a register's first load, the look-up made for it) that pay
// for a large page: a quarter of one. A small page written for the first
// time is faulted in alone, which under a hypervisor costs tens of
// microseconds; a large page is cleared at the speed of memory.
constexpr std::size_t kWorthALargePage = std::size_t(512) << 10;

// The room to ask a large block's allocator (LargeBlockAllocator,
// LargeBytes) for, to hold `bytes`: from kWorthALargePage, at least the
// size it takes in large pages. The pages of it never written take no
// memory.
constexpr std::size_t largeRoom(std::size_t bytes)
{
    return bytes >= kWorthALargePage ? std::max(bytes, LargeBlockAllocator<char>::kLarge) : bytes;
}
