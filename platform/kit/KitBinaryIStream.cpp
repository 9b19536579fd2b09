/*
 * Decodes binary values from a byte source, with each typed getter drawing its bytes through take
 * and then assembling them in the order bigEndian_ selects. Signed and float getters reuse the
 * unsigned ones, so byte order is settled in getU16 and getU32 alone.
 */
#include "platform/kit/KitBinaryIStream.h"

#include <bit>

#include "platform/kit/KitLittleEndian.h"

bool KitBinaryIStream::getChar(char& c) {
    return take(&c, 1);
}

bool KitBinaryIStream::getI16(std::int16_t& value) {
    std::uint16_t u;
    bool ok = getU16(u);
    value = static_cast<std::int16_t>(u);
    return ok;
}

bool KitBinaryIStream::getU16(std::uint16_t& value) {
    std::uint8_t b[2];
    bool ok = take(b, 2);
    value = bigEndian_ ? static_cast<std::uint16_t>((b[0] << 8) | b[1]) : kitDecodeU16(b);
    return ok;
}

bool KitBinaryIStream::getI32(std::int32_t& value) {
    std::uint32_t u;
    bool ok = getU32(u);
    value = static_cast<std::int32_t>(u);
    return ok;
}

bool KitBinaryIStream::getU32(std::uint32_t& value) {
    std::uint8_t b[4];
    bool ok = take(b, 4);
    if (bigEndian_) {
        // The top byte is widened to unsigned first because 0x80 << 24 does not fit an int. Bytes
        // 12 34 56 78 (hex) give 0x12345678.
        value = (static_cast<std::uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
    } else {
        value = kitDecodeU32(b);
    }
    return ok;
}

bool KitBinaryIStream::getFloat(float& value) {
    std::uint32_t bits;
    bool ok = getU32(bits);
    value = std::bit_cast<float>(bits);
    return ok;
}

bool KitBinaryIStream::getBytes(void* data, std::size_t count) {
    return take(data, count);
}

KitEndianIStream::KitEndianIStream(KitByteSource& source) : KitBinaryIStream(source) {
    std::uint8_t h[9];
    // Without a full header there is nothing to check, so bigEndian_ stays false.
    if (!take(h, sizeof h)) {
        return;
    }
    bool valid = h[0] == 'e' && h[1] == 's' && h[2] == 1 && h[3] <= 1 && h[4] == 2 && h[5] == 2 &&
                 h[6] == 4 && h[7] == 2 && h[8] == 2;
    if (!valid) {
        setFailed();
    }
    bigEndian_ = h[3] == 1;
}
