// The reading side of the attribute-tree stream: node fields taken from a binary virtual
// stream over outside data. The input ends at its last byte, when the stream fails, or when a
// reader gives up on it (end()); from then on every byte reads 0xFF and every value 0, and
// ended() tells the readers, so that each of their loops stops.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/GStreamManager.h"
#include "platform/kit/KitVIStream.h"

class MPersistent;

class GAttributeTreeInput {
public:
    // The manager owns the stream and tells its read offset.
    GAttributeTreeInput(KitVIStream& stream, GStreamManager<KitVIStream>& manager, bool compact)
        : stream_(stream), manager_(manager), compact_(compact) {}

    bool compact() const { return compact_; }
    bool ended() const { return ended_ || stream_.failed(); }
    // Nothing more is read from this input.
    void end() { ended_ = true; }
    KitVIStream& stream() { return stream_; }

    std::uint8_t byte();
    std::uint16_t u16();
    std::int16_t i16();
    std::uint32_t u32();
    // V and I, widened with zero bits in compact mode.
    std::uint32_t version() { return compact_ ? u16() : u32(); }
    std::int32_t id() { return static_cast<std::int32_t>(version()); }
    // The kit's string store; empty when cut short.
    std::string countedString();
    // count bytes as a text; empty when cut short.
    std::string bytes(std::uint16_t count);
    // One outermost recursive restore (a new object the caller owns, or null).
    MPersistent* objectBlock();

    // The read offset of the underlying stream, -1 when it cannot be told.
    std::int32_t position() { return manager_.position(); }
    // Reads and drops bytes until the read offset reaches target; stops at once when the
    // offset is already there or past it, and at the end of the input.
    void skipTo(std::int32_t target);

private:
    KitVIStream& stream_;
    GStreamManager<KitVIStream>& manager_;
    bool compact_;
    bool ended_ = false;
};
