// Binary virtual input: the counterpart of KitBinaryOStream.
#pragma once

#include "platform/kit/KitVIStream.h"

class KitBinaryIStream : public KitVIStream {
public:
    explicit KitBinaryIStream(KitByteSource& source) : KitVIStream(source) {}

    bool getChar(char& c) override;
    bool getI16(std::int16_t& value) override;
    bool getU16(std::uint16_t& value) override;
    bool getI32(std::int32_t& value) override;
    bool getU32(std::uint32_t& value) override;
    bool getFloat(float& value) override;
    bool getBytes(void* data, std::size_t count) override;

protected:
    // Values are stored most significant byte first (an endian-tagged stream may say so).
    bool bigEndian_ = false;
};

// Endian-tagged virtual input: reads and checks the 9-byte header at construction. A header
// that is not 'e' 's' 1 with byte-order code 0 or 1 and the sizes 2, 2, 4, 2, 2 fails the
// stream; values in the other byte order are converted.
class KitEndianIStream : public KitBinaryIStream {
public:
    explicit KitEndianIStream(KitByteSource& source);
};
