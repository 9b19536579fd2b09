/*
 * Tracks who must free a byte buffer and passes ownership between blocks, copying only when the
 * source is a view. release and ownedCopy change the source: an owner becomes a view of bytes that
 * the receiver now frees, so it must not be read after they are gone.
 */
#include "fonts/GDataBlock.h"

#include <cstring>
#include <new>

GDataBlock::~GDataBlock() {
    if (owned_) {
        delete[] bytes_;
    }
}

std::unique_ptr<GDataBlock> GDataBlock::allocate(std::uint32_t length) {
    // A length of 0 still allocates one byte, so the block has a non-null pointer while its length
    // stays 0.
    auto* bytes = new (std::nothrow) std::uint8_t[length == 0 ? 1 : length]();
    if (bytes == nullptr) {
        return nullptr;
    }
    std::unique_ptr<GDataBlock> block(new (std::nothrow) GDataBlock(bytes, length, true));
    if (block == nullptr) {
        delete[] bytes;
    }
    return block;
}

std::uint8_t* GDataBlock::copyOf(const std::uint8_t* bytes, std::uint32_t count) {
    if (bytes == nullptr || count == 0) {
        return nullptr;
    }
    auto* copy = new (std::nothrow) std::uint8_t[count];
    if (copy != nullptr) {
        std::memcpy(copy, bytes, count);
    }
    return copy;
}

std::uint8_t* GDataBlock::release() {
    if (length_ == 0) {
        return nullptr;
    }
    if (owned_) {
        owned_ = false;
        return bytes_;
    }
    return copyOf(bytes_, length_);
}

std::unique_ptr<GDataBlock> GDataBlock::ownedCopy() {
    // A view takes the copying path in release, an owner hands on its pointer.
    const std::uint32_t length = length_;
    std::uint8_t* bytes = release();
    std::unique_ptr<GDataBlock> block(new (std::nothrow) GDataBlock(bytes, length, true));
    if (block == nullptr) {
        // The bytes are this block's again, as they were.
        if (bytes == bytes_) {
            owned_ = true;
        } else {
            // A differing pointer is the fresh copy made from a view, which nothing else would
            // free.
            delete[] bytes;
        }
    }
    return block;
}

bool GDataBlock::makeOwned() {
    if (owned_ || bytes_ == nullptr || length_ == 0) {
        return true;
    }
    std::uint8_t* copy = copyOf(bytes_, length_);
    if (copy == nullptr) {
        return false;
    }
    bytes_ = copy;
    owned_ = true;
    return true;
}
