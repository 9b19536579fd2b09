// Binary virtual output: a character is one byte, 16- and 32-bit values (and floats, as their
// IEEE bits) are written least significant byte first.
#pragma once

#include "platform/kit/KitVOStream.h"

class KitBinaryOStream : public KitVOStream {
public:
    explicit KitBinaryOStream(KitByteSink& sink) : KitVOStream(sink) {}

    void putChar(char c) override;
    void putI16(std::int16_t value) override;
    void putU16(std::uint16_t value) override;
    void putI32(std::int32_t value) override;
    void putU32(std::uint32_t value) override;
    void putFloat(float value) override;
    void putBytes(const void* data, std::size_t count) override;
};

// Endian-tagged virtual output: the header 'e' 's' 1, the byte-order code (0, least
// significant byte first, the order written here) and the sizes 2, 2, 4, 2, 2 of the basic
// value types, then the values as on the binary stream.
class KitEndianOStream : public KitBinaryOStream {
public:
    explicit KitEndianOStream(KitByteSink& sink);
};
