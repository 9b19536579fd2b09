#include "platform/kit/KitFixedBufferStream.h"

#include <climits>

KitFixedBufferStream::KitFixedBufferStream(void* buffer, std::size_t capacity)
    : std::iostream(nullptr),
      buffer_(static_cast<char*>(buffer), buffer == nullptr ? 0 : capacity, true) {
    rdbuf(&buffer_);
}

KitFixedBufferStream::KitFixedBufferStream(const void* buffer, std::size_t length)
    // The get area of a stream buffer is not const, but nothing writes through it here.
    : std::iostream(nullptr), buffer_(const_cast<char*>(static_cast<const char*>(buffer)),
                                      buffer == nullptr ? 0 : length, false) {
    rdbuf(&buffer_);
}

KitFixedBufferStream::Buffer::Buffer(char* data, std::size_t capacity, bool writable)
    : data_(data), capacity_(capacity), writable_(writable) {
    setg(data_, data_, data_ + capacity_);
    if (writable_) {
        setp(data_, data_ + capacity_);
    }
}

// The put area ends at the capacity, so the stream buffer's default overflow refuses a byte
// there and the stream sets its bad bit.
KitFixedBufferStream::Buffer::pos_type
KitFixedBufferStream::Buffer::seekoff(off_type offset, std::ios_base::seekdir dir,
                                      std::ios_base::openmode which) {
    const bool in = (which & std::ios_base::in) != 0;
    const bool out = (which & std::ios_base::out) != 0;
    // Moving both positions from "the current one" is ambiguous; a write-only move of a
    // read-only buffer has no position to move.
    if ((!in && !out) || (in && out && dir == std::ios_base::cur) || (out && !writable_)) {
        return pos_type(off_type(-1));
    }
    off_type base = 0;
    if (dir == std::ios_base::cur) {
        base = in ? gptr() - eback() : pptr() - pbase();
    } else if (dir == std::ios_base::end) {
        base = static_cast<off_type>(capacity_);
    }
    const off_type position = base + offset;
    if (position < 0 || position > static_cast<off_type>(capacity_)) {
        return pos_type(off_type(-1));
    }
    if (in) {
        setg(data_, data_ + position, data_ + capacity_);
    }
    if (out) {
        setp(data_, data_ + capacity_);
        // pbump takes an int: a buffer past 2 GB moves in steps.
        for (off_type left = position; left > 0;) {
            const int step = left > INT_MAX ? INT_MAX : static_cast<int>(left);
            pbump(step);
            left -= step;
        }
    }
    return pos_type(position);
}

KitFixedBufferStream::Buffer::pos_type
KitFixedBufferStream::Buffer::seekpos(pos_type position, std::ios_base::openmode which) {
    return seekoff(off_type(position), std::ios_base::beg, which);
}
