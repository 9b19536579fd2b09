/*
 * Decodes the header of a device-independent bitmap and turns the caller's rows into a bitmap
 * object with the boxes of a transfer beside it. The constructor does the validation and leaves
 * supported_ false at the first failed check, so later methods test that one flag instead of the
 * fields. place works out row order, mirroring and boxes and gets its bitmap from bitmapOver,
 * which asks newPalette for the colours. The object keeps the info pointer and reads the table and
 * masks through it later, so the info block must outlive it.
 */
#include "win16/DeviceIndependentBitmap.h"

#include "image/GRGBColor.h"
#include "platform/kit/KitLittleEndian.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

constexpr std::uint32_t kMaskCount = 3;
// Rows and widths are 16-bit coordinates, rows at most 65535 bytes.
constexpr std::int32_t kMaxSide = 0x7FFF;
constexpr std::uint32_t kMaxRowBytes = 0xFFFF;

bool knownBitCount(std::uint16_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

// Sorts the ends of both axes, then narrows them to 16 bits: (100, 20, 50, 80) becomes (50, 20,
// 100, 80).
GBox normalisedBox(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return GBox{static_cast<std::int16_t>(std::min(left, right)),
                static_cast<std::int16_t>(std::min(top, bottom)),
                static_cast<std::int16_t>(std::max(left, right)),
                static_cast<std::int16_t>(std::max(top, bottom))};
}

// Expects a normalised box; one with swapped ends counts as empty too.
bool isEmptyBox(const GBox& box) {
    return box.left >= box.right || box.top >= box.bottom;
}

DeviceIndependentBitmap::DeviceIndependentBitmap(const std::uint8_t* info, std::uint32_t infoSize)
    : info_(info) {
    if (info == nullptr || infoSize < kHeaderSize) {
        return;
    }
    headerSize_ = kitDecodeU32(info);
    width_ = static_cast<std::int32_t>(kitDecodeU32(info + kWidthField));
    height_ = static_cast<std::int32_t>(kitDecodeU32(info + kHeightField));
    planes_ = kitDecodeU16(info + kPlanesField);
    bitCount_ = kitDecodeU16(info + kBitCountField);
    compression_ = kitDecodeU32(info + kCompressionField);
    sizeImage_ = kitDecodeU32(info + kSizeImageField);
    const std::uint32_t used = kitDecodeU32(info + kClrUsedField);
    // The bit count has to be checked before the shift below, which then yields at most 1 << 8.
    if (compression_ > kBitFields || !knownBitCount(bitCount_) || headerSize_ > infoSize) {
        return;
    }
    if (bitCount_ <= 8) {
        const std::uint32_t most = 1u << bitCount_;
        if (used > most) {
            return;
        }
        // A count of 0 stands for the full table, 256 entries at 8 bits.
        colourEntries_ = used == 0 ? most : used;
    } else {
        colourEntries_ = used;
    }
    // Computed in 64 bits, since a biClrUsed of 0x40000000 times 4 would wrap to 0 in 32 bits and
    // pass the size check.
    std::uint64_t table = std::uint64_t{colourEntries_} * kQuadSize;
    // The masks take the table's place whatever biClrUsed says; after a 40-byte header tableEnd_
    // is then 52.
    if (masksGiven()) {
        table = kMaskCount * kQuadSize;
    }
    if (headerSize_ + table > infoSize) {
        return;
    }
    tableEnd_ = static_cast<std::uint32_t>(headerSize_ + table);
    // INT_MIN is ruled out before rows() runs, because negating it overflows.
    if (width_ <= 0 || width_ > kMaxSide || height_ == 0 || height_ == INT_MIN ||
        rows() > kMaxSide) {
        return;
    }
    // Whole bytes first, then up to a multiple of 4: 33 pixels of 1 bit give 5 bytes, then 8. At
    // 32 bits, 16383 pixels give 65532 bytes and pass, while 16384 give 65536 and fail.
    const std::uint64_t bytes = (std::uint64_t{bitCount_} * std::uint32_t(width_) + 7) / 8;
    rowBytes_ = static_cast<std::uint32_t>((bytes + 3) / 4 * 4);
    supported_ = rowBytes_ <= kMaxRowBytes;
}

std::uint32_t DeviceIndependentBitmap::imageSize(std::int32_t count) const {
    return rowBytes_ * static_cast<std::uint32_t>(count < 0 ? rows() : count);
}

GPaletteTable* DeviceIndependentBitmap::newPalette() const {
    if (!supported_ || bitCount_ > 8) {
        return nullptr;
    }
    auto* palette = new GPaletteTable(KitPtrOrderedVector<GColor>());
    for (std::uint32_t i = 0; i < colourEntries_; ++i) {
        const std::uint8_t* quad = info_ + headerSize_ + i * kQuadSize;
        palette->append(new GRGBColor(quad[2], quad[1], quad[0], 255));
    }
    return palette;
}

GBitmap DeviceIndependentBitmap::bitmapOver(const std::uint8_t* bits, std::uint32_t bitsSize,
                                            std::int32_t count, std::uint16_t bottomUp,
                                            std::uint16_t mirrored,
                                            GGrayConverter grayConverter) const {
    if (!supported_ || bits == nullptr || count <= 0) {
        return GBitmap();
    }
    std::uint32_t size = imageSize(count);
    std::uint16_t code = 0;
    if (isRunLength()) {
        // The packed data ends with the buffer, or earlier where biSizeImage says so.
        code = compression_ == kRle4 ? 1 : 2;
        // With an 800-byte buffer, a biSizeImage of 500 gives 500, and one of 0 or 900 gives 800.
        size = sizeImage_ != 0 && sizeImage_ < bitsSize ? sizeImage_ : bitsSize;
    } else if (size > bitsSize) {
        return GBitmap();
    }
    std::uint32_t masks[kMaskCount] = {};
    if (masksGiven()) {
        for (std::uint32_t i = 0; i < kMaskCount; ++i) {
            masks[i] = kitDecodeU32(info_ + headerSize_ + i * kQuadSize);
        }
    }
    GBitmap bitmap(0, const_cast<std::uint8_t*>(bits), size, 4,
                   GBox{0, 0, static_cast<std::int16_t>(width_), static_cast<std::int16_t>(count)},
                   static_cast<std::uint8_t>(bitCount_), static_cast<std::uint8_t>(planes_), 0,
                   code, newPalette(), bottomUp, mirrored, masksGiven() ? 1 : 0, masks[0], masks[1],
                   masks[2], 0, 0, 0);
    if (grayConverter != nullptr && !bitmap.isNull()) {
        bitmap.setGrayConverter(grayConverter);
    }
    return bitmap;
}

DibPlacement DeviceIndependentBitmap::place(const std::uint8_t* bits, std::uint32_t bitsSize,
                                            std::int32_t count, const GBox& destination,
                                            const GBox& source,
                                            GGrayConverter grayConverter) const {
    const bool flipped = isTopDown() != (destination.bottom < destination.top);
    const bool mirrored = destination.right < destination.left;
    DibPlacement placed;
    placed.bitmap =
        bitmapOver(bits, bitsSize, count, flipped ? 0 : 1, mirrored ? 1 : 0, grayConverter);
    placed.destination =
        normalisedBox(destination.left, destination.top, destination.right, destination.bottom);
    if (placed.bitmap.isNull()) {
        return placed;
    }
    // The sign of the source size is dropped: the box runs from source.left and source.top by the
    // magnitude.
    const std::int32_t width = std::abs(source.right - source.left);
    const std::int32_t height = std::abs(source.bottom - source.top);
    // Turns a row counted from the bottom into one counted from the top: with 100 rows, a source
    // at 10 of height 20 becomes rows 70 to 90.
    const std::int32_t top = count - (source.top + height);
    placed.source = GBox::intersection(
        normalisedBox(source.left, top, source.left + width, top + height), placed.bitmap.bounds());
    return placed;
}
