/*
 * Supplies bytes in sequence from a caller's buffer or a file, each read moving the position on by
 * the count asked for. A short read sets failed_, and later reads are then refused.
 */
#include "platform/kit/KitByteSource.h"

#include <cstring>
#include <limits>

KitByteSource::~KitByteSource() = default;

// A null buffer counts as empty, so only a read of 0 bytes succeeds on it.
KitBufferSource::KitBufferSource(const void* buffer, std::size_t length)
    : buffer_(static_cast<const std::uint8_t*>(buffer)), length_(buffer == nullptr ? 0 : length) {}

bool KitBufferSource::read(void* data, std::size_t count) {
    // A refused read copies nothing and leaves pos_ alone: with 3 bytes left, asking for 4 fails
    // without giving the 3.
    if (failed_ || count > length_ - pos_) {
        failed_ = true;
        return false;
    }
    if (count > 0) {
        std::memcpy(data, buffer_ + pos_, count);
    }
    pos_ += count;
    return true;
}

std::int32_t KitBufferSource::position() {
    return static_cast<std::int32_t>(pos_);
}

KitFileSource::KitFileSource(const std::string& name) : file_(std::fopen(name.c_str(), "rb")) {
    failed_ = file_ == nullptr;
}

KitFileSource::~KitFileSource() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool KitFileSource::read(void* data, std::size_t count) {
    // Unlike the buffer source, a short fread may already have put some bytes into data.
    if (failed_ || std::fread(data, 1, count, file_) != count) {
        failed_ = true;
        return false;
    }
    return true;
}

std::int32_t KitFileSource::position() {
    long pos = file_ != nullptr ? std::ftell(file_) : -1;
    if (pos < 0 || pos > std::numeric_limits<std::int32_t>::max()) {
        failed_ = true;
        return -1;
    }
    return static_cast<std::int32_t>(pos);
}
