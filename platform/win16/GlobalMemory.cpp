#include "platform/win16/GlobalMemory.h"

#include <map>
#include <memory>
#include <new>
#include <unordered_map>

namespace platform {

namespace {

struct Block {
    std::unique_ptr<unsigned char[]> bytes;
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
    if (bytes > kMaxGlobalBlock || memory.blocks.size() >= 0xFFFF) {
        return 0;
    }
    Block block;
    // One byte at least, so every block has an address of its own.
    const std::size_t size = bytes == 0 ? 1 : bytes;
    block.bytes.reset((flags & GMEM_ZEROINIT) != 0 ? new (std::nothrow) unsigned char[size]()
                                                   : new (std::nothrow) unsigned char[size]);
    if (!block.bytes) {
        return 0;
    }
    block.size = bytes;
    HGLOBAL handle = memory.next;
    while (handle == 0 || memory.blocks.count(handle) != 0) {
        ++handle;
    }
    memory.next = static_cast<HGLOBAL>(handle + 1);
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
    return --found->second.locks > 0 ? TRUE16 : FALSE16;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    MemoryState& memory = state();
    auto found = memory.blocks.find(block);
    if (found == memory.blocks.end()) {
        return block;
    }
    memory.byAddress.erase(found->second.bytes.get());
    memory.blocks.erase(found);
    return 0;
}

HGLOBAL GlobalHandle(const void* bytes) {
    auto found = state().byAddress.find(bytes);
    return found != state().byAddress.end() ? found->second : 0;
}

DWORD GlobalSize(HGLOBAL block) {
    auto found = state().blocks.find(block);
    return found != state().blocks.end() ? found->second.size : 0;
}

} // namespace platform
