// Pixel memory of the bitmaps. Blocks of 64 KB or more go through the huge-memory hook once
// the driver's start-up has installed one (the services factory's huge allocation); smaller
// blocks, and every block before a hook is installed, come from the ordinary allocator.
#pragma once

#include <cstdint>

// The huge-memory pair: a zero-filled block of the given size or null, and its release.
using GHugeAllocate = void* (*)(std::uint32_t size);
using GHugeFree = void (*)(void* block);

// Installs the pair used from now on; two nulls go back to the ordinary allocator. Blocks
// already handed out are still freed by the allocator that made them.
void setHugeMemoryHook(GHugeAllocate allocate, GHugeFree release);

// Blocks at least this large go through the hook.
inline constexpr std::uint32_t kHugeBlockSize = 65536;

// A zero-filled block of `size` bytes, or null when it cannot be had (or size is 0).
std::uint8_t* allocateBitmapMemory(std::uint32_t size);

// Frees a block of allocateBitmapMemory; null is allowed.
void freeBitmapMemory(std::uint8_t* block);
