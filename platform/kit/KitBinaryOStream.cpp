/*
 * Encodes values least significant byte first and hands them to emit. Signed and float values are
 * turned into unsigned ones of the same bits, so putU16 and putU32 alone fix the byte order.
 */
#include "platform/kit/KitBinaryOStream.h"

#include <bit>

#include "platform/kit/KitLittleEndian.h"

void KitBinaryOStream::putChar(char c) {
    emit(&c, 1);
}

void KitBinaryOStream::putI16(std::int16_t value) {
    putU16(static_cast<std::uint16_t>(value));
}

void KitBinaryOStream::putU16(std::uint16_t value) {
    std::uint8_t b[2];
    kitEncodeU16(b, value);
    emit(b, 2);
}

void KitBinaryOStream::putI32(std::int32_t value) {
    putU32(static_cast<std::uint32_t>(value));
}

void KitBinaryOStream::putU32(std::uint32_t value) {
    std::uint8_t b[4];
    kitEncodeU32(b, value);
    emit(b, 4);
}

void KitBinaryOStream::putFloat(float value) {
    // 1.0f has the bits 0x3F800000 and goes out as 00 00 80 3F.
    putU32(std::bit_cast<std::uint32_t>(value));
}

void KitBinaryOStream::putBytes(const void* data, std::size_t count) {
    emit(data, count);
}

KitEndianOStream::KitEndianOStream(KitByteSink& sink) : KitBinaryOStream(sink) {
    // The fourth byte, 0, declares the order putU16 and putU32 write; they must change together.
    static const std::uint8_t header[9] = {'e', 's', 1, 0, 2, 2, 4, 2, 2};
    emit(header, sizeof header);
}
