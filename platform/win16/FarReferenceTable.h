// The 32-bit "far pointers" kept in fixed byte layouts handed to the graphics interface. A
// native pointer does not fit in 32 bits, so such a field holds a reference that this table
// resolves to the object. A reference is never 0 and is not handed out again before the 32-bit
// counter wraps, so an unknown or stale value, or one of another kind, resolves to null.
#pragma once

#include "platform/win16/Win16Types.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace platform {

class FarReferenceTable {
public:
    // The table that the driver and its host share.
    static FarReferenceTable& global();

    // A new reference to the object, tagged with the caller's kind of object. A byte block
    // (a structure of the graphics interface, an application buffer) also keeps its size.
    FARREF add(void* object, std::uint16_t kind, std::size_t size = 0);
    // The object of a live reference of that kind, else null.
    void* resolve(FARREF reference, std::uint16_t kind) const;
    // The block of a live reference of that kind and its size in bytes, else null and 0.
    std::uint8_t* resolveBlock(FARREF reference, std::uint16_t kind, std::size_t& size) const;
    // The live reference of that kind to the block at the address and the block's size, else
    // 0 and 0 (for a block the graphics interface hands without its reference, as a FONTINFO).
    FARREF findBlock(const void* block, std::uint16_t kind, std::size_t& size) const;
    template <class T> T* resolveAs(FARREF reference, std::uint16_t kind) const {
        return static_cast<T*>(resolve(reference, kind));
    }
    // Ends a reference; false when it was not live.
    bool remove(FARREF reference);
    std::size_t size() const { return entries_.size(); }
    // Counts the references ended: while it stays, every reference resolves as it did before.
    std::uint64_t removals() const { return removals_; }

private:
    struct Entry {
        void* object;
        std::uint16_t kind;
        std::size_t size;
    };
    std::unordered_map<FARREF, Entry> entries_;
    FARREF next_ = 1;
    std::uint64_t removals_ = 0;
};

} // namespace platform
