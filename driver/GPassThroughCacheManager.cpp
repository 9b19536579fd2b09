/*
 * Collects small writes in one buffer and sends them to the target as a single command when the
 * tag or marker changes, the next piece would not fit, or flush is called. A large piece flushes
 * the buffer first, which keeps the bytes in order.
 */
#include "driver/GPassThroughCacheManager.h"

#include <cstring>

std::uint16_t GPassThroughCacheManager::flush() {
    if (count_ == 0) {
        return 0;
    }
    const std::uint32_t length = count_;
    // Cleared before the send, so a flush reached again from within it finds nothing. A failed
    // send does not keep the bytes.
    count_ = 0;
    return target() != nullptr
               ? target()->makePassThroughCommand(buffer_.data(), length, tag_, marker_, 1, 1)
               : 0;
}

std::uint16_t GPassThroughCacheManager::writeBytes(const std::uint8_t* bytes, std::uint32_t length,
                                                   std::int16_t tag, std::int16_t marker) {
    if (count_ != 0 && (tag != tag_ || marker != marker_)) {
        if (const std::uint16_t status = flush(); status != 0) {
            return status;
        }
    }
    if (count_ == 0) {
        tag_ = tag;
        marker_ = marker;
    }
    if (bytes == nullptr || length == 0) {
        return 0;
    }
    if (length >= kDirectSize) {
        if (const std::uint16_t status = flush(); status != 0) {
            return status;
        }
        return target() != nullptr
                   ? target()->makePassThroughCommand(bytes, length, tag, marker, 1, 1)
                   : 0;
    }
    // The length is below 5632 here, so the sum cannot overflow. With 8000 buffered, 4000 more
    // make 12000, over 11264, and the buffer goes out first.
    if (count_ + length > kBufferSize) {
        if (const std::uint16_t status = flush(); status != 0) {
            return status;
        }
    }
    std::memcpy(buffer_.data() + count_, bytes, length);
    count_ += length;
    return 0;
}
