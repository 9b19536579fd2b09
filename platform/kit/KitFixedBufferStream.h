// A standard byte stream over a caller's fixed buffer, which must outlive the stream. The
// stream's end is the buffer's capacity, so seeking to the end and telling gives the room. A
// write past the capacity stores nothing beyond the buffer and sets the bad bit; a read past it
// ends the input. Reading and writing keep positions of their own, both starting at 0.
#pragma once

#include <cstddef>
#include <istream>
#include <streambuf>

class KitFixedBufferStream : public std::iostream {
public:
    // Reads and writes `capacity` bytes at `buffer`.
    KitFixedBufferStream(void* buffer, std::size_t capacity);
    // Reads the `length` bytes at `buffer`; every write sets the bad bit.
    KitFixedBufferStream(const void* buffer, std::size_t length);

    KitFixedBufferStream(const KitFixedBufferStream&) = delete;
    KitFixedBufferStream& operator=(const KitFixedBufferStream&) = delete;

private:
    class Buffer : public std::streambuf {
    public:
        Buffer(char* data, std::size_t capacity, bool writable);

    protected:
        pos_type seekoff(off_type offset, std::ios_base::seekdir dir,
                         std::ios_base::openmode which) override;
        pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

    private:
        char* data_;
        std::size_t capacity_;
        bool writable_;
    };

    Buffer buffer_;
};
