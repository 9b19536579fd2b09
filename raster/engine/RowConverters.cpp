#include "raster/engine/RowConverters.h"

#include "raster/engine/ColorModel.h"
#include "raster/engine/EngineBitmap.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

namespace rasterengine {

namespace {

std::uint64_t loadBigEndian(const std::uint8_t* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native == std::endian::little) {
        word = __builtin_bswap64(word);
    }
    return word;
}

void storeBigEndian(std::uint8_t* at, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) {
        word = __builtin_bswap64(word);
    }
    std::memcpy(at, &word, sizeof word);
}

// Source bits sourceBit .. sourceBit + width - 1 (memory order: bit 7 of each byte first) to
// `out` from bit outBit on. Only the source bytes holding those bits are read; the other bits
// of the first and last bytes written take any value.
void extractBits(std::uint8_t* out, std::uint32_t outBit, const std::uint8_t* source,
                 std::int32_t sourceBit, std::int32_t width) {
    const std::int64_t firstByte = sourceBit / 8;
    const std::int64_t lastByte = (std::int64_t{sourceBit} + width - 1) / 8;
    const std::int64_t outFirst = outBit / 8;
    const std::int64_t outLast = (std::int64_t{outBit} + width - 1) / 8;
    const std::int64_t shift = std::int64_t{sourceBit} - outBit;
    const int r = static_cast<int>(((shift % 8) + 8) % 8);
    // Output byte j starts in source byte j + byteShift, r bits in.
    const std::int64_t byteShift = (shift - r) / 8;
    if (r == 0) {
        std::memcpy(out + outFirst, source + firstByte, std::size_t(lastByte - firstByte + 1));
        return;
    }
    const auto byteAt = [&](std::int64_t q) -> unsigned {
        return q >= firstByte && q <= lastByte ? source[q] : 0u;
    };
    for (std::int64_t j = outFirst; j <= outLast;) {
        const std::int64_t q = j + byteShift;
        if (q >= firstByte && q + 8 <= lastByte && j + 8 <= outLast + 1) {
            storeBigEndian(out + j, loadBigEndian(source + q) << r | source[q + 8] >> (8 - r));
            j += 8;
        } else {
            out[j] = static_cast<std::uint8_t>(byteAt(q) << r | byteAt(q + 1) >> (8 - r));
            ++j;
        }
    }
}

// The bytes of the converted row that hold the destination's pixels.
std::size_t rowBytes(const RowConversion& c) {
    return std::size_t{c.words} * 4;
}

void invert(std::uint8_t* out, const std::uint8_t* in, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
        out[i] = static_cast<std::uint8_t>(~in[i]);
    }
}

// 1 bit to 1 bit, plane for plane: the 0 bits are copied in the masked mode.
void copyBits(const RowConversion& c, const std::uint8_t* source, int) {
    extractBits(c.row, c.offset, source, c.sourceX, c.width);
    if (c.mode != CopyMode::Plain) {
        invert(c.mask, c.row, rowBytes(c));
    }
}

// One plane to three: a set bit takes the background colour, a clear one the text colour; the
// plane's bit is set where that colour's component for the plane is not 0.
void bitsToPlanes(const RowConversion& c, const std::uint8_t* source, int plane) {
    extractBits(c.row, c.offset, source, c.sourceX, c.width);
    const std::size_t bytes = rowBytes(c);
    if (c.mode != CopyMode::Plain) {
        invert(c.mask, c.row, bytes);
    }
    const bool whenSet = planeComponent(kFormat3Plane1Bit, plane, c.background) != 0;
    const bool whenClear = planeComponent(kFormat3Plane1Bit, plane, c.text) != 0;
    if (whenSet && whenClear) {
        std::memset(c.row, 0xFF, bytes);
    } else if (!whenSet && !whenClear) {
        std::memset(c.row, 0, bytes);
    } else if (!whenSet) {
        invert(c.row, c.row, bytes);
    }
}

// Each bit of a byte as a byte, bit 7 first: 0xFF where set.
constexpr std::array<std::array<std::uint8_t, 8>, 256> kBitBytes = [] {
    std::array<std::array<std::uint8_t, 8>, 256> table{};
    for (unsigned value = 0; value < 256; ++value) {
        for (unsigned bit = 0; bit < 8; ++bit) {
            table[value][bit] = (value >> (7 - bit) & 1) != 0 ? 0xFF : 0;
        }
    }
    return table;
}();

// What a 1-bit source pixel becomes on a deeper destination: the pixel's bytes and whether it
// is copied, for a set and for a clear source bit.
struct BitPixels {
    std::uint32_t set = 0;
    std::uint32_t clear = 0;
    bool copySet = true;
    bool copyClear = true;
};

// Plainly a set bit is the background and a clear one the text colour. The transparent and
// masked copies write the text colour where the bit is clear and keep the destination where
// it is set (the background), whatever the background colour: a white one would otherwise
// turn the bitmap into its negative.
BitPixels bitPixels(const RowConversion& c, std::uint32_t background, std::uint32_t text) {
    if (c.mode == CopyMode::Plain) {
        return {background, text, true, true};
    }
    return {text, text, false, true};
}

bool sourceBit(const std::uint8_t* source, std::int64_t x) {
    return (source[x / 8] >> (7 - x % 8) & 1) != 0;
}

void bitsToGray(const RowConversion& c, const std::uint8_t* source, int) {
    const BitPixels pixels = bitPixels(c, bitmapGray(c.background), bitmapGray(c.text));
    const bool masking = c.mode != CopyMode::Plain;
    std::uint8_t* out = c.row + c.offset;
    std::uint8_t* mask = c.mask + c.offset;
    std::int64_t k = 0;
    const auto one = [&] {
        const bool set = sourceBit(source, c.sourceX + k);
        out[k] = static_cast<std::uint8_t>(set ? pixels.set : pixels.clear);
        if (masking) {
            mask[k] = (set ? pixels.copySet : pixels.copyClear) ? 0xFF : 0;
        }
        ++k;
    };
    while (k < c.width && (c.sourceX + k) % 8 != 0) {
        one();
    }
    // Eight pixels from each whole source byte.
    const std::uint64_t setBytes = pixels.set * 0x0101010101010101u;
    const std::uint64_t clearBytes = pixels.clear * 0x0101010101010101u;
    const std::uint64_t copySet = pixels.copySet ? ~std::uint64_t{0} : 0;
    const std::uint64_t copyClear = pixels.copyClear ? ~std::uint64_t{0} : 0;
    for (; k + 8 <= c.width; k += 8) {
        std::uint64_t bits;
        std::memcpy(&bits, kBitBytes[source[(c.sourceX + k) / 8]].data(), sizeof bits);
        const std::uint64_t value = (bits & setBytes) | (~bits & clearBytes);
        std::memcpy(out + k, &value, sizeof value);
        if (masking) {
            const std::uint64_t copy = (bits & copySet) | (~bits & copyClear);
            std::memcpy(mask + k, &copy, sizeof copy);
        }
    }
    while (k < c.width) {
        one();
    }
}

void putPixel(std::uint8_t* at, std::uint32_t pixel) {
    at[0] = static_cast<std::uint8_t>(pixel);
    at[1] = static_cast<std::uint8_t>(pixel >> 8);
    at[2] = static_cast<std::uint8_t>(pixel >> 16);
}

void bitsToColour(const RowConversion& c, const std::uint8_t* source, int) {
    const BitPixels pixels = bitPixels(c, pixelOrder(c.background), pixelOrder(c.text));
    for (std::int64_t k = 0; k < c.width; ++k) {
        const bool set = sourceBit(source, c.sourceX + k);
        putPixel(c.row + c.offset + k * 3, set ? pixels.set : pixels.clear);
        if (c.mode != CopyMode::Plain) {
            const bool copy = set ? pixels.copySet : pixels.copyClear;
            std::memset(c.mask + c.offset + k * 3, copy ? 0xFF : 0, 3);
        }
    }
}

// 24 bits to 1: white where any byte of the pixel has bit 7 set.
void colourToBits(const RowConversion& c, const std::uint8_t* source, int) {
    for (std::int64_t k = 0; k < c.width; ++k) {
        const std::uint8_t* pixel = source + (c.sourceX + k) * 3;
        const std::int64_t bit = c.offset + k;
        const auto flag = static_cast<std::uint8_t>(0x80 >> (bit % 8));
        if (((pixel[0] | pixel[1] | pixel[2]) & 0x80) != 0) {
            c.row[bit / 8] |= flag;
        } else {
            c.row[bit / 8] &= static_cast<std::uint8_t>(~flag);
        }
    }
}

// 8 to 8 and 24 to 24 bits: the transparent copy keeps the pixels of the background's value,
// the masked one copies every pixel.
template <std::size_t BytesPerPixel>
void copyBytes(const RowConversion& c, const std::uint8_t* source, int) {
    const std::size_t bytes = std::size_t(c.width) * BytesPerPixel;
    const std::uint8_t* from = source + std::size_t(c.sourceX) * BytesPerPixel;
    std::memcpy(c.row + c.offset, from, bytes);
    std::uint8_t* mask = c.mask + c.offset;
    if (c.mode == CopyMode::Masked) {
        std::memset(mask, 0xFF, bytes);
    } else if (c.mode == CopyMode::Transparent) {
        std::uint8_t background[3] = {bitmapGray(c.background), 0, 0};
        if constexpr (BytesPerPixel == 3) {
            putPixel(background, pixelOrder(c.background));
        }
        for (std::size_t i = 0; i < bytes; i += BytesPerPixel) {
            const bool kept = std::memcmp(from + i, background, BytesPerPixel) == 0;
            std::memset(mask + i, kept ? 0 : 0xFF, BytesPerPixel);
        }
    }
}

} // namespace

RowConverter rowConverter(std::uint16_t sourceFormat, std::uint16_t destinationFormat,
                          CopyMode mode) {
    switch (sourceFormat << 16 | destinationFormat) {
    case kFormat1Bit << 16 | kFormat1Bit:
    case kFormat3Plane1Bit << 16 | kFormat3Plane1Bit:
        return copyBits;
    case kFormat1Bit << 16 | kFormat3Plane1Bit:
        return bitsToPlanes;
    case kFormat1Bit << 16 | kFormat8Bit:
        return bitsToGray;
    case kFormat1Bit << 16 | kFormat24Bit:
        return bitsToColour;
    case kFormat24Bit << 16 | kFormat1Bit:
        return mode == CopyMode::Plain ? colourToBits : nullptr;
    case kFormat8Bit << 16 | kFormat8Bit:
        return copyBytes<1>;
    case kFormat24Bit << 16 | kFormat24Bit:
        return copyBytes<3>;
    default:
        return nullptr;
    }
}

} // namespace rasterengine
