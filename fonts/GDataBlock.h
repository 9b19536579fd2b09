// A byte buffer with its length, passing tables, glyph data, outlines and glyph bitmaps from
// the font code to its callers and into the caches. A block that owns its bytes frees them; a
// view is valid only while the owner of the bytes (a cache) lives.
#pragma once

#include <cstdint>
#include <memory>

class GDataBlock {
public:
    GDataBlock() = default;
    GDataBlock(std::uint8_t* bytes, std::uint32_t length, bool owned)
        : bytes_(bytes), length_(length), owned_(owned) {}
    GDataBlock(const GDataBlock&) = delete;
    GDataBlock& operator=(const GDataBlock&) = delete;
    ~GDataBlock();

    // A block owning a new zeroed buffer of the length, or null when it cannot be allocated.
    static std::unique_ptr<GDataBlock> allocate(std::uint32_t length);

    std::uint8_t* data() const { return bytes_; }
    std::uint32_t length() const { return length_; }
    bool owned() const { return owned_; }

    // Bytes for a new owner: none for length 0; an owned block hands on its own bytes and
    // becomes a view of them; a view hands out a fresh copy (none when it cannot be allocated).
    std::uint8_t* release();
    // A new block owning release()'s bytes, with the same length.
    std::unique_ptr<GDataBlock> ownedCopy();
    // A view with bytes takes a private copy of them and owns it from then on, so it outlives
    // the bytes' owner; false when the copy cannot be allocated (the block stays a view). An
    // owning or empty block is left as it is.
    bool makeOwned();

    // A new buffer holding a copy of the bytes, or null when it cannot be allocated (or the
    // count is 0).
    static std::uint8_t* copyOf(const std::uint8_t* bytes, std::uint32_t count);

private:
    std::uint8_t* bytes_ = nullptr;
    std::uint32_t length_ = 0;
    bool owned_ = false;
};
