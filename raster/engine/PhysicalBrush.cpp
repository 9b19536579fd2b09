/*
 * Builds physical brushes: a header, the pattern rows of each plane repeated to whole 32-bit words
 * and, for brushes that may be recoloured or are hollow, a mask copy of equal size. realizeBrush
 * works out the layout, answers only the size when it has no place to write to, and otherwise
 * builds the brush in one shared buffer and copies it out. A serial number ties the buffer to the
 * block handed out, so bufferedBrush can reuse it without copying. It copies as many bytes as the
 * block's own size field says, so a block has to pass brushFits first. The recolouring functions
 * then rewrite pattern pixels by the mask.
 */
#include "raster/engine/PhysicalBrush.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "raster/engine/BitmapBrush.h"
#include "raster/engine/ColorModel.h"
#include "raster/engine/EngineBitmap.h"
#include "raster/engine/WorkBitmap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <optional>

namespace rasterengine {

namespace {

// Marks a block as a brush of the engine's; layoutOfObject refuses a block without it.
constexpr std::uint8_t kTag[4] = {'H', 'B', 'M', 'B'};
constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kLargestObject = 0xFFFF;
// Hatch numbers above this are drawn as this one.
constexpr std::uint16_t kLastHatch = 5;
constexpr int kCopySize = 8;

// One byte per row, bit 7 = column 0.
constexpr std::array<std::array<std::uint8_t, 8>, 6> kHatchRows = {{
    {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
}};

// The engine's copy of the physical object in use, and the serial counter.
struct ObjectBuffer {
    // Owned here and replaced when a larger object comes, so a pointer into it does not outlive
    // the next call that reserves the buffer.
    std::uint8_t* block = nullptr;
    // The capacity, which may exceed the size of the object now held.
    std::uint32_t size = 0;
    // Serial of the object held in the block; 0 after the block has been dropped.
    std::uint32_t cachedSerial = 0;
    // The last serial given out. It is carried over when the buffer grows, so that a new brush
    // does not repeat the serial of an earlier one.
    std::uint32_t serials = 0;
};

ObjectBuffer& objectBuffer() {
    static ObjectBuffer buffer;
    return buffer;
}

// The buffer grown to at least `size` and cleared, or null.
std::uint8_t* reserveObject(std::uint32_t size) {
    ObjectBuffer& buffer = objectBuffer();
    if (size > buffer.size) {
        freeEngineBlock(buffer.block);
        // Forgets the freed block before allocating. If the allocation fails, the buffer is
        // plainly empty and no serial seems to be held.
        buffer = {nullptr, 0, 0, buffer.serials};
        buffer.block = allocateEngineBlock(size);
        if (buffer.block == nullptr) {
            return nullptr;
        }
        buffer.size = size;
    }
    // The object held before is lost here, while cachedSerial still names it unless the buffer
    // grew. Whoever reserves the buffer must set the serial anew.
    std::memset(buffer.block, 0, size);
    return buffer.block;
}

// Expanded-row geometry of an object.
struct Layout {
    std::uint8_t bitsPixel = 0;
    std::uint8_t planes = 0;
    // Width of the pattern in pixels, before it is repeated.
    std::uint32_t width = 0;
    std::uint32_t rows = 0;
    // How many times the pattern's width occurs in a stored row.
    std::uint32_t repeat = 0;
    // 32-bit words in one row of one plane.
    std::uint32_t words = 0;
    // 1 for the pattern alone, 2 when the mask copy follows it.
    std::uint32_t copies = 1;

    std::uint16_t format() const { return static_cast<std::uint16_t>(planes * 256 + bitsPixel); }
    std::uint32_t rowBytes() const { return words * 4; }
    std::uint32_t patternBytes() const { return rowBytes() * rows * planes; }
    // Computed in 64 bits, so that an oversized brush is compared with the limit at its true size
    // instead of wrapping round.
    std::uint64_t size() const {
        return std::uint64_t{rowBytes()} * rows * planes * copies + physbrush::kOverhead;
    }
    std::uint32_t expandedWidth() const { return width * repeat; }
};

// Repeat up to a multiple of 32 bits; rows of 1 or 2 words widen to at least 4.
Layout layoutOf(std::uint8_t bitsPixel, std::uint8_t planes, std::uint32_t width,
                std::uint32_t rows, std::uint32_t copies) {
    Layout layout{bitsPixel, planes, width, rows, 1, 0, copies};
    // The width must be at least 1, because 0 would give no words and a division by zero below.
    const std::uint32_t bits = bitsPixel * width;
    // A 1-bit pattern 8 pixels wide fills a word after 4 repeats and is then widened four times,
    // to 4 words and 16 repeats. One 24-bit pixel repeats 4 times into 3 words and stays so, since
    // 4 / 3 is 1.
    layout.repeat = 32 / std::gcd(bits, 32u);
    layout.words = bits * layout.repeat / 32;
    const std::uint32_t widen = 4 / layout.words;
    if (widen > 1) {
        layout.words *= widen;
        layout.repeat *= widen;
    }
    return layout;
}

// The value a pixel of the format's plane takes for a colour: a bit, a byte or 0x00RRGGBB.
std::uint32_t sampleOf(std::uint16_t format, int plane, std::uint32_t colour) {
    // There is no dithering here: a 1-bit sample is the level cut at 128. Pure green has gray
    // level 149 and gives 1; pure red has 76 and gives 0.
    switch (format) {
    case kFormat1Bit:
        return bitmapGray(colour) >= 128 ? 1 : 0;
    case kFormat3Plane1Bit:
        return planeComponent(format, plane, colour) >= 128 ? 1 : 0;
    case kFormat8Bit:
        return bitmapGray(colour);
    case kFormat3Plane8Bit:
        return planeComponent(format, plane, colour);
    default:
        return pixelOrder(colour);
    }
}

// 1-bit brushes show a colour as the 8 x 8 dither of its level.
std::uint32_t ditheredSampleOf(std::uint16_t format, int plane, std::uint32_t colour,
                               std::uint32_t x, std::uint32_t y) {
    if (format == kFormat1Bit || format == kFormat3Plane1Bit) {
        const std::uint8_t level =
            format == kFormat1Bit ? bitmapGray(colour) : planeComponent(format, plane, colour);
        // The matrix runs from 4 to 255, so level 0 is black and level 255 white at every
        // position, and only levels between can mix. On three planes each one is dithered by its
        // own component.
        return ditherWhite8(level, static_cast<int>(x % 8), static_cast<int>(y % 8)) ? 1 : 0;
    }
    return sampleOf(format, plane, colour);
}

// The sample with all its bits set, which marked positions take in the mask copy.
std::uint32_t samplesAllSet(std::uint8_t bitsPixel) {
    return bitsPixel == 1 ? 1 : bitsPixel == 8 ? 0xFF : 0xFFFFFF;
}

void putSample(std::uint8_t* row, std::uint8_t bitsPixel, std::uint32_t x, std::uint32_t value) {
    switch (bitsPixel) {
    case 1: {
        const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
        // The other seven pixels of the byte must survive, so only this bit is set or cleared.
        row[x / 8] = static_cast<std::uint8_t>(value != 0 ? row[x / 8] | bit : row[x / 8] & ~bit);
        break;
    }
    case 8:
        row[x] = static_cast<std::uint8_t>(value);
        break;
    default:
        // The lowest byte of 0x00RRGGBB goes first, which stores blue, green, red.
        row[x * 3] = static_cast<std::uint8_t>(value);
        row[x * 3 + 1] = static_cast<std::uint8_t>(value >> 8);
        row[x * 3 + 2] = static_cast<std::uint8_t>(value >> 16);
        break;
    }
}

// Any set bit counts, so for mask pixels this tells marked from unmarked at each depth.
bool sampleSet(const std::uint8_t* row, std::uint8_t bitsPixel, std::uint32_t x) {
    switch (bitsPixel) {
    case 1:
        return (row[x / 8] & (0x80 >> (x % 8))) != 0;
    case 8:
        return row[x] != 0;
    default:
        return (row[x * 3] | row[x * 3 + 1] | row[x * 3 + 2]) != 0;
    }
}

std::uint8_t* patternRow(std::uint8_t* object, const Layout& layout, int plane, std::uint32_t y) {
    // Planes follow one another whole, not row by row: with 8 rows, row 2 of plane 1 is the
    // eleventh row stored.
    return object + physbrush::kPattern + (plane * layout.rows + y) * layout.rowBytes();
}

std::uint8_t* maskRow(std::uint8_t* object, const Layout& layout, int plane, std::uint32_t y) {
    // Valid only for an object laid out with two copies. PatternRows works out the same place from
    // the header fields, so the gap of one word must stay the same in both.
    return patternRow(object, layout, plane, y) + layout.patternBytes() + 4;
}

// Every pixel of every plane from `pixel(plane, x, y)`, which answers the sample and whether
// the mask copy marks the position; x counts within the pattern's width.
template <class Pixel> void expand(std::uint8_t* object, const Layout& layout, Pixel pixel) {
    const std::uint32_t all = samplesAllSet(layout.bitsPixel);
    for (int plane = 0; plane < layout.planes; ++plane) {
        for (std::uint32_t y = 0; y < layout.rows; ++y) {
            std::uint8_t* row = patternRow(object, layout, plane, y);
            std::uint8_t* mask = layout.copies == 2 ? maskRow(object, layout, plane, y) : nullptr;
            for (std::uint32_t x = 0; x < layout.expandedWidth(); ++x) {
                bool marked = false;
                // The call also sets `marked`, so it has to come before the mask is written.
                // Unmarked positions keep the zeros of the cleared buffer.
                putSample(row, layout.bitsPixel, x, pixel(plane, x % layout.width, y, marked));
                if (marked && mask != nullptr) {
                    putSample(mask, layout.bitsPixel, x, all);
                }
            }
        }
    }
}

// The colour of a pattern bitmap's pixel as a colour reference; 1-bit pixels are white or
// black, 16-bit ones 5-5-5 with each component shifted up 3 and 7 added.
std::uint32_t patternColour(const EngineBitmap& pattern, std::uint32_t x, std::uint32_t y) {
    // The callers keep y below the pattern's height, so the row exists and the address is not
    // null.
    const std::uint8_t* row = scanlineAddress(pattern, static_cast<std::int16_t>(y));
    // In a bitmap the planes of one row lie side by side, unlike in a brush, where each plane's
    // rows are kept together.
    const auto plane = [&](int p) { return row + p * pattern.widthBytes; };
    const auto bit = [&](int p) { return (plane(p)[x / 8] >> (7 - x % 8)) & 1; };
    switch (pattern.format()) {
    case kFormat1Bit:
        return bit(0) != 0 ? kWhite : 0;
    case kFormat3Plane1Bit:
        return (bit(0) != 0 ? 0xFFu : 0) | (bit(1) != 0 ? 0xFF00u : 0) |
               (bit(2) != 0 ? 0xFF0000u : 0);
    case kFormat8Bit:
        return row[x] * 0x010101u;
    case kFormat3Plane8Bit:
        // Plane 0 holds blue in this format and plane 2 red, so they are swapped into colour
        // reference order.
        return plane(2)[x] | std::uint32_t{plane(1)[x]} << 8 | std::uint32_t{plane(0)[x]} << 16;
    case kFormat16Bit: {
        const std::uint16_t value = kitDecodeU16(row + x * 2);
        // A component of 31 becomes 255 and one of 0 becomes 7. A 16-bit pixel can therefore be
        // pure white but not pure black.
        const auto component = [&](int shift) { return ((value >> shift) & 0x1Fu) * 8 + 7; };
        return component(10) | component(5) << 8 | component(0) << 16;
    }
    default:
        return row[x * 3 + 2] | std::uint32_t{row[x * 3 + 1]} << 8 |
               std::uint32_t{row[x * 3]} << 16;
    }
}

// The pattern bitmap a pattern brush names, when it can be read.
std::optional<EngineBitmap> patternOf(const std::uint8_t* brush) {
    std::size_t size = 0;
    const std::uint8_t* header = platform::FarReferenceTable::global().resolveBlock(
        kitDecodeU32(brush + platform::kLogBrushPattern), pdevice::kDeviceBlockKind, size);
    // The block must hold a whole header before readBitmapHeader reads its fields.
    if (header == nullptr || size < pdevice::kBitmapHeaderSize) {
        return std::nullopt;
    }
    std::optional<EngineBitmap> pattern = readBitmapHeader(header, HeaderUse::PatternSource);
    // fillPattern takes remainders by the width and height, so neither may be 0.
    if (!pattern || pattern->width == 0 || pattern->height == 0) {
        return std::nullopt;
    }
    return pattern;
}

// The size limit in realizeBrush keeps these values within 16 bits. Even a 1-bit brush, which has
// at least 8 rows, then has rows under 8192 bytes and thus fewer than 65536 pixels. The monochrome
// field is not written and stays 0 until fillPattern sets it.
void writeHeader(std::uint8_t* object, const Layout& layout, std::uint32_t serial,
                 std::uint8_t style) {
    kitEncodeU32(object + physbrush::kSerial, serial);
    kitEncodeU16(object + physbrush::kSize, static_cast<std::uint16_t>(layout.size()));
    std::memcpy(object + physbrush::kTag, kTag, sizeof kTag);
    kitEncodeU16(object + physbrush::kBitsPixel, layout.bitsPixel);
    object[physbrush::kPlanes] = layout.planes;
    kitEncodeU16(object + physbrush::kRows, static_cast<std::uint16_t>(layout.rows));
    kitEncodeU16(object + physbrush::kWidth, static_cast<std::uint16_t>(layout.width));
    kitEncodeU16(object + physbrush::kRepeat, static_cast<std::uint16_t>(layout.repeat));
    kitEncodeU16(object + physbrush::kExpandedWidth,
                 static_cast<std::uint16_t>(layout.expandedWidth()));
    kitEncodeU16(object + physbrush::kWordsPerRow, static_cast<std::uint16_t>(layout.words));
    object[physbrush::kStyle] = style;
}

// Both colours are stored in pixel order, as 0x00RRGGBB, not as colour references.
void writeColours(std::uint8_t* object, std::uint32_t background, std::uint32_t foreground) {
    kitEncodeU32(object + physbrush::kBackground, pixelOrder(background));
    kitEncodeU32(object + physbrush::kForeground, pixelOrder(foreground));
}

void fillSolid(std::uint8_t* object, const Layout& layout, std::uint32_t colour) {
    writeColours(object, colour, colour);
    const std::uint16_t format = layout.format();
    expand(object, layout, [&](int plane, std::uint32_t x, std::uint32_t, bool&) -> std::uint32_t {
        if (layout.bitsPixel != 1) {
            return sampleOf(format, plane, colour);
        }
        // Every byte is the plane's component (one plane: blue).
        const std::uint8_t byte =
            layout.planes == 1 ? blueOf(colour) : planeComponent(format, plane, colour);
        // The component's bits become pixels, highest first: 0xC0 sets the pixels at x = 0 and 1
        // and clears the next six.
        return (byte >> (7 - x % 8)) & 1;
    });
}

void fillHatch(std::uint8_t* object, const Layout& layout, std::uint32_t scale,
               std::uint32_t colour, std::uint16_t hatch) {
    // White stands in for the background until recolorHatch puts in the drawing mode's colour.
    writeColours(object, kWhite, colour);
    const auto& rows = kHatchRows[std::min(hatch, kLastHatch)];
    const std::uint16_t format = layout.format();
    expand(object, layout, [&](int plane, std::uint32_t x, std::uint32_t y, bool& marked) {
        // Dividing by the scale enlarges the hatch: at scale 2 each of its pixels covers 2 x 2
        // pixels.
        const bool foreground =
            (rows[(y % layout.rows) / scale % 8] & (0x80 >> (x / scale % 8))) != 0;
        // The gaps are marked, not the lines, so that recolouring the background leaves the lines
        // alone.
        marked = !foreground;
        return sampleOf(format, plane, foreground ? colour : kWhite);
    });
}

void fillHollow(std::uint8_t* object, const Layout& layout) {
    // Each fill covers all planes at once, since they are contiguous. The second needs the mask
    // copy that realizeBrush lays out for hollow brushes.
    std::memset(patternRow(object, layout, 0, 0), 0xFF, layout.patternBytes());
    std::memset(maskRow(object, layout, 0, 0), 0xFF, layout.patternBytes());
}

// 8- and 24-bit destinations take an 8 x 8 copy in their own format, source pixels taken
// modulo the pattern's size; 1-bit ones read the pattern as it is.
void fillPattern(std::uint8_t* object, const Layout& layout, std::uint32_t scale,
                 const EngineBitmap& pattern, bool monochromeTest) {
    const std::uint16_t format = layout.format();
    const auto width = static_cast<std::uint32_t>(pattern.width);
    const auto height = static_cast<std::uint32_t>(pattern.height);
    const bool converted = layout.bitsPixel >= 2;
    std::array<std::uint32_t, kCopySize * kCopySize> copy{};
    // A 1-bit pattern is black and white by its depth; other patterns have to prove it by the
    // pixels copied below.
    bool blackAndWhite = pattern.bitsPixel == 1;
    if (converted) {
        bool onlyBlackAndWhite = true;
        for (int y = 0; y < kCopySize; ++y) {
            for (int x = 0; x < kCopySize; ++x) {
                // A smaller pattern is repeated to fill the copy and a larger one gives only its
                // top left 8 x 8 pixels. Pixels outside those do not count in the black and white
                // test.
                const std::uint32_t colour = patternColour(pattern, x % width, y % height);
                copy[y * kCopySize + x] = colour;
                onlyBlackAndWhite = onlyBlackAndWhite && (colour == 0 || colour == kWhite);
            }
        }
        blackAndWhite = blackAndWhite || onlyBlackAndWhite;
    }
    // On a 1-bit destination only a 1-bit pattern can count as monochrome.
    const bool sameDepth = converted || pattern.bitsPixel == 1;
    const bool monochrome = monochromeTest && sameDepth && blackAndWhite;
    // A 1-bit pattern read directly always gives 8 columns, whatever its width. Its rows have at
    // least 2 bytes, so these bits lie inside the row.
    const std::uint32_t columns = converted ? kCopySize : pattern.bitsPixel == 1 ? 8 : width;
    const std::uint32_t patternRows = converted ? kCopySize : height;
    expand(object, layout, [&](int plane, std::uint32_t x, std::uint32_t y, bool&) {
        const std::uint32_t row = (y % layout.rows) / scale % patternRows;
        const std::uint32_t column = x / scale % columns;
        const std::uint32_t colour =
            converted ? copy[row * kCopySize + column] : patternColour(pattern, column, row);
        return sampleOf(format, plane, colour);
    });
    // This holds only if monochromeTest does, and then the layout has room for the mask.
    if (monochrome) {
        object[physbrush::kMonochrome] = 1;
        writeColours(object, kWhite, 0);
        const std::uint8_t* bytes = patternRow(object, layout, 0, 0);
        std::uint8_t* mask = maskRow(object, layout, 0, 0);
        for (std::uint32_t i = 0; i < layout.patternBytes(); ++i) {
            // Black and white samples are all zeros or all ones in each plane, so the inverse
            // marks exactly the black pixels. These later take the text colour.
            mask[i] = static_cast<std::uint8_t>(~bytes[i]);
        }
    }
}

// Looks at the bytes of all planes together; anything but all ones or all zeros gives 0, even a
// brush of one even gray.
std::uint8_t solidKindOf(const std::uint8_t* bytes, std::uint32_t count) {
    const auto all = [&](std::uint8_t value) {
        return std::all_of(bytes, bytes + count, [&](std::uint8_t b) { return b == value; });
    };
    return all(0xFF) ? physbrush::kSolidWhite : all(0) ? physbrush::kSolidBlack : 0;
}

std::uint32_t realizeBrush(const std::uint8_t* destination, std::int32_t width, std::int32_t height,
                           std::int32_t scale, const std::uint8_t* brush, std::uint8_t* physical) {
    const std::optional<EngineBitmap> target =
        readBitmapHeader(destination, HeaderUse::PhysicalObject);
    // A scale of 0 means unscaled and is accepted; only a negative one is refused.
    if (!target || brush == nullptr || scale < 0) {
        return 0;
    }
    // Remembered before 0 is raised to 1, because a scaled pattern brush gets the monochrome test
    // even on a 1-bit destination.
    const bool scaled = scale != 0;
    scale = std::max(scale, 1);
    // Leaves room for one whole 8 x 8 cell at the scale: scale 3 needs at least 24 pixels. Zero
    // and negative sizes are raised as well.
    width = std::max(width, 8 * scale);
    height = std::max(height, 8 * scale);
    // Styles numbered above the pattern style are realised as solid brushes.
    const std::uint16_t logicalStyle = kitDecodeU16(brush + platform::kLogBrushStyle);
    const std::uint8_t style = logicalStyle <= platform::kBrushPattern
                                   ? static_cast<std::uint8_t>(logicalStyle)
                                   : physbrush::kStyleSolid;
    std::optional<EngineBitmap> pattern;
    if (style == physbrush::kStylePattern) {
        // Looked up before the size is answered, so a pattern that cannot be read already fails
        // the size query.
        pattern = patternOf(brush);
        if (!pattern) {
            return 0;
        }
    }
    // One pixel is enough for a solid colour at these depths. On 1-bit planes the component's bits
    // are spread over 8 columns, so the full size stays.
    if (style == physbrush::kStyleSolid && target->bitsPixel >= 2) {
        width = height = 1;
    }
    const bool monochromeTest =
        style == physbrush::kStylePattern && (target->bitsPixel >= 2 || scaled);
    // These brushes need the mask copy. One tested for monochrome gets the room even if the test
    // then fails, since the size must be known before the pixels are read.
    const bool masked =
        style == physbrush::kStyleHollow || style == physbrush::kStyleHatched || monochromeTest;
    const Layout layout = layoutOf(target->bitsPixel, target->planes, std::uint32_t(width),
                                   std::uint32_t(height), masked ? 2 : 1);
    // The graphics interface allocates a 16-bit size: a larger object cannot be had.
    if (layout.size() > kLargestObject) {
        return 0;
    }
    // A size query ends here and leaves the buffer and the serials untouched.
    if (physical == nullptr) {
        return static_cast<std::uint32_t>(layout.size());
    }
    std::uint8_t* object = reserveObject(static_cast<std::uint32_t>(layout.size()));
    if (object == nullptr) {
        return 0;
    }
    ObjectBuffer& buffer = objectBuffer();
    // Set after reserving, because growing the buffer clears the cached serial. Counting starts at
    // 1, so the first brush differs from the 0 of an empty buffer.
    buffer.cachedSerial = ++buffer.serials;
    writeHeader(object, layout, buffer.cachedSerial, style);
    // The mask drops the top byte and keeps the three components.
    const std::uint32_t colour = kitDecodeU32(brush + platform::kLogBrushColor) & kWhite;
    switch (style) {
    case physbrush::kStyleSolid:
        fillSolid(object, layout, colour);
        break;
    case physbrush::kStyleHollow:
        fillHollow(object, layout);
        break;
    case physbrush::kStyleHatched:
        fillHatch(object, layout, std::uint32_t(scale), colour,
                  kitDecodeU16(brush + platform::kLogBrushHatch));
        break;
    default:
        fillPattern(object, layout, std::uint32_t(scale), *pattern, monochromeTest);
        break;
    }
    // Taken from the finished pattern, so it has to follow the fill.
    object[physbrush::kSolidKind] =
        solidKindOf(patternRow(object, layout, 0, 0), layout.patternBytes());
    // The caller's place must hold the number of bytes the size query gave. The buffer keeps the
    // same brush under the same serial.
    std::memcpy(physical, object, layout.size());
    return 1;
}

// The layout of a physical brush of the engine's with `copies` copies of its pattern inside
// its size, or null.
std::optional<Layout> layoutOfObject(const std::uint8_t* brush, std::uint32_t copies = 2) {
    // Reads header fields at once, so the caller must know that the block is long enough for them.
    if (brush == nullptr || std::memcmp(brush + physbrush::kTag, kTag, sizeof kTag) != 0) {
        return std::nullopt;
    }
    Layout layout;
    layout.bitsPixel = static_cast<std::uint8_t>(kitDecodeU16(brush + physbrush::kBitsPixel));
    layout.planes = brush[physbrush::kPlanes];
    layout.width = kitDecodeU16(brush + physbrush::kWidth);
    layout.rows = kitDecodeU16(brush + physbrush::kRows);
    layout.repeat = kitDecodeU16(brush + physbrush::kRepeat);
    layout.words = kitDecodeU16(brush + physbrush::kWordsPerRow);
    layout.copies = copies;
    const std::uint16_t format = layout.format();
    // Only the fields are checked, not the pixels: a known format, nothing zero, an expanded row
    // that fits its words, and all copies within the stated size. Asking for two copies proves
    // that the mask can be read.
    if (!formatAllowed(format, HeaderUse::PhysicalObject) || layout.width == 0 ||
        layout.rows == 0 || layout.words == 0 ||
        std::uint64_t{layout.expandedWidth()} * layout.bitsPixel >
            std::uint64_t{layout.words} * 32 ||
        layout.size() > kitDecodeU16(brush + physbrush::kSize)) {
        return std::nullopt;
    }
    return layout;
}

// Marked positions take `marked`, the others `unmarked` unless that is null.
void recolor(std::uint8_t* brush, const Layout& layout, std::uint32_t marked,
             const std::uint32_t* unmarked) {
    const std::uint16_t format = layout.format();
    for (int plane = 0; plane < layout.planes; ++plane) {
        for (std::uint32_t y = 0; y < layout.rows; ++y) {
            std::uint8_t* row = patternRow(brush, layout, plane, y);
            // The mask is only read, so the same brush can be recoloured again for each new
            // drawing mode.
            const std::uint8_t* mask = maskRow(brush, layout, plane, y);
            for (std::uint32_t x = 0; x < layout.expandedWidth(); ++x) {
                const bool set = sampleSet(mask, layout.bitsPixel, x);
                if (set || unmarked != nullptr) {
                    // Colours are dithered on 1-bit planes here, by the position in the expanded
                    // row, while the fills use a plain threshold.
                    putSample(row, layout.bitsPixel, x,
                              ditheredSampleOf(format, plane, set ? marked : *unmarked, x, y));
                }
            }
        }
    }
}

} // namespace

std::uint32_t realizeObjectOnBitmap(const std::uint8_t* destination, std::int16_t patternWidth,
                                    std::int16_t patternHeight, std::int16_t scale,
                                    std::int16_t kind, const std::uint8_t* object,
                                    std::uint8_t* physical) {
    if (object == nullptr) {
        return 0;
    }
    if (kind == kObjectBrush) {
        return realizeBrush(destination, patternWidth, patternHeight, scale, object, physical);
    }
    if (kind != kObjectPen) {
        return 0;
    }
    // A pen is realised through a brush of its colour; nothing else of the logical pen is read.
    std::array<std::uint8_t, platform::kLogBrushSize> solid{};
    kitEncodeU32(solid.data() + platform::kLogBrushColor,
                 kitDecodeU32(object + platform::kLogPenColor));
    BitmapBrush record;
    if (!buildBitmapBrush(record, destination, solid.data(), physical != nullptr)) {
        return 0;
    }
    // The descriptor comes from the local record, which has to live until realizeBrush has read
    // the pattern. Scale 0 makes the brush unscaled.
    return realizeBrush(destination, patternWidth, patternHeight, 0, bitmapBrushDescriptor(record),
                        physical);
}

void recolorHatch(std::uint8_t* brush, std::uint32_t background) {
    // A block that is not the engine's, or has no room for a mask, is left unchanged, and so is a
    // brush of another style.
    const std::optional<Layout> layout = layoutOfObject(brush);
    if (!layout || brush[physbrush::kStyle] != physbrush::kStyleHatched) {
        return;
    }
    kitEncodeU32(brush + physbrush::kBackground, pixelOrder(background));
    // No colour is given for the unmarked pixels, so the hatch lines keep theirs.
    recolor(brush, *layout, background, nullptr);
}

void recolorMonoPattern(std::uint8_t* brush, std::uint32_t text, std::uint32_t background) {
    const std::optional<Layout> layout = layoutOfObject(brush);
    if (!layout || brush[physbrush::kMonochrome] != 1) {
        return;
    }
    writeColours(brush, background, text);
    // Marked pixels were black and take the text colour; the others were white and take the
    // background.
    recolor(brush, *layout, text, &background);
}

bool brushFits(const std::uint8_t* brush, std::size_t blockSize) {
    // The length is compared first, because the later steps read header fields. This test runs on
    // each call, even for a brush already known to fit.
    if (brush == nullptr || blockSize < physbrush::kOverhead ||
        kitDecodeU16(brush + physbrush::kSize) > blockSize) {
        return false;
    }
    // The answer rests on the fields before the pattern alone: the last brush found fitting is
    // not checked again while they stay, as drawing row by row hands the same brush each call.
    static std::array<std::uint8_t, physbrush::kPattern> lastFitting{};
    static bool known = false;
    if (known && std::memcmp(lastFitting.data(), brush, physbrush::kPattern) == 0) {
        return true;
    }
    // Brushes of these kinds must have their mask copy inside the stated size as well.
    const bool masked = brush[physbrush::kStyle] == physbrush::kStyleHollow ||
                        brush[physbrush::kStyle] == physbrush::kStyleHatched ||
                        brush[physbrush::kMonochrome] == 1;
    if (!layoutOfObject(brush, masked ? 2 : 1)) {
        return false;
    }
    // Only a fitting brush is remembered; one that fails is checked in full each time.
    std::memcpy(lastFitting.data(), brush, physbrush::kPattern);
    known = true;
    return true;
}

std::uint8_t* bufferedBrush(const std::uint8_t* brush) {
    ObjectBuffer& buffer = objectBuffer();
    const std::uint32_t serial = kitDecodeU32(brush + physbrush::kSerial);
    // The serial alone decides. On a match the buffer is answered as it stands, with any
    // recolouring already done to it. An empty buffer must not match a brush whose serial is 0,
    // hence the test of the block.
    if (buffer.block != nullptr && buffer.cachedSerial == serial) {
        return buffer.block;
    }
    const std::uint16_t size = kitDecodeU16(brush + physbrush::kSize);
    // Takes the place of the brush held before, which will have to be copied in again when it is
    // next used.
    std::uint8_t* object = reserveObject(size);
    if (object == nullptr) {
        return nullptr;
    }
    std::memcpy(object, brush, size);
    // Recorded only after the copy has succeeded, so the serial matches what the block holds.
    buffer.cachedSerial = serial;
    return object;
}

} // namespace rasterengine
