/*
 * Keeps global memory blocks on the C heap under small nonzero handles. One map owns the blocks by
 * handle and a second finds the handle by a block's address, so allocation and freeing must change
 * both together. Locks are only counted: a block does not move, and its address holds until
 * GlobalFree.
 */
#include "platform/win16/GlobalMemory.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>

namespace platform {

namespace {

struct FreeBytes {
    // The bytes come from malloc or calloc, so they must go back through free and not delete[].
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};

struct Block {
    std::unique_ptr<unsigned char[], FreeBytes> bytes;
    DWORD size = 0;
    int locks = 0;
};

struct MemoryState {
    std::map<HGLOBAL, Block> blocks;
    std::unordered_map<const void*, HGLOBAL> byAddress;
    HGLOBAL next = 1;
};

MemoryState& state() {
    static MemoryState memory;
    return memory;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    MemoryState& memory = state();
    // With fewer than 0xFFFF blocks held, at least one nonzero 16-bit handle is free, so the
    // search below ends.
    if (bytes > kMaxGlobalBlock || memory.blocks.size() >= 0xFFFF) {
        return 0;
    }
    Block block;
    // One byte at least, so every block has an address of its own.
    const std::size_t size = bytes == 0 ? 1 : bytes;
    // A zeroed block comes from calloc: a large one is fresh pages of the system, zero already,
    // so a block that its owner fills at once is not written twice.
    block.bytes.reset(static_cast<unsigned char*>(
        (flags & GMEM_ZEROINIT) != 0 ? std::calloc(size, 1) : std::malloc(size)));
    if (!block.bytes) {
        return 0;
    }
    block.size = bytes;
    HGLOBAL handle = memory.next;
    while (handle == 0 || memory.blocks.count(handle) != 0) {
        ++handle;
    }
    memory.next = static_cast<HGLOBAL>(handle + 1);
    // The address must be recorded before the move, which leaves block.bytes null.
    memory.byAddress.emplace(block.bytes.get(), handle);
    memory.blocks.emplace(handle, std::move(block));
    return handle;
}

void* GlobalLock(HGLOBAL block) {
    auto found = state().blocks.find(block);
    if (found == state().blocks.end()) {
        return nullptr;
    }
    ++found->second.locks;
    return found->second.bytes.get();
}

BOOL GlobalUnlock(HGLOBAL block) {
    auto found = state().blocks.find(block);
    if (found == state().blocks.end() || found->second.locks == 0) {
        return FALSE16;
    }
    // After two locks the first unlock answers TRUE16 and the second FALSE16, the same answer as
    // for an unknown or unlocked block.
    return --found->second.locks > 0 ? TRUE16 : FALSE16;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    MemoryState& memory = state();
    auto found = memory.blocks.find(block);
    if (found == memory.blocks.end()) {
        return block;
    }
    // The address entry goes first, since erasing the block frees the bytes and ends the iterator
    // that leads to them. The lock count is not consulted.
    memory.byAddress.erase(found->second.bytes.get());
    memory.blocks.erase(found);
    return 0;
}

HGLOBAL GlobalHandle(const void* bytes) {
    // Only a block's start address is found, not a pointer into its middle.
    auto found = state().byAddress.find(bytes);
    return found != state().byAddress.end() ? found->second : 0;
}

DWORD GlobalSize(HGLOBAL block) {
    auto found = state().blocks.find(block);
    return found != state().blocks.end() ? found->second.size : 0;
}

} // namespace platform
