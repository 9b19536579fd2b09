// The writing side of the attribute-tree stream: node fields put on a binary virtual stream,
// little-endian, with versions and ids in the width of the mode (16 bits compact, 32 full).
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/GStreamManager.h"
#include "platform/kit/KitVOStream.h"

class MPersistent;

class GAttributeTreeOutput {
public:
    // The manager owns the stream and tells and moves its write offset.
    GAttributeTreeOutput(KitVOStream& stream, GStreamManager<KitVOStream>& manager, bool compact)
        : stream_(stream), manager_(manager), compact_(compact) {}

    bool compact() const { return compact_; }
    bool failed() const { return stream_.failed(); }
    KitVOStream& stream() { return stream_; }

    void byte(std::uint8_t value) { stream_.putChar(static_cast<char>(value)); }
    void u16(std::uint16_t value) { stream_.putU16(value); }
    void i16(std::int16_t value) { stream_.putI16(value); }
    void u32(std::uint32_t value) { stream_.putU32(value); }
    // V: the low 16 bits in compact mode.
    void version(std::uint32_t value);
    // I: the low 16 bits of the id in compact mode.
    void id(std::int32_t value);
    void bytes(std::string_view text) { stream_.putBytes(text.data(), text.size()); }
    // The kit's string store: 16-bit length, the length again, the bytes.
    void countedString(std::string_view text);
    // One outermost recursive store of the object (a fresh reference table, no magic).
    void objectBlock(const MPersistent* object);

    // The write offset of the underlying stream, -1 when it cannot be told.
    std::int32_t position() { return manager_.position(); }
    void seek(std::int32_t offset) { manager_.seek(offset); }

private:
    KitVOStream& stream_;
    GStreamManager<KitVOStream>& manager_;
    bool compact_;
};
