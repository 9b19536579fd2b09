#include "raster/engine/BitBlt.h"

#include "platform/kit/KitLittleEndian.h"
#include "raster/engine/BrushInUse.h"
#include "raster/engine/ColorModel.h"
#include "raster/engine/DrawingMode.h"
#include "raster/engine/EngineBitmap.h"
#include "raster/engine/PhysicalBrush.h"
#include "raster/engine/RopCombiners.h"
#include "raster/engine/RowConverters.h"
#include "raster/engine/WorkBitmap.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace rasterengine {

namespace {

constexpr std::uint32_t kAllOnes = 0xFFFFFFFF;

// The last row of a bitmap, whose words may run past the bitmap's storage.
GrowingBlock& lastRowBuffer() {
    static GrowingBlock block;
    return block;
}

// The indices whose source row, on the destination bitmap itself, is read where it lies when its
// bits line up with the destination's.
bool copiesInPlace(std::uint8_t index) {
    return index == 0x00 || index == 0xAA || index == 0xCC || index == 0xF0 || index == 0xFF;
}

// SRCCOPY between two bitmaps of one format, both rectangles starting on a byte: the rows'
// bytes are moved where they lie, and a partly covered last byte keeps the bits right of the
// rectangle. The rectangles are clipped; rows never cross a segment.
void copyWholeBytes(const EngineBitmap& to, std::int32_t dx, std::int32_t dy,
                    const EngineBitmap& from, std::int32_t sx, std::int32_t sy, std::int32_t w,
                    std::int32_t h) {
    const std::uint32_t bpp = to.bitsPixel;
    const std::size_t toStart = std::uint32_t(dx) * bpp / 8;
    const std::size_t fromStart = std::uint32_t(sx) * bpp / 8;
    const std::uint32_t bits = std::uint32_t(w) * bpp;
    const std::size_t moved = (bits + 7) / 8;
    // The bits of the last byte right of the rectangle.
    const auto kept = static_cast<std::uint8_t>(bits % 8 != 0 ? 0xFF >> bits % 8 : 0);
    RowCursor toRow(to, dy);
    RowCursor fromRow(from, sy);
    for (std::int32_t n = 0;;) {
        for (std::size_t plane = 0; plane < to.planes; ++plane) {
            std::uint8_t* d = toRow.address() + plane * to.widthBytes + toStart;
            const std::uint8_t* s = fromRow.address() + plane * from.widthBytes + fromStart;
            // Read before the move: the two bitmaps' storage may overlap.
            std::uint8_t last = 0, tail = 0;
            if (kept != 0) {
                last = d[moved - 1];
                tail = s[moved - 1];
            }
            std::memmove(d, s, moved);
            if (kept != 0) {
                d[moved - 1] = static_cast<std::uint8_t>((last & kept) | (tail & ~kept));
            }
        }
        if (++n == h) {
            return;
        }
        toRow.step(1);
        fromRow.step(1);
    }
}

} // namespace

std::int16_t bitBltOnBitmap(const std::uint8_t* destination, std::int16_t destX, std::int16_t destY,
                            const std::uint8_t* source, std::int16_t sourceX, std::int16_t sourceY,
                            std::int16_t width, std::int16_t height, std::uint32_t rop,
                            const std::uint8_t* brush, std::size_t brushBlockSize,
                            const std::uint8_t* drawMode, std::int16_t flag) {
    const std::optional<EngineBitmap> target = readBitmapHeader(destination);
    const std::uint32_t ropIndex = rop >> 16;
    // Indices beyond 255 have no function: every row stays.
    if (!target || ropIndex > 0xFF) {
        return 1;
    }
    const auto index = static_cast<std::uint8_t>(ropIndex);
    const DrawingMode mode = readDrawingMode(drawMode);

    CopyMode copyMode = CopyMode::Plain;
    if (mode.backgroundMode == kBkModeMasked) {
        copyMode = CopyMode::Masked;
    } else if (flag != 0 && mode.backgroundMode == platform::kBkModeTransparent && index == 0xCC &&
               target->bitsPixel != 1) {
        copyMode = CopyMode::Transparent;
    }
    // Only the operations that read the pattern need the brush; a hollow one, or none, draws
    // nothing.
    const bool usesPattern = ropUsesPattern(index) != 0;
    std::uint8_t* object = nullptr;
    if (usesPattern) {
        if (!chooseBrush(destination, *target, brush, brushBlockSize, object) ||
            object == nullptr || object[physbrush::kStyle] == physbrush::kStyleHollow) {
            return 1;
        }
        recolorBrush(object, mode);
    }

    // Clipping to the destination, then to the source.
    std::int32_t dx = destX, dy = destY, sx = sourceX, sy = sourceY, w = width, h = height;
    const auto clip = [](std::int32_t& to, std::int32_t& from, std::int32_t& extent,
                         std::int32_t limit) {
        if (to < 0) {
            extent += to;
            from -= to;
            to = 0;
        }
        extent = std::min(extent, limit - to);
    };
    clip(dx, sx, w, target->width);
    clip(dy, sy, h, target->height);
    const bool usesSource = ropUsesSource(index) != 0 && source != nullptr;
    // Without a source the destination's rows stand in for it.
    const std::optional<EngineBitmap> sourceBitmap =
        usesSource ? readBitmapHeader(source) : std::nullopt;
    if (usesSource && !sourceBitmap) {
        return 1;
    }
    const EngineBitmap& from = usesSource ? *sourceBitmap : *target;
    if (usesSource) {
        clip(sx, dx, w, from.width);
        clip(sy, dy, h, from.height);
    } else {
        sx = dx;
        sy = dy;
    }
    // The masked and transparent copies of the destination onto itself change nothing.
    if (w <= 0 || h <= 0 || (copyMode != CopyMode::Plain && !usesSource)) {
        return 1;
    }

    const bool sameBitmap = from.bits == target->bits;
    if (index == 0xCC && usesSource && copyMode == CopyMode::Plain && !sameBitmap &&
        from.format() == target->format() && std::uint32_t(dx) * target->bitsPixel % 8 == 0 &&
        std::uint32_t(sx) * from.bitsPixel % 8 == 0) {
        copyWholeBytes(*target, dx, dy, from, sx, sy, w, h);
        return 1;
    }
    const int direction = sameBitmap && dy > sy ? -1 : 1;
    // Copying the source row first matters only where it is the destination's: another
    // bitmap's row is read where it lies whatever the operation, with the same result.
    const bool forced = sameBitmap && ((dx > sx && dy == sy) || !copiesInPlace(index));

    // Word geometry of every row.
    const std::uint32_t bpp = target->bitsPixel;
    const std::uint32_t left = std::uint32_t(dx) * bpp;
    const std::uint32_t right = std::uint32_t(dx + w) * bpp;
    const std::uint32_t first = left / 32;
    std::uint32_t last = right / 32;
    const std::uint32_t leftMask = kEdgeMasks[left % 32];
    std::uint32_t rightMask = kAllOnes;
    if (right % 32 == 0) {
        --last;
    } else {
        rightMask = kEdgeMasks[right % 32];
    }
    const std::uint32_t count = last - first + 1;
    const std::uint32_t sourceBits = std::uint32_t(sx) * from.bitsPixel;

    RowConverter converter = nullptr;
    RowConversion conversion;
    if (usesSource) {
        converter = rowConverter(from.format(), target->format(), copyMode);
        const std::uint32_t half = (count + 1) * 4;
        const std::int32_t size = std::int32_t(copyMode == CopyMode::Plain ? half : 2 * half);
        if (converter == nullptr || reserveRowBuffer(size) == 0) {
            return 1;
        }
        conversion = {copyMode,
                      sx,
                      w,
                      bpp == 1 ? left % 32 : left % 32 / 8,
                      count,
                      mode.background,
                      mode.text,
                      rowBuffer(),
                      rowBufferMask()};
    }
    const bool inPlace = usesSource && copyMode == CopyMode::Plain && !forced &&
                         from.format() == target->format() && sourceBits % 32 == left % 32;
    const RowCombiner combine = rowCombiner(index);
    PatternRows pattern(object);

    const std::size_t rowBytes = std::size_t{count} * 4;
    std::int32_t y = direction > 0 ? dy : dy + h - 1;
    RowCursor destinationRow(*target, y);
    RowCursor sourceRow(from, direction > 0 ? sy : sy + h - 1);
    for (std::int32_t n = 0; n < h; ++n, y += direction) {
        for (int plane = 0; plane < target->planes; ++plane) {
            std::uint8_t* row = destinationRow.address() + std::size_t(plane) * target->widthBytes;
            std::uint8_t* d = row + std::size_t{first} * 4;
            // Words past the storage are worked on in a copy of the row's tail.
            const bool spills = std::size_t(d - target->bits) + rowBytes > target->bitsSize;
            const std::size_t tailBytes = target->widthBytes - std::size_t{first} * 4;
            if (spills) {
                std::uint8_t* copy = lastRowBuffer().reserve(std::uint32_t(target->widthBytes) + 4);
                if (copy == nullptr) {
                    return 1;
                }
                std::memcpy(copy, d, tailBytes);
                d = copy;
            }
            const std::uint32_t firstWord = kitDecodeU32(d);
            const std::uint32_t lastWord = kitDecodeU32(d + rowBytes - 4);

            const std::uint8_t* s = d;
            if (usesSource) {
                const std::uint8_t* sourcePlane =
                    sourceRow.address() +
                    (from.planes == 3 ? std::size_t(plane) * from.widthBytes : 0);
                const std::uint8_t* inSource = sourcePlane + std::size_t{sourceBits / 32} * 4;
                if (inPlace && std::size_t(inSource - from.bits) + rowBytes <= from.bitsSize) {
                    s = inSource;
                } else {
                    converter(conversion, sourcePlane, plane);
                    s = conversion.row;
                }
            }
            if (copyMode != CopyMode::Plain) {
                combineMasked(d, s, conversion.mask, count);
            } else {
                combine(d, s, usesPattern ? pattern.run(plane, y, first, count) : PatternRun{},
                        count);
            }

            // The bits outside the rectangle get their values back.
            kitEncodeU32(d, (kitDecodeU32(d) & ~leftMask) | (firstWord & leftMask));
            std::uint8_t* end = d + rowBytes - 4;
            kitEncodeU32(end, (kitDecodeU32(end) & rightMask) | (lastWord & ~rightMask));
            if (spills) {
                std::memcpy(row + std::size_t{first} * 4, d, tailBytes);
            }
        }
        destinationRow.step(direction);
        if (usesSource) {
            sourceRow.step(direction);
        }
    }
    return 1;
}

} // namespace rasterengine
