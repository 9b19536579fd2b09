/*
 * Stores bytes at a movable write position in a fixed buffer, a growing vector or a file. A
 * failure is remembered in the shared failed_ flag, after which each write is refused. Seeking
 * back overwrites earlier bytes, and a successful seek does not clear the flag.
 */
#include "platform/kit/KitByteSink.h"

#include "platform/kit/KitWriteFault.h"

#include <cstring>
#include <limits>
#include <new>

namespace {
// Positions are reported as 32-bit signed values, so an offset past 2147483647 could not be told.
constexpr std::size_t kMaxOffset = std::numeric_limits<std::int32_t>::max();
}

KitByteSink::~KitByteSink() = default;

KitBufferSink::KitBufferSink(void* buffer, std::size_t capacity)
    : buffer_(static_cast<std::uint8_t*>(buffer)), capacity_(buffer == nullptr ? 0 : capacity) {}

bool KitBufferSink::write(const void* data, std::size_t count) {
    // pos_ stays within capacity_, so the subtraction cannot wrap, as pos_ + count could. With
    // capacity 10 and pos_ 8, a write of 3 is refused whole and pos_ stays 8.
    if (failed_ || count > capacity_ - pos_) {
        failed_ = true;
        return false;
    }
    if (count > 0) {
        std::memcpy(buffer_ + pos_, data, count);
    }
    pos_ += count;
    // Overwriting must not shorten the result: 10 bytes, seek(2), then 3 more leave pos_ 5 and
    // length_ 10.
    length_ = pos_ > length_ ? pos_ : length_;
    return true;
}

std::int32_t KitBufferSink::position() {
    return static_cast<std::int32_t>(pos_);
}

bool KitBufferSink::seek(std::int32_t offset) {
    if (offset < 0 || static_cast<std::size_t>(offset) > capacity_) {
        failed_ = true;
        return false;
    }
    pos_ = static_cast<std::size_t>(offset);
    return true;
}

bool KitVectorSink::write(const void* data, std::size_t count) {
    if (failed_ || pos_ + count > kMaxOffset) {
        failed_ = true;
        return false;
    }
    try {
        // A seek past the end leaves a gap that resize fills with zeros: 4 bytes held, pos_ 6 and
        // 2 written give size 8, with bytes 4 and 5 zero.
        if (bytes_.size() < pos_ + count) {
            bytes_.resize(pos_ + count);
        }
    } catch (const std::bad_alloc&) {
        failed_ = true;
        return false;
    }
    if (count > 0) {
        std::memcpy(bytes_.data() + pos_, data, count);
    }
    pos_ += count;
    return true;
}

std::int32_t KitVectorSink::position() {
    return static_cast<std::int32_t>(pos_);
}

bool KitVectorSink::seek(std::int32_t offset) {
    if (offset < 0) {
        failed_ = true;
        return false;
    }
    pos_ = static_cast<std::size_t>(offset);
    return true;
}

KitFileSink::KitFileSink(const std::string& name) : file_(std::fopen(name.c_str(), "wb")) {
    failed_ = file_ == nullptr;
}

KitFileSink::~KitFileSink() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

// Each write goes through to the file, so that a full disk fails the write that meets it rather
// than the close, which nobody hears of.
bool KitFileSink::write(const void* data, std::size_t count) {
    // failed_ is tested first because it is set when the file did not open, which keeps a null
    // file_ from fwrite.
    if (failed_ || !kitWriteAllowed(KitFileKind::Record) ||
        std::fwrite(data, 1, count, file_) != count || std::fflush(file_) != 0) {
        failed_ = true;
        return false;
    }
    return true;
}

std::int32_t KitFileSink::position() {
    long pos = file_ != nullptr ? std::ftell(file_) : -1;
    if (pos < 0 || static_cast<unsigned long>(pos) > kMaxOffset) {
        failed_ = true;
        return -1;
    }
    return static_cast<std::int32_t>(pos);
}

bool KitFileSink::seek(std::int32_t offset) {
    if (file_ == nullptr || offset < 0 || std::fseek(file_, offset, SEEK_SET) != 0) {
        failed_ = true;
        return false;
    }
    return true;
}
