#include "image/HugeMemory.h"

#include <cstdlib>
#include <cstring>

namespace {

GHugeAllocate hugeAllocate = nullptr;
GHugeFree hugeFree = nullptr;

// Every block starts with a header naming the release that matches its allocation, so a block
// made before a hook was installed (or changed) is still freed correctly.
struct BlockHeader {
    GHugeFree release; // null: the ordinary allocator
};
constexpr std::size_t kHeaderSize = 16;
static_assert(sizeof(BlockHeader) <= kHeaderSize);

} // namespace

void setHugeMemoryHook(GHugeAllocate allocate, GHugeFree release) {
    if (allocate == nullptr || release == nullptr) {
        allocate = nullptr;
        release = nullptr;
    }
    hugeAllocate = allocate;
    hugeFree = release;
}

std::uint8_t* allocateBitmapMemory(std::uint32_t size) {
    if (size == 0) {
        return nullptr;
    }
    BlockHeader header{nullptr};
    void* block = nullptr;
    if (size >= kHugeBlockSize && hugeAllocate != nullptr) {
        if (size > UINT32_MAX - kHeaderSize) {
            return nullptr;
        }
        block = hugeAllocate(static_cast<std::uint32_t>(size + kHeaderSize));
        header.release = hugeFree;
    } else {
        block = std::calloc(1, size + kHeaderSize);
    }
    if (block == nullptr) {
        return nullptr;
    }
    std::memcpy(block, &header, sizeof header);
    return static_cast<std::uint8_t*>(block) + kHeaderSize;
}

void freeBitmapMemory(std::uint8_t* block) {
    if (block == nullptr) {
        return;
    }
    std::uint8_t* start = block - kHeaderSize;
    BlockHeader header;
    std::memcpy(&header, start, sizeof header);
    if (header.release != nullptr) {
        header.release(start);
    } else {
        std::free(start);
    }
}
