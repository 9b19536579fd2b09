#include "raster/engine/BitBlt.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "raster/engine/BrushInUse.h"
#include "raster/engine/ColorModel.h"
#include "raster/engine/DrawingMode.h"
#include "raster/engine/EngineBitmap.h"
#include "raster/engine/PhysicalBrush.h"
#include "raster/engine/RopCombiners.h"
#include "raster/engine/RowConverters.h"
#include "raster/engine/WorkBitmap.h"

#include <algorithm>
#include <array>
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

// The bits in which the first N bytes at a and b differ, gathered sixteen bytes at a time (the
// last sixteen overlapping the others): this runs on every call.
using Lanes = std::uint64_t __attribute__((vector_size(16)));
template <std::size_t N> Lanes differingBits(const std::uint8_t* a, const std::uint8_t* b) {
    static_assert(N >= 16);
    const auto differ = [a, b](std::size_t at) {
        Lanes x, y;
        std::memcpy(&x, a + at, 16);
        std::memcpy(&y, b + at, 16);
        return x ^ y;
    };
    Lanes differs = differ(N - 16);
    for (std::size_t at = 0; at + 16 < N; at += 16) {
        differs |= differ(at);
    }
    return differs;
}

void clip(std::int32_t& to, std::int32_t& from, std::int32_t& extent, std::int32_t limit) {
    if (to < 0) {
        extent += to;
        from -= to;
        to = 0;
    }
    extent = std::min(extent, limit - to);
}

// What a call works out from everything but the rows it draws.
struct Preparation {
    EngineBitmap target;
    // The source, or the destination where the operation reads none.
    EngineBitmap from;
    std::uint8_t index = 0;
    CopyMode copyMode = CopyMode::Plain;
    bool usesSource = false;
    bool usesPattern = false;
    // The brush drawn with is the engine's copy of the one given, not one realised anew.
    bool brushCopied = false;
    bool sameBitmap = false;
    // A source copy that moves whole bytes.
    bool wholeBytes = false;
    // The columns, clipped.
    std::int32_t dx = 0;
    std::int32_t sx = 0;
    std::int32_t w = 0;
    // Word geometry of every row.
    std::uint32_t left = 0;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint32_t leftMask = 0;
    std::uint32_t rightMask = 0;
    std::uint32_t sourceBits = 0;
    std::size_t rowBytes = 0;
    std::size_t sourceStart = 0;
    // Bytes from one plane of the source's row to the next that a plane reads.
    std::size_t sourcePlaneBytes = 0;
    // The source's rows can be read where they lie: of the destination's format, their bits
    // lined up with the destination's, unless a copy onto the bitmap itself needs them copied.
    bool sourceLinedUp = false;
    RowConverter converter = nullptr;
    // Its buffers are those each call reserves.
    RowConversion conversion;
    std::int32_t rowBufferBytes = 0;
    RowCombiner combine = nullptr;
    // The rows of the brush drawn with.
    PatternRows pattern{nullptr};
};

// Works out a call's operands, brush and columns into `p`; false when the call draws nothing
// whatever its rows. `object` is the brush to draw with.
bool prepare(Preparation& p, const std::uint8_t* destination, const std::uint8_t* source,
             std::int16_t destX, std::int16_t sourceX, std::int16_t width, std::uint32_t rop,
             const std::uint8_t* brush, std::size_t brushBlockSize, const DrawingMode& mode,
             std::int16_t flag, std::uint8_t*& object) {
    const std::optional<EngineBitmap> target = readBitmapHeader(destination);
    const std::uint32_t ropIndex = rop >> 16;
    // Indices beyond 255 have no function: every row stays.
    if (!target || ropIndex > 0xFF) {
        return false;
    }
    p.target = *target;
    p.index = static_cast<std::uint8_t>(ropIndex);
    p.copyMode = CopyMode::Plain;
    if (mode.backgroundMode == kBkModeMasked) {
        p.copyMode = CopyMode::Masked;
    } else if (flag != 0 && mode.backgroundMode == platform::kBkModeTransparent &&
               p.index == 0xCC && p.target.bitsPixel != 1) {
        p.copyMode = CopyMode::Transparent;
    }
    // Only the operations that read the pattern need the brush; a hollow one, or none, draws
    // nothing.
    p.usesPattern = ropUsesPattern(p.index) != 0;
    p.brushCopied = false;
    object = nullptr;
    if (p.usesPattern) {
        if (!chooseBrush(destination, p.target, brush, brushBlockSize, object, &p.brushCopied) ||
            object == nullptr || object[physbrush::kStyle] == physbrush::kStyleHollow) {
            return false;
        }
        recolorBrush(object, mode);
    }

    // Clipping to the destination, then to the source; the rows are clipped by each call.
    p.dx = destX;
    p.sx = sourceX;
    p.w = width;
    clip(p.dx, p.sx, p.w, p.target.width);
    p.usesSource = ropUsesSource(p.index) != 0 && source != nullptr;
    // Without a source the destination's rows stand in for it.
    if (p.usesSource) {
        const std::optional<EngineBitmap> from = readBitmapHeader(source);
        if (!from) {
            return false;
        }
        p.from = *from;
        clip(p.sx, p.dx, p.w, p.from.width);
    } else {
        p.from = p.target;
        p.sx = p.dx;
    }
    // The masked and transparent copies of the destination onto itself change nothing.
    if (p.w <= 0 || (p.copyMode != CopyMode::Plain && !p.usesSource)) {
        return false;
    }

    p.sameBitmap = p.from.bits == p.target.bits;
    const std::uint32_t bpp = p.target.bitsPixel;
    p.wholeBytes = p.index == 0xCC && p.usesSource && p.copyMode == CopyMode::Plain &&
                   !p.sameBitmap && p.from.format() == p.target.format() &&
                   std::uint32_t(p.dx) * bpp % 8 == 0 &&
                   std::uint32_t(p.sx) * p.from.bitsPixel % 8 == 0;
    if (p.wholeBytes) {
        return true;
    }

    p.left = std::uint32_t(p.dx) * bpp;
    const std::uint32_t right = std::uint32_t(p.dx + p.w) * bpp;
    p.first = p.left / 32;
    std::uint32_t last = right / 32;
    p.leftMask = kEdgeMasks[p.left % 32];
    p.rightMask = kAllOnes;
    if (right % 32 == 0) {
        --last;
    } else {
        p.rightMask = kEdgeMasks[right % 32];
    }
    p.count = last - p.first + 1;
    p.sourceBits = std::uint32_t(p.sx) * p.from.bitsPixel;
    p.rowBytes = std::size_t{p.count} * 4;
    p.sourceStart = std::size_t{p.sourceBits / 32} * 4;
    p.sourcePlaneBytes = p.from.planes == 3 ? p.from.widthBytes : 0;
    p.sourceLinedUp = p.usesSource && p.copyMode == CopyMode::Plain &&
                      p.from.format() == p.target.format() && p.sourceBits % 32 == p.left % 32;
    p.converter = nullptr;
    if (p.usesSource) {
        p.converter = rowConverter(p.from.format(), p.target.format(), p.copyMode);
        if (p.converter == nullptr) {
            return false;
        }
        const std::uint32_t half = (p.count + 1) * 4;
        p.rowBufferBytes = std::int32_t(p.copyMode == CopyMode::Plain ? half : 2 * half);
        p.conversion = {p.copyMode, p.sx,
                        p.w,        bpp == 1 ? p.left % 32 : p.left % 32 / 8,
                        p.count,    mode.background,
                        mode.text,  nullptr,
                        nullptr};
    }
    p.combine = rowCombiner(p.index);
    return true;
}

// The last call's inputs other than its rows, with what was worked out from them: the graphics
// interface draws a rectangle one row per call with the same bitmaps, brush and mode.
class PreparedCall {
public:
    // The preparation of a call with these inputs, worked out anew unless they are the last
    // call's; null when the call draws nothing.
    Preparation* prepareFor(const std::uint8_t* destination, const std::uint8_t* source,
                            std::int16_t destX, std::int16_t sourceX, std::int16_t width,
                            std::uint32_t rop, const std::uint8_t* brush,
                            std::size_t brushBlockSize, const DrawingMode& mode,
                            std::int16_t flag) {
        const std::uint64_t removals = table_.removals();
        if (matches(destination, source, destX, sourceX, width, rop, brush, brushBlockSize, mode,
                    flag, removals)) {
            return &preparation_;
        }
        valid_ = false;
        std::uint8_t* object = nullptr;
        if (!prepare(preparation_, destination, source, destX, sourceX, width, rop, brush,
                     brushBlockSize, mode, flag, object)) {
            return nullptr;
        }
        // A brush realised anew is not the one given: such calls are worked out each time. The
        // brush as this call draws with it, copied in and re-coloured for the mode, is kept:
        // its bytes past the fields stand while its serial does.
        brushCopy_ = nullptr;
        if (preparation_.usesPattern && preparation_.brushCopied) {
            const std::uint16_t size = kitDecodeU16(object + physbrush::kSize);
            brushCopy_ = brushCopyBlock_.reserve(size);
            if (brushCopy_ != nullptr) {
                std::memcpy(brushCopy_, object, size);
            }
        }
        preparation_.pattern = PatternRows(brushCopy_ != nullptr ? brushCopy_ : object);
        if (!preparation_.usesPattern || brushCopy_ != nullptr) {
            valid_ = true;
            destination_ = destination;
            source_ = source;
            destX_ = destX;
            sourceX_ = sourceX;
            width_ = width;
            rop_ = rop;
            brush_ = brush;
            brushBlockSize_ = brushBlockSize;
            mode_ = mode;
            flag_ = flag;
            removals_ = removals;
            std::memcpy(destinationHeader_.data(), destination, kHeaderReadBytes);
            if (preparation_.usesSource) {
                std::memcpy(sourceHeader_.data(), source, kHeaderReadBytes);
            }
            if (preparation_.usesPattern) {
                std::memcpy(brushHeader_.data(), brush, physbrush::kPattern);
            }
        }
        return &preparation_;
    }

private:
    bool matches(const std::uint8_t* destination, const std::uint8_t* source, std::int16_t destX,
                 std::int16_t sourceX, std::int16_t width, std::uint32_t rop,
                 const std::uint8_t* brush, std::size_t brushBlockSize, const DrawingMode& mode,
                 std::int16_t flag, std::uint64_t removals) const {
        // The bitmaps' bits resolve as before while no reference has ended; the headers and
        // the brush's fields before its pattern are read again, as the graphics interface may
        // have rewritten them in place.
        return valid_ && destination == destination_ && source == source_ && destX == destX_ &&
               sourceX == sourceX_ && width == width_ && rop == rop_ && brush == brush_ &&
               brushBlockSize == brushBlockSize_ && flag == flag_ &&
               mode.backgroundMode == mode_.backgroundMode && mode.background == mode_.background &&
               mode.text == mode_.text && removals == removals_ &&
               sameHeaders(destination, source, brush);
    }
    bool sameHeaders(const std::uint8_t* destination, const std::uint8_t* source,
                     const std::uint8_t* brush) const {
        Lanes differs = differingBits<kHeaderReadBytes>(destination, destinationHeader_.data());
        if (preparation_.usesSource) {
            differs |= differingBits<kHeaderReadBytes>(source, sourceHeader_.data());
        }
        if (preparation_.usesPattern) {
            differs |= differingBits<physbrush::kPattern>(brush, brushHeader_.data());
        }
        return (differs[0] | differs[1]) == 0;
    }

    bool valid_ = false;
    const std::uint8_t* destination_ = nullptr;
    const std::uint8_t* source_ = nullptr;
    std::int16_t destX_ = 0;
    std::int16_t sourceX_ = 0;
    std::int16_t width_ = 0;
    std::uint32_t rop_ = 0;
    const std::uint8_t* brush_ = nullptr;
    std::size_t brushBlockSize_ = 0;
    DrawingMode mode_;
    std::int16_t flag_ = 0;
    std::uint64_t removals_ = 0;
    std::array<std::uint8_t, kHeaderReadBytes> destinationHeader_{};
    std::array<std::uint8_t, kHeaderReadBytes> sourceHeader_{};
    std::array<std::uint8_t, physbrush::kPattern> brushHeader_{};
    GrowingBlock brushCopyBlock_;
    std::uint8_t* brushCopy_ = nullptr;
    Preparation preparation_;
    const platform::FarReferenceTable& table_ = platform::FarReferenceTable::global();
};

PreparedCall& preparedCall() {
    static PreparedCall call;
    return call;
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
            break;
        }
        toRow.step(1);
        fromRow.step(1);
    }
    // Copies mostly come one row per call down the page: the rows after the rectangle are
    // fetched while the caller prepares its next call, which then does not wait on memory.
    // Written out here: the compiler drops a helper of nothing but fetches as doing nothing.
    if (dy + h < to.height && sy + h < from.height) {
        toRow.step(1);
        fromRow.step(1);
        constexpr std::size_t kLineBytes = 64;
        for (std::size_t plane = 0; plane < to.planes; ++plane) {
            const std::uint8_t* d = toRow.address() + plane * to.widthBytes + toStart;
            const std::uint8_t* s = fromRow.address() + plane * from.widthBytes + fromStart;
            for (std::size_t at = 0; at < moved; at += kLineBytes) {
                __builtin_prefetch(d + at, 1);
                __builtin_prefetch(s + at, 0);
            }
        }
    }
}

} // namespace

std::int16_t bitBltOnBitmap(const std::uint8_t* destination, std::int16_t destX, std::int16_t destY,
                            const std::uint8_t* source, std::int16_t sourceX, std::int16_t sourceY,
                            std::int16_t width, std::int16_t height, std::uint32_t rop,
                            const std::uint8_t* brush, std::size_t brushBlockSize,
                            const std::uint8_t* drawMode, std::int16_t flag) {
    const DrawingMode mode = readDrawingMode(drawMode);
    Preparation* prepared = preparedCall().prepareFor(destination, source, destX, sourceX, width,
                                                      rop, brush, brushBlockSize, mode, flag);
    if (prepared == nullptr) {
        return 1;
    }
    Preparation& p = *prepared;
    const EngineBitmap& target = p.target;
    const EngineBitmap& from = p.from;

    std::int32_t dy = destY, sy = sourceY, h = height;
    clip(dy, sy, h, target.height);
    if (p.usesSource) {
        clip(sy, dy, h, from.height);
    } else {
        sy = dy;
    }
    if (h <= 0) {
        return 1;
    }
    if (p.wholeBytes) {
        copyWholeBytes(target, p.dx, dy, from, p.sx, sy, p.w, h);
        return 1;
    }

    int direction = 1;
    bool inPlace = p.sourceLinedUp;
    if (p.sameBitmap) {
        direction = dy > sy ? -1 : 1;
        // A row read where it lies on the bitmap itself is copied first where the operation
        // or an overlap to the right needs it: another bitmap's row is read where it lies
        // whatever the operation, with the same result.
        inPlace = inPlace && copiesInPlace(p.index) && !(p.dx > p.sx && dy == sy);
    }
    // A source read where it lies needs no buffer but on its bitmap's last row, whose words may
    // run past the storage.
    if (p.usesSource && (!inPlace || sy + h >= from.height)) {
        if (reserveRowBuffer(p.rowBufferBytes) == 0) {
            return 1;
        }
        p.conversion.row = rowBuffer();
        p.conversion.mask = rowBufferMask();
    }

    const std::uint32_t first = p.first;
    const std::uint32_t count = p.count;
    const std::size_t rowBytes = p.rowBytes;
    const std::size_t sourceStart = p.sourceStart;
    std::int32_t y = direction > 0 ? dy : dy + h - 1;
    RowCursor destinationRow(target, y);
    RowCursor sourceRow(from, direction > 0 ? sy : sy + h - 1);
    for (std::int32_t n = 0;;) {
        for (int plane = 0; plane < target.planes; ++plane) {
            std::uint8_t* row = destinationRow.address() + std::size_t(plane) * target.widthBytes;
            std::uint8_t* d = row + std::size_t{first} * 4;
            // Words past the storage are worked on in a copy of the row's tail.
            const bool spills = std::size_t(d - target.bits) + rowBytes > target.bitsSize;
            const std::size_t tailBytes = target.widthBytes - std::size_t{first} * 4;
            if (spills) {
                std::uint8_t* copy = lastRowBuffer().reserve(std::uint32_t(target.widthBytes) + 4);
                if (copy == nullptr) {
                    return 1;
                }
                std::memcpy(copy, d, tailBytes);
                d = copy;
            }
            const std::uint32_t firstWord = kitDecodeU32(d);
            const std::uint32_t lastWord = kitDecodeU32(d + rowBytes - 4);

            const std::uint8_t* s = d;
            if (p.usesSource) {
                const std::uint8_t* sourcePlane =
                    sourceRow.address() + std::size_t(plane) * p.sourcePlaneBytes;
                const std::uint8_t* inSource = sourcePlane + sourceStart;
                if (inPlace && std::size_t(inSource - from.bits) + rowBytes <= from.bitsSize) {
                    s = inSource;
                } else {
                    p.converter(p.conversion, sourcePlane, plane);
                    s = p.conversion.row;
                }
            }
            if (p.copyMode != CopyMode::Plain) {
                combineMasked(d, s, p.conversion.mask, count);
            } else {
                p.combine(d, s,
                          p.usesPattern ? p.pattern.run(plane, y, first, count) : PatternRun{},
                          count);
            }

            // The bits outside the rectangle get their values back.
            kitEncodeU32(d, (kitDecodeU32(d) & ~p.leftMask) | (firstWord & p.leftMask));
            std::uint8_t* end = d + rowBytes - 4;
            kitEncodeU32(end, (kitDecodeU32(end) & p.rightMask) | (lastWord & ~p.rightMask));
            if (spills) {
                std::memcpy(row + std::size_t{first} * 4, d, tailBytes);
            }
        }
        if (++n == h) {
            return 1;
        }
        y += direction;
        destinationRow.step(direction);
        if (p.usesSource) {
            sourceRow.step(direction);
        }
    }
}

} // namespace rasterengine
