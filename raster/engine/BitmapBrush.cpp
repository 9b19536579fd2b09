/*
 * Replaces a solid colour that a one-bit destination cannot show with a dithered pattern brush,
 * and passes other brushes through unchanged. buildBitmapBrush makes the pattern bitmap, registers
 * a far reference to it and writes that reference into the record's own descriptor.
 * freeBitmapBrush undoes this, and runs before each rebuild and on destruction.
 */
#include "raster/engine/BitmapBrush.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "raster/engine/ColorModel.h"
#include "raster/engine/EngineBitmap.h"
#include "raster/engine/WorkBitmap.h"

#include <cstring>

namespace rasterengine {

namespace {

constexpr int kDitherSize = 16;

bool pure(std::uint8_t level) {
    return level == 0 || level == 255;
}

// Only one bit per pixel dithers. Red 255 with no green or blue has gray 76, so it dithers on one
// plane, but with several planes each component is pure and it stays solid.
bool wantsDither(const EngineBitmap& destination, std::uint32_t colour) {
    if (destination.bitsPixel >= 2) {
        return false;
    }
    if (destination.planes == 1) {
        return !pure(brushGray(colour));
    }
    return !(pure(redOf(colour)) && pure(greenOf(colour)) && pure(blueOf(colour)));
}

// Pixel (x, y) of each plane is set where the plane's level reaches entry y * 16 + x.
void drawDither(const EngineBitmap& pattern, std::uint16_t format, std::uint32_t colour) {
    for (int y = 0; y < kDitherSize; ++y) {
        std::uint8_t* row = scanlineAddress(pattern, static_cast<std::int16_t>(y));
        // The loop below only sets bits, so the row has to start at zero.
        std::memset(row, 0, pattern.rowStride());
        for (int plane = 0; plane < pattern.planes; ++plane) {
            const std::uint8_t level =
                pattern.planes == 1 ? brushGray(colour) : planeComponent(format, plane, colour);
            std::uint8_t* bytes = row + plane * pattern.widthBytes;
            for (int x = 0; x < kDitherSize; ++x) {
                if (level >= kThresholdTable16[y * kDitherSize + x]) {
                    // The leftmost pixel is the high bit: x = 10 sets 0x20 in byte 1.
                    bytes[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
                }
            }
        }
    }
}

} // namespace

BitmapBrush::~BitmapBrush() {
    freeBitmapBrush(*this);
}

std::uint8_t brushGray(std::uint32_t colour) {
    // The weights add up to 100, so white gives exactly 255. Division rounds down: blue 9 alone
    // gives 99 / 100 = 0 and counts as pure black.
    return static_cast<std::uint8_t>(
        (30u * redOf(colour) + 59u * greenOf(colour) + 11u * blueOf(colour)) / 100u);
}

bool buildBitmapBrush(BitmapBrush& record, const std::uint8_t* destination,
                      const std::uint8_t* logicalBrush, bool fill) {
    // This clears the descriptor, so the logicalBrush passed in must not be the record's own. The
    // record keeps the caller's pointer without copying the brush, which must therefore outlive
    // its use.
    freeBitmapBrush(record);
    record.logicalBrush = logicalBrush;
    const std::optional<EngineBitmap> target =
        readBitmapHeader(destination, HeaderUse::PhysicalObject);
    if (logicalBrush == nullptr || !target ||
        kitDecodeU16(logicalBrush + platform::kLogBrushStyle) != platform::kBrushSolid) {
        return true;
    }
    const std::uint32_t colour = kitDecodeU32(logicalBrush + platform::kLogBrushColor);
    if (!wantsDither(*target, colour)) {
        return true;
    }
    std::uint8_t* header =
        createWorkBitmap(kDitherSize, kDitherSize, target->bitsPixel, target->planes, 0);
    if (header == nullptr) {
        // On failure the record describes no brush, rather than the solid one that needed
        // dithering.
        record.logicalBrush = nullptr;
        return false;
    }
    if (fill) {
        drawDither(*readBitmapHeader(header), target->format(), colour);
    }
    record.patternHeader = header;
    record.patternReference = platform::FarReferenceTable::global().add(
        header, pdevice::kDeviceBlockKind, pdevice::kBitmapHeaderSize);
    kitEncodeU16(record.patternDescriptor.data() + platform::kLogBrushStyle,
                 platform::kBrushPattern);
    kitEncodeU32(record.patternDescriptor.data() + platform::kLogBrushPattern,
                 record.patternReference);
    // The record now points into itself, which is why it cannot be copied.
    record.logicalBrush = record.patternDescriptor.data();
    return true;
}

const std::uint8_t* bitmapBrushDescriptor(const BitmapBrush& record) {
    return record.logicalBrush;
}

void freeBitmapBrush(BitmapBrush& record) {
    if (record.patternHeader != nullptr) {
        // The reference goes before the bitmap, so the table never names freed storage. The fields
        // are then cleared, which makes a second call harmless.
        platform::FarReferenceTable::global().remove(record.patternReference);
        deleteWorkBitmap(record.patternHeader);
    }
    record.patternHeader = nullptr;
    record.patternReference = 0;
    record.patternDescriptor = {};
    record.logicalBrush = nullptr;
}

} // namespace rasterengine
