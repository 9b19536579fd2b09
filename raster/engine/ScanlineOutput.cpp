/*
 * Fills horizontal runs of one bitmap row with a brush pattern under a two-operand raster
 * operation. The entry point validates its arguments, picks the brush and then a fill routine from
 * a table built at compile time, so the operation is decided once per call and not per byte. Each
 * run, in each plane, is clipped, widened to whole bytes and filled, after which the bits outside
 * it are put back. The fill routine cuts a run into stretches that end where the pattern repeats,
 * so the innermost loop never has to wrap.
 */
#include "raster/engine/ScanlineOutput.h"

#include "platform/win16/gdi/DrawingStyles.h"
#include "raster/engine/BrushInUse.h"
#include "raster/engine/PhysicalBrush.h"
#include "raster/engine/Rop2.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace rasterengine {

namespace {

// D = f(P, D) over `n` bytes; transparent fills keep D where the mask copy is set. The rows do
// not overlap, so the loop vectorises.
template <std::uint16_t Rop2, bool Transparent>
void combineBytes(std::uint8_t* __restrict d, const std::uint8_t* __restrict p,
                  const std::uint8_t* __restrict m, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint8_t r = rop2Of<Rop2>(p[i], d[i]);
        if constexpr (Transparent) {
            // Set mask bits take the old destination, clear ones the result, so this must read
            // d[i] before it is overwritten.
            r = static_cast<std::uint8_t>((d[i] & m[i]) | (r & ~m[i]));
        }
        d[i] = r;
    }
}

// `n` bytes from d, whose pattern byte is `pos` bytes into the pattern run (and its mask run),
// wrapping at the run's period.
using RunFill = void (*)(std::uint8_t* d, const PatternRun& pattern, const PatternRun& mask,
                         std::uint32_t pos, std::uint32_t n);

template <std::uint16_t Rop2, bool Transparent>
void fillRun(std::uint8_t* d, const PatternRun& pattern, const PatternRun& mask, std::uint32_t pos,
             std::uint32_t n) {
    const std::uint32_t period = pattern.period * 4;
    while (n > 0) {
        // `pos` must not exceed `period`, or the unsigned difference wraps. With a period of 8
        // bytes, pos 5 and n 10, the stretches are 3 bytes and then 7 from the pattern's
        // beginning.
        const std::uint32_t take = std::min(n, period - pos);
        combineBytes<Rop2, Transparent>(d, pattern.words + pos,
                                        Transparent ? mask.words + pos : nullptr, take);
        d += take;
        n -= take;
        pos = 0;
    }
}

template <bool Transparent, std::uint16_t... Rop2>
constexpr std::array<RunFill, 17> fillTable(std::integer_sequence<std::uint16_t, Rop2...>) {
    // The pack expands in ascending order, which is what makes the table's index equal the
    // operation's number.
    return {fillRun<Rop2, Transparent>...};
}

// Indexed by ROP2 0 ... 16; 0 and 11 leave D.
constexpr auto kOpaqueFills = fillTable<false>(std::make_integer_sequence<std::uint16_t, 17>{});
constexpr auto kTransparentFills = fillTable<true>(std::make_integer_sequence<std::uint16_t, 17>{});

constexpr std::uint16_t kRop2Nop = 11;

} // namespace

std::int16_t outputOnBitmap(const std::uint8_t* destination, std::int16_t style, std::int16_t count,
                            const GPoint* points, const std::uint8_t* pen, std::size_t penBlockSize,
                            const std::uint8_t* brush, std::size_t brushBlockSize,
                            const std::uint8_t* drawMode, const GBox* clip) {
    if (style != gdi::output::kScanLines) {
        return -1;
    }
    // The first point only gives the row, so a run needs at least two points.
    if (points == nullptr || count < 2) {
        return 1;
    }
    const std::optional<EngineBitmap> target = readBitmapHeader(destination);
    const std::int32_t y = points[0].y;
    if (!target || y < 0 || y >= target->height) {
        return 0;
    }
    const std::uint8_t* object = brush != nullptr ? brush : pen;
    const std::size_t objectSize = brush != nullptr ? brushBlockSize : penBlockSize;
    const DrawingMode mode = readDrawingMode(drawMode);
    // Besides skipping operations that change nothing, this keeps the table index below within its
    // 17 entries.
    if (object == nullptr || mode.rop2 == 0 || mode.rop2 == kRop2Nop || mode.rop2 > 16) {
        return 1;
    }
    std::uint8_t* physical = nullptr;
    if (!chooseBrush(destination, *target, object, objectSize, physical) || physical == nullptr) {
        return 1;
    }
    const std::uint8_t brushStyle = physical[physbrush::kStyle];
    // A hollow brush keeps every position.
    if (brushStyle == physbrush::kStyleHollow) {
        return 1;
    }
    const bool transparent = brushStyle == physbrush::kStyleHatched &&
                             mode.backgroundMode == platform::kBkModeTransparent;
    if (!transparent) {
        recolorBrush(physical, mode);
    }
    const RunFill fill = (transparent ? kTransparentFills : kOpaqueFills)[mode.rop2];

    const std::int32_t leftBound = clip != nullptr ? clip->left : 0;
    const std::int32_t rightBound =
        clip != nullptr ? std::min<std::int32_t>(target->width, clip->right) : target->width;
    const std::uint32_t bpp = target->bitsPixel;
    PatternRows pattern(physical);
    PatternRows mask(physical, true);
    const RowCursor row(*target, y);
    for (int plane = 0; plane < target->planes; ++plane) {
        std::uint8_t* bytes = row.address() + std::size_t(plane) * target->widthBytes;
        for (std::int32_t i = 1; i < count; ++i) {
            const std::int32_t x1 = std::max({std::int32_t{points[i].x}, leftBound, 0});
            // A point's x and y are both horizontal here: the run's left end and its exclusive
            // right end.
            const std::int32_t x2 = std::min(std::int32_t{points[i].y}, rightBound);
            // Past this check the run has at least one pixel, so `rightBit - 1` cannot fall before
            // `leftBit`.
            if (x1 >= x2) {
                continue;
            }
            const std::uint32_t leftBit = std::uint32_t(x1) * bpp;
            const std::uint32_t rightBit = std::uint32_t(x2) * bpp;
            const std::uint32_t firstByte = leftBit / 8;
            const std::uint32_t lastByte = (rightBit - 1) / 8;
            const std::uint32_t first = leftBit / 32;
            // At 1 bit per pixel, a run from 30 to 70 touches bytes 3 to 8 and words 0 to 2, so
            // `words` is 3.
            const std::uint32_t words = (rightBit + 31) / 32 - first;
            const PatternRun patternRun = pattern.run(plane, y, first, words);
            const PatternRun maskRun =
                transparent ? mask.run(plane, y, first, words) : PatternRun{};
            // The bits before x1 and from x2 on keep their values.
            const std::uint8_t keepFirst = static_cast<std::uint8_t>(0xFF00u >> (leftBit % 8));
            // For the run 30 to 70, `keepFirst` is 0xFC (six bits before it) and this is 0x03 (two
            // bits after it).
            const std::uint8_t keepLast =
                static_cast<std::uint8_t>(rightBit % 8 == 0 ? 0 : 0xFFu >> (rightBit % 8));
            // Both bytes are saved before the fill, since they may be the same byte. A run from 2
            // to 5 at 1 bit per pixel then restores 0xC0 and 0x07 in turn, leaving only 0x38 new.
            const std::uint8_t oldFirst = bytes[firstByte];
            const std::uint8_t oldLast = bytes[lastByte];
            // The position is the byte within the pattern's starting word. The mask is read at the
            // same position and period, so its run has to match the pattern's in both.
            fill(bytes + firstByte, patternRun, maskRun, patternRun.start * 4 + firstByte % 4,
                 lastByte - firstByte + 1);
            bytes[firstByte] =
                static_cast<std::uint8_t>((bytes[firstByte] & ~keepFirst) | (oldFirst & keepFirst));
            bytes[lastByte] =
                static_cast<std::uint8_t>((bytes[lastByte] & ~keepLast) | (oldLast & keepLast));
        }
    }
    return 1;
}

} // namespace rasterengine
