#include "raster/engine/TextOnBitmap.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/FontInfo.h"
#include "platform/win16/GraphicsInterface.h"
#include "platform/win16/gdi/DrawMode.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "raster/engine/BitBlt.h"
#include "raster/engine/BitmapBrush.h"
#include "raster/engine/BrushInUse.h"
#include "raster/engine/ColorModel.h"
#include "raster/engine/EngineBitmap.h"
#include "raster/engine/PhysicalBrush.h"
#include "raster/engine/WorkBitmap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace rasterengine {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kPatCopy = 0x00F00021;
constexpr std::uint32_t kBlackness = 0x00000042;
// PSDPxax: the pattern where the source is 0, the destination where it is 1.
constexpr std::uint32_t kGlyphLayDown = 0x00B8074A;
// The text brush's pattern: 8 x 8 at scale 1.
constexpr std::int16_t kTextBrushPattern = 8;
constexpr std::int32_t kMaxExtent = 32767;
// Offsets of a TEXTXFORM's flags.
constexpr std::size_t kTextXformUnderline = 11;
constexpr std::size_t kTextXformStrikeOut = 12;

// The engine's glyph bitmap: its header, and storage filed in the far-reference table.
struct GlyphBitmap {
    std::array<std::uint8_t, pdevice::kBitmapHeaderSize> header{};
    std::uint8_t* storage = nullptr;
    std::uint32_t size = 0;
    FARREF reference = 0;
};

GlyphBitmap& glyphBitmap() {
    static GlyphBitmap glyphs;
    return glyphs;
}

// The physical brush of a solid colour for the destination, written into `block` (zeroed
// first); without a block the size it needs. 0 when it cannot be realised.
std::uint32_t realizeSolidBrush(std::uint8_t* destination, std::uint32_t colour,
                                std::uint8_t* block, std::uint32_t blockSize) {
    std::array<std::uint8_t, platform::kLogBrushSize> logical{};
    kitEncodeU16(logical.data() + platform::kLogBrushStyle, platform::kBrushSolid);
    kitEncodeU32(logical.data() + platform::kLogBrushColor, colour);
    BitmapBrush record;
    if (!buildBitmapBrush(record, destination, logical.data(), block != nullptr)) {
        return 0;
    }
    if (block != nullptr) {
        std::memset(block, 0, blockSize);
    }
    return realizeObjectOnBitmap(destination, kTextBrushPattern, kTextBrushPattern, 1, kObjectBrush,
                                 bitmapBrushDescriptor(record), block);
}

// A brush block of its own for one call.
class BrushBlock {
public:
    explicit BrushBlock(std::uint32_t size) : block_(allocateEngineBlock(size)), size_(size) {}
    ~BrushBlock() { freeEngineBlock(block_); }
    BrushBlock(const BrushBlock&) = delete;
    BrushBlock& operator=(const BrushBlock&) = delete;

    std::uint8_t* data() const { return block_; }
    std::uint32_t size() const { return size_; }
    // The solid brush of the colour for the destination; false when it cannot be realised.
    bool realize(std::uint8_t* destination, std::uint32_t colour) {
        return realizeSolidBrush(destination, colour, block_, size_) == 1;
    }

private:
    std::uint8_t* block_;
    std::uint32_t size_;
};

void fillBox(std::uint8_t* destination, const GBox& box, const BrushBlock& brush,
             const std::uint8_t* drawMode) {
    if (box.left < box.right && box.top < box.bottom) {
        bitBltOnBitmap(destination, box.left, box.top, nullptr, 0, 0,
                       static_cast<std::int16_t>(box.right - box.left),
                       static_cast<std::int16_t>(box.bottom - box.top), kPatCopy, brush.data(),
                       brush.size(), drawMode, 0);
    }
}

// Rows [top, top + rows) of the glyph bitmap turned black, cut to it.
void blackenRows(std::uint8_t* glyphs, std::int32_t width, std::int32_t height, std::int32_t top,
                 std::int32_t rows) {
    const std::int32_t end = std::min(top + rows, height);
    top = std::max(top, 0);
    if (top < end) {
        bitBltOnBitmap(glyphs, 0, static_cast<std::int16_t>(top), nullptr, 0, 0,
                       static_cast<std::int16_t>(width), static_cast<std::int16_t>(end - top),
                       kBlackness, nullptr, 0, nullptr, 0);
    }
}

// Where a run lies about its reference point (the top-left of its first cell): the box of the
// glyph bitmap and the reference point's place in it. An upright run's box is its extent with
// the reference point at (0, 0); a run turned by the text transform's escapement has the box
// of its turned extent.
struct TextFrame {
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    double cosine = 1.0;
    double sine = 0.0;
    bool turned() const { return sine != 0.0 || cosine != 1.0; }
};

TextFrame textFrame(std::int32_t width, std::int32_t height, const std::uint8_t* textTransform) {
    TextFrame frame{0, 0, width, height};
    const std::int32_t tenths =
        textTransform != nullptr ? static_cast<std::int16_t>(
                                       kitDecodeU16(textTransform + platform::kTextXformEscapement))
                                 : 0;
    if (tenths % 3600 == 0 || width <= 0 || height <= 0) {
        return frame;
    }
    const double radians = tenths * 3.14159265358979323846 / 1800.0;
    frame.cosine = std::cos(radians);
    frame.sine = std::sin(radians);
    // The extent's corners turned counter-clockwise, y down: (u, v) -> (u cos + v sin,
    // v cos - u sin); a hair of slack keeps a sine's rounding from adding a column.
    const double xs[] = {0.0, width * frame.cosine, height * frame.sine,
                         width * frame.cosine + height * frame.sine};
    const double ys[] = {0.0, -width * frame.sine, height * frame.cosine,
                         height * frame.cosine - width * frame.sine};
    constexpr double kSlack = 1e-6;
    const auto left = static_cast<std::int32_t>(std::floor(*std::min_element(xs, xs + 4) + kSlack));
    const auto top = static_cast<std::int32_t>(std::floor(*std::min_element(ys, ys + 4) + kSlack));
    const auto right = static_cast<std::int32_t>(std::ceil(*std::max_element(xs, xs + 4) - kSlack));
    const auto bottom =
        static_cast<std::int32_t>(std::ceil(*std::max_element(ys, ys + 4) - kSlack));
    frame.originX = -left;
    frame.originY = -top;
    frame.width = right - left;
    frame.height = bottom - top;
    return frame;
}

// The pixel centres x of a row where a * x lies in [low, high), as columns [first, end) of a
// row of `width` whose reference point is at column `origin`.
std::pair<std::int32_t, std::int32_t> columnsWhere(double a, double low, double high,
                                                   std::int32_t origin, std::int32_t width) {
    constexpr double kFlat = 1e-9;
    if (std::abs(a) < kFlat) {
        return low <= 0.0 && 0.0 < high ? std::pair{0, width} : std::pair{0, 0};
    }
    double from = low / a;
    double to = high / a;
    if (a < 0) {
        std::swap(from, to);
    }
    // Column i's centre is at x = i + 0.5 - origin.
    const auto column = [&](double x) {
        return static_cast<std::int32_t>(
            std::clamp(std::ceil(x + origin - 0.5), 0.0, static_cast<double>(width)));
    };
    return {column(from), column(to)};
}

// Rows [top, top + rows) of the run's cells, as far as the run is wide, turned black: straight
// rows of the glyph bitmap for an upright run, the turned bar's pixels for a turned one.
void blackenBar(std::uint8_t* glyphs, const TextFrame& frame, std::int32_t runWidth,
                std::int32_t top, std::int32_t rows) {
    if (!frame.turned()) {
        blackenRows(glyphs, frame.width, frame.height, top, rows);
        return;
    }
    const std::optional<EngineBitmap> bitmap = readBitmapHeader(glyphs);
    if (!bitmap) {
        return;
    }
    const double c = frame.cosine;
    const double s = frame.sine;
    RowCursor cursor(*bitmap, 0);
    for (std::int32_t j = 0; j < frame.height; ++j) {
        // In the upright run a pixel centre (x, y) lies at u = x cos - y sin along the
        // baseline and v = x sin + y cos down the cell: the bar is u in [0, runWidth) and v in
        // [top, top + rows), each a span of the row.
        const double y = j + 0.5 - frame.originY;
        const auto [alongFrom, alongTo] =
            columnsWhere(c, y * s, runWidth + y * s, frame.originX, frame.width);
        const auto [downFrom, downTo] =
            columnsWhere(s, top - y * c, top + rows - y * c, frame.originX, frame.width);
        std::uint8_t* row = cursor.address();
        for (std::int32_t i = std::max(alongFrom, downFrom); i < std::min(alongTo, downTo); ++i) {
            row[i / 8] &= static_cast<std::uint8_t>(~(0x80 >> i % 8));
        }
        if (j + 1 < frame.height) {
            cursor.step(1);
        }
    }
}

// The colour's physical value for the bitmap through the routine, as a drawing mode holds it:
// logical at `logical`, physical at `physical`.
template <class ColorInfo>
void putColour(std::uint8_t* drawMode, std::size_t logical, std::size_t physical,
               std::uint32_t colour, ColorInfo colorInfo) {
    std::uint32_t value = 0;
    colorInfo(colour, &value);
    kitEncodeU32(drawMode + logical, colour);
    kitEncodeU32(drawMode + physical, value);
}

std::int32_t scaled(std::int32_t extent, float scale) {
    const double value = std::round(double(extent) * double(scale));
    return value > kMaxExtent ? kMaxExtent + 1 : static_cast<std::int32_t>(value);
}

std::int16_t clamp16(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

} // namespace

std::uint8_t* prepareGlyphBitmap(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0 || width > kMaxExtent || height > kMaxExtent) {
        return nullptr;
    }
    const BitmapLayout layout = bitmapLayout(std::uint32_t(width), std::uint32_t(height), 1, 1);
    // Whole segments, even for one.
    const std::uint32_t storage =
        (layout.storage + kSegmentBytes - 1) / kSegmentBytes * kSegmentBytes;
    GlyphBitmap& glyphs = glyphBitmap();
    if (storage > glyphs.size) {
        std::uint8_t* grown = allocateEngineBlock(storage);
        if (grown == nullptr) {
            return nullptr;
        }
        platform::FarReferenceTable& table = platform::FarReferenceTable::global();
        if (glyphs.storage != nullptr) {
            table.remove(glyphs.reference);
            freeEngineBlock(glyphs.storage);
        }
        glyphs.storage = grown;
        glyphs.size = storage;
        glyphs.reference = table.add(grown, pdevice::kBitmapBitsReferenceKind, storage);
    }
    std::memset(glyphs.storage, 0xFF, storage);
    writeBitmapHeader(glyphs.header.data(), layout, glyphs.reference, 0);
    return glyphs.header.data();
}

void stretchMonoBits(const std::uint8_t* source, std::int32_t sourceWidth,
                     std::int32_t sourceHeight, std::uint8_t* destination,
                     std::int32_t destinationWidth, std::int32_t destinationHeight, float xScale,
                     float yScale) {
    const std::optional<EngineBitmap> from = readBitmapHeader(source);
    const std::optional<EngineBitmap> to = readBitmapHeader(destination);
    if (!from || !to || from->format() != kFormat1Bit || to->format() != kFormat1Bit) {
        return;
    }
    const std::int32_t columns = std::min({sourceWidth, std::int32_t{from->width}});
    const std::int32_t rows = std::min({sourceHeight, std::int32_t{from->height}});
    const std::int32_t width = std::min(destinationWidth, std::int32_t{to->width});
    const std::int32_t height = std::min(destinationHeight, std::int32_t{to->height});
    if (columns <= 0 || rows <= 0 || width <= 0 || height <= 0) {
        return;
    }
    const auto xStep = std::max<std::uint32_t>(1, std::uint32_t(65536.0 / double(xScale)));
    const auto yStep = std::max<std::uint32_t>(1, std::uint32_t(65536.0 / double(yScale)));
    std::uint64_t fy = yStep / 2;
    RowCursor out(*to, 0);
    for (std::int32_t j = 0; j < height; ++j, fy += yStep) {
        const auto sy = static_cast<std::int32_t>(std::min<std::uint64_t>(fy >> 16, rows - 1));
        const std::uint8_t* in = RowCursor(*from, sy).address();
        std::uint8_t* row = out.address();
        std::uint64_t fx = xStep / 2;
        std::uint32_t byte = 0;
        std::uint32_t at = 0;
        std::int32_t i = 0;
        for (; i < width; ++i, fx += xStep) {
            const auto sx =
                static_cast<std::uint32_t>(std::min<std::uint64_t>(fx >> 16, columns - 1));
            byte = byte << 1 | ((in[sx / 8] >> (7 - sx % 8)) & 1);
            if (i % 8 == 7) {
                row[at++] = static_cast<std::uint8_t>(byte);
                byte = 0;
            }
        }
        if (i % 8 != 0) {
            row[at++] = static_cast<std::uint8_t>(byte << (8 - i % 8));
        }
        std::memset(row + at, 0, to->widthBytes - at);
        if (j + 1 < height) {
            out.step(1);
        }
    }
}

std::uint32_t extTextOutOnBitmap(std::uint8_t* destination, std::int16_t x, std::int16_t y,
                                 const GBox* clip, const char* text, std::int16_t count,
                                 const std::uint8_t* font, const std::uint8_t* drawMode,
                                 const std::uint8_t* textTransform, const std::int16_t* widths,
                                 const GBox* opaque, std::uint16_t options, float xScale,
                                 float yScale) {
    const platform::GraphicsInterface& gdi = platform::graphicsInterface();
    if (text == nullptr || font == nullptr) {
        return 0;
    }
    if (count < 0) {
        return gdi.dmExtTextOut(destination, x, y, clip, text, count, font, drawMode, textTransform,
                                widths, opaque, options);
    }
    const std::optional<EngineBitmap> target = readBitmapHeader(destination);
    if (!target || !std::isfinite(xScale) || !std::isfinite(yScale) || xScale <= 0 || yScale <= 0) {
        return 0;
    }
    // 1. The string's extent.
    const std::uint32_t extent =
        gdi.dmExtTextOut(destination, x, y, clip, text, static_cast<std::int16_t>(-count), font,
                         drawMode, textTransform, widths, opaque, options);
    const std::int32_t width = extent & 0xFFFF;
    const std::int32_t height = extent >> 16;

    // 2. The clip box.
    GBox clipBox = clip != nullptr ? *clip : GBox{0, 0, target->width, target->height};
    if ((options & kTextClipped) != 0 && opaque != nullptr) {
        clipBox = GBox::intersection(clipBox, *opaque);
    }
    // 3. The text-colour brush, in a block that also holds the background brush.
    const DrawingMode mode = readDrawingMode(drawMode);
    const bool opaquing =
        (options & kTextOpaque) != 0 || mode.backgroundMode == platform::kBkModeOpaque;
    std::uint32_t blockSize = realizeSolidBrush(destination, mode.text, nullptr, 0);
    if (opaquing) {
        blockSize =
            std::max(blockSize, realizeSolidBrush(destination, mode.background, nullptr, 0));
    }
    BrushBlock brush(blockSize);
    if (blockSize == 0 || brush.data() == nullptr) {
        return 0;
    }
    // 4. The text box, cut to the clip box; the cut-off parts offset into the glyphs. A turned
    // run's box lies about (x, y) as its turned extent does.
    const TextFrame frame = textFrame(width, height, textTransform);
    const std::int32_t left = x - scaled(frame.originX, xScale);
    const std::int32_t top = y - scaled(frame.originY, yScale);
    const GBox box = GBox::intersection(GBox{clamp16(left), clamp16(top),
                                             clamp16(left + scaled(frame.width, xScale)),
                                             clamp16(top + scaled(frame.height, yScale))},
                                        clipBox);
    const bool boxEmpty = box.left >= box.right || box.top >= box.bottom;
    // The mode a black-on-white bitmap of the run is laid down in: black and white for the
    // destination, opaque.
    std::array<std::uint8_t, platform::kDrawModeSize> layDownMode{};
    if (drawMode != nullptr) {
        std::memcpy(layDownMode.data(), drawMode, layDownMode.size());
    }
    const auto targetColour = [&](std::uint32_t colour, std::uint32_t* physical) {
        return colorInfoOnBitmap(destination, colour, physical);
    };
    putColour(layDownMode.data(), platform::kDrawModeLTextColor, platform::kDrawModeTextColor, 0,
              targetColour);
    putColour(layDownMode.data(), platform::kDrawModeLbkColor, platform::kDrawModeBkColor, kWhite,
              targetColour);
    kitEncodeU16(layDownMode.data() + platform::kDrawModeBkMode,
                 static_cast<std::uint16_t>(platform::kBkModeOpaque));
    // The run's bitmap, the size of its frame, laid into the box in the brush's colour where it
    // is black; false when a scaled box is too large or its work bitmap cannot be had.
    const auto layDown = [&](std::uint8_t* bits) {
        const auto offsetX = static_cast<std::int16_t>(box.left - left);
        const auto offsetY = static_cast<std::int16_t>(box.top - top);
        const auto boxWidth = static_cast<std::int16_t>(box.right - box.left);
        const auto boxHeight = static_cast<std::int16_t>(box.bottom - box.top);
        if (xScale == 1.0f && yScale == 1.0f) {
            bitBltOnBitmap(destination, box.left, box.top, bits, offsetX, offsetY, boxWidth,
                           boxHeight, kGlyphLayDown, brush.data(), brush.size(), layDownMode.data(),
                           0);
            return true;
        }
        const std::int32_t scaledWidth = scaled(frame.width, xScale);
        const std::int32_t scaledHeight = scaled(frame.height, yScale);
        if (scaledWidth > kMaxExtent || scaledHeight > kMaxExtent) {
            return false;
        }
        std::uint8_t* work = createWorkBitmap(static_cast<std::int16_t>(scaledWidth),
                                              static_cast<std::int16_t>(scaledHeight), 1, 1, 0);
        if (work == nullptr) {
            return false;
        }
        stretchMonoBits(bits, frame.width, frame.height, work, scaledWidth, scaledHeight, xScale,
                        yScale);
        bitBltOnBitmap(destination, box.left, box.top, work, offsetX, offsetY, boxWidth, boxHeight,
                       kGlyphLayDown, brush.data(), brush.size(), layDownMode.data(), 0);
        deleteWorkBitmap(work);
        return true;
    };
    // 5. Opaquing with the background colour.
    if (opaquing) {
        if (!brush.realize(destination, mode.background)) {
            return 0;
        }
        if ((options & kTextOpaque) != 0 && opaque != nullptr) {
            fillBox(destination, GBox::intersection(*opaque, clipBox), brush, drawMode);
        }
        if (mode.backgroundMode == platform::kBkModeOpaque) {
            if (!frame.turned()) {
                fillBox(destination, box, brush, drawMode);
            } else if (!boxEmpty) {
                // A turned run's cells, not the box about them.
                std::uint8_t* cells = prepareGlyphBitmap(frame.width, frame.height);
                if (cells == nullptr) {
                    return 0;
                }
                blackenBar(cells, frame, width, 0, height);
                if (!layDown(cells)) {
                    return 0;
                }
            }
        }
    }
    if (!brush.realize(destination, mode.text)) {
        return 0;
    }
    // 6. The glyph bitmap.
    std::uint8_t* glyphs = prepareGlyphBitmap(frame.width, frame.height);
    if (glyphs == nullptr) {
        return 0;
    }
    // 7. The string drawn black on white into it.
    std::array<std::uint8_t, platform::kDrawModeSize> glyphMode{};
    if (drawMode != nullptr) {
        std::memcpy(glyphMode.data(), drawMode, glyphMode.size());
    }
    const auto glyphColour = [&](std::uint32_t colour, std::uint32_t* physical) {
        return gdi.dmColorInfo(glyphs, colour, physical);
    };
    putColour(glyphMode.data(), platform::kDrawModeLTextColor, platform::kDrawModeTextColor, 0,
              glyphColour);
    putColour(glyphMode.data(), platform::kDrawModeLbkColor, platform::kDrawModeBkColor, kWhite,
              glyphColour);
    gdi.dmExtTextOut(glyphs, static_cast<std::int16_t>(frame.originX),
                     static_cast<std::int16_t>(frame.originY), nullptr, text, count, font,
                     glyphMode.data(), textTransform, widths, nullptr, 0);
    // 8. Underline and strike-out.
    const platform::FontInfo metrics(font, platform::FontInfo::kHeaderSize);
    const std::int32_t ascent = metrics.ascent();
    const std::int32_t pixelHeight = metrics.pixHeight();
    const std::int32_t thickness = std::max(pixelHeight / 15, 1);
    if (textTransform != nullptr && textTransform[kTextXformUnderline] != 0) {
        blackenBar(glyphs, frame, width, ascent + std::max(pixelHeight / 10, 2), thickness);
    }
    if (textTransform != nullptr && textTransform[kTextXformStrikeOut] != 0) {
        blackenBar(glyphs, frame, width, ascent * 2 / 3, thickness);
    }
    // 9. and 10. The glyphs laid onto the destination in the text colour, black and white
    // again for the destination and opaquely.
    if (!boxEmpty) {
        layDown(glyphs);
    }
    // 11. The brush block goes with the call.
    return 0;
}

} // namespace rasterengine
