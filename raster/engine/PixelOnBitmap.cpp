/*
 * Reads or writes a single pixel straight in a bitmap's memory. The header is decoded and the
 * coordinates checked before an address is formed; a null drawing mode then selects the read path,
 * any other the write path. Both paths switch on the same pixel format, so the bit and byte
 * positions used in one must match those in the other.
 */
#include "raster/engine/PixelOnBitmap.h"

#include "raster/engine/ColorModel.h"
#include "raster/engine/DrawingMode.h"
#include "raster/engine/EngineBitmap.h"
#include "raster/engine/Rop2.h"

#include <optional>

namespace rasterengine {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

// The colour reference that a three-plane pixel's set planes make up.
std::uint32_t threePlaneColour(std::uint16_t format, const std::uint8_t* row,
                               std::uint16_t widthBytes, std::uint32_t x) {
    std::uint32_t colour = 0;
    for (int plane = 0; plane < 3; ++plane) {
        // The planes of one row lie widthBytes apart. For x = 10 the bit is 0x20 of byte 1 in each
        // plane.
        if ((row[plane * widthBytes + x / 8] & (0x80 >> (x % 8))) == 0) {
            continue;
        }
        // The component that the plane holds.
        for (int shift = 0; shift < 24; shift += 8) {
            // Probing planeComponent with one pure component at a time finds the plane's colour,
            // so the plane order is not repeated here.
            if (planeComponent(format, plane, 0xFFu << shift) == 0xFF) {
                colour |= 0xFFu << shift;
            }
        }
    }
    return colour;
}

void putBit(std::uint8_t* byte, std::uint32_t x, bool set) {
    // The leftmost pixel is the highest bit; the byte's other seven pixels are kept. The caller
    // passes the byte that already contains x.
    const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
    *byte = static_cast<std::uint8_t>(set ? *byte | bit : *byte & ~bit);
}

} // namespace

std::uint32_t pixelOnBitmap(const std::uint8_t* destination, std::int16_t x, std::int16_t y,
                            std::uint32_t colour, const std::uint8_t* drawMode) {
    const std::optional<EngineBitmap> target = readBitmapHeader(destination);
    // Negative coordinates must be turned away here, before the column becomes unsigned.
    if (!target || x < 0 || y < 0 || x >= target->width || y >= target->height) {
        return 1;
    }
    std::uint8_t* row = RowCursor(*target, y).address();
    const auto column = static_cast<std::uint32_t>(x);
    const std::uint16_t format = target->format();
    if (drawMode == nullptr) {
        switch (format) {
        case kFormat1Bit:
            return (row[column / 8] & (0x80 >> (column % 8))) != 0 ? kWhite : 0;
        case kFormat3Plane1Bit:
            return threePlaneColour(format, row, target->widthBytes, column);
        case kFormat8Bit:
            return row[column] * 0x010101u;
        default: {
            const std::uint8_t* pixel = row + column * 3;
            // Bytes are stored blue, green, red: 10 20 30 (hex) reads as 0x102030, red lowest.
            return std::uint32_t{pixel[2]} | std::uint32_t{pixel[1]} << 8 |
                   std::uint32_t{pixel[0]} << 16;
        }
        }
    }
    const std::uint16_t rop2 = readDrawingMode(drawMode).rop2;
    // At x = 18, y = 5 the entry is 2 * 16 + 5 = 37.
    const std::uint8_t threshold = kThresholdTable16[(column % 16) * 16 + std::uint32_t(y) % 16];
    switch (format) {
    case kFormat1Bit:
        putBit(row + column / 8, column, bitmapGray(colour) >= threshold);
        break;
    case kFormat3Plane1Bit:
        // All three planes share one threshold, so equal components give equal bits.
        for (int plane = 0; plane < 3; ++plane) {
            putBit(row + plane * target->widthBytes + column / 8, column,
                   planeComponent(format, plane, colour) >= threshold);
        }
        break;
    case kFormat8Bit:
        row[column] = applyRop2<std::uint8_t>(rop2, bitmapGray(colour), row[column]);
        break;
    default: {
        std::uint8_t* pixel = row + column * 3;
        pixel[0] = applyRop2<std::uint8_t>(rop2, blueOf(colour), pixel[0]);
        pixel[1] = applyRop2<std::uint8_t>(rop2, greenOf(colour), pixel[1]);
        pixel[2] = applyRop2<std::uint8_t>(rop2, redOf(colour), pixel[2]);
        break;
    }
    }
    return 1;
}

} // namespace rasterengine
