// The PostScript writer's images and pattern cells: a bitmap runs through the row pipeline and
// goes out as an image or pattern block of the procedure set, with its colour space or palette.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "command/GRasterGraphic.h"
#include "command/GRasterPaint.h"
#include "image/GColor.h"
#include "image/GPaletteTable.h"
#include "image/GRGBColor.h"
#include "postscript/GPostScript.h"
#include "postscript/PSLibData.h"
#include "postscript/PSLibEmitters.h"
#include "raster/compress/GNoCompress.h"
#include "raster/compress/GRLECompress.h"
#include "raster/pipeline/GBitmapProcessor.h"

namespace {
constexpr std::uint16_t kReadGray = 0;
constexpr std::uint16_t kReadRGB = 3;
constexpr std::uint16_t kNoDither = 0;
constexpr std::uint16_t kDither = 2;
constexpr std::uint16_t kHighResolution = 1200;
constexpr std::int16_t kCompressNone = 0;
constexpr std::int16_t kCompressRunLength = 1;
// An image's rows go out in blocks of this size.
constexpr std::uint32_t kImageBlockBytes = 16384;
// Every pattern block defines a pattern of its own from the rows it holds, so a cell goes out
// whole in one block as far as the procedure's string takes it.
constexpr std::uint32_t kPatternBlockBytes = 65535;

// Bits per component of the delivered rows; 0 for a depth the procedures cannot draw.
std::int16_t componentDepth(std::uint8_t bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1:
    case 2:
    case 4:
    case 8:
        return bitsPerPixel;
    case 24:
        return 8;
    default:
        return 0;
    }
}

bool allGray(const GPaletteTable* palette) {
    if (palette == nullptr) {
        return true;
    }
    for (std::uint16_t i = 0; i < palette->entries(); ++i) {
        const GColor* entry = palette->at(i);
        const GRGBColor rgb = entry != nullptr ? entry->rgb() : GRGBColor();
        if (rgb.red() != rgb.green() || rgb.green() != rgb.blue()) {
            return false;
        }
    }
    return true;
}

// The palette's colours, 2^bpp entries, those beyond the palette black.
std::vector<GRGBColor> paletteColors(const GPaletteTable& palette, std::uint8_t bitsPerPixel) {
    std::vector<GRGBColor> colors(std::size_t(1) << bitsPerPixel, GRGBColor(0, 0, 0, 0));
    const std::size_t given = std::min<std::size_t>(palette.entries(), colors.size());
    for (std::size_t i = 0; i < given; ++i) {
        if (const GColor* entry = palette.at(static_cast<std::uint16_t>(i))) {
            colors[i] = entry->rgb();
        }
    }
    return colors;
}

// Gathers a pipeline's rows into blocks and hands each full block on. Rows are fetched
// straight into the block, which always keeps room for the largest row; a block takes rows
// while that room is left, so it takes at least one however large a row is.
class ImageBlocks {
public:
    using Sink = void (*)(GPostScript& writer, const std::uint8_t* bytes, std::uint32_t count,
                          std::uint16_t firstRow, std::uint16_t rows);

    ImageBlocks(GPostScript& writer, Sink sink) : writer_(writer), sink_(sink) {}

    // Every row of the source; answers the rows sent, fewer when the source stops early or a
    // buffer cannot be had.
    std::int32_t send(GBitmapStrategy& source, std::uint32_t blockBytes) {
        const GBox bounds = source.bounds();
        const std::int32_t height = bounds.bottom - bounds.top;
        std::uint32_t largest = std::max<std::uint32_t>(source.maxRowBytes(), 1);
        std::int32_t lines = 0;
        if (!resize(std::max(blockBytes, largest))) {
            return lines;
        }
        while (lines < height) {
            if (block_.size() - used_ < largest) {
                flush();
            }
            std::uint16_t rowIndex = 0;
            std::uint16_t byteCount = 0;
            std::uint8_t repeatCount = 0;
            std::uint8_t rowsPerUse = 0;
            const std::uint16_t status =
                source.nextRow(std::span(block_.data() + used_, block_.size() - used_), rowIndex,
                               byteCount, repeatCount, rowsPerUse);
            if (status == GBitmapStrategy::kCallAgain) {
                const std::uint32_t wanted = source.maxRowBytes();
                flush();
                if (wanted <= largest) {
                    return lines; // the room already held what the source asks for
                }
                largest = wanted;
                if (block_.size() < largest && !resize(largest)) {
                    return lines;
                }
                continue;
            }
            if (byteCount == 0 || repeatCount == 0) {
                break;
            }
            const std::uint32_t rowBytes =
                std::min<std::uint32_t>(byteCount, std::uint32_t(block_.size() - used_));
            const std::int32_t perUse = std::max<std::uint8_t>(rowsPerUse, 1);
            std::size_t rowAt = used_;
            for (std::uint8_t use = 0; use < repeatCount && lines < height; ++use) {
                if (use != 0) {
                    if (block_.size() - used_ < largest) {
                        // The row moves to the front of the next block.
                        flushKeeping(rowAt, rowBytes);
                        rowAt = 0;
                    } else {
                        std::memcpy(block_.data() + used_, block_.data() + rowAt, rowBytes);
                    }
                }
                used_ += rowBytes;
                const std::int32_t counted = std::min(perUse, height - lines);
                rows_ = static_cast<std::uint16_t>(rows_ + counted);
                lines += counted;
            }
        }
        flush();
        return lines;
    }

private:
    bool resize(std::size_t size) {
        try {
            block_.resize(size);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    void flush() {
        if (rows_ != 0) {
            sink_(writer_, block_.data(), static_cast<std::uint32_t>(used_), firstRow_, rows_);
            firstRow_ = static_cast<std::uint16_t>(firstRow_ + rows_);
        }
        rows_ = 0;
        used_ = 0;
    }
    // Flushes the block, then puts the row at rowAt at the block's start.
    void flushKeeping(std::size_t rowAt, std::uint32_t rowBytes) {
        flush();
        std::memmove(block_.data(), block_.data() + rowAt, rowBytes);
    }

    GPostScript& writer_;
    Sink sink_;
    std::vector<std::uint8_t> block_;
    std::size_t used_ = 0;
    std::uint16_t firstRow_ = 0;
    std::uint16_t rows_ = 0;
};
} // namespace

std::uint16_t GPostScript::visitRasterGraphic(GRasterGraphic& graphic) {
    switchOutputMode(kDriverGraphics);
    GBox box{};
    GBox source{};
    GBox destination{};
    if (!visibleRasterRects(graphic, box, source, destination)) {
        return takeStatus();
    }
    GBitmap bitmap = graphic.bitmap();
    if (bitmap.isNull()) {
        return takeStatus();
    }
    // A mask ROP paints the set bits in the brush colour: it needs a 1-bit image where the
    // bitmap can be reduced to one.
    if (psLibRopNeedsMask(library_) && bitmap.bitsPerPixel() >= 1) {
        bitmap = bitmap.reduceColorDepth();
    }
    writeImage(bitmap, source, destination, false, 0);
    return takeStatus();
}

std::int16_t GPostScript::writeRgbPalette(const GPaletteTable* palette, std::uint8_t bitsPerPixel) {
    constexpr std::int16_t kRgbSpace = 1;
    if (palette == nullptr || bitsPerPixel > 8) {
        psLibSetColorSpace(library_, kRgbSpace);
        return 0;
    }
    std::vector<std::uint8_t> bytes;
    for (const GRGBColor& rgb : paletteColors(*palette, bitsPerPixel)) {
        bytes.insert(bytes.end(), {rgb.red(), rgb.green(), rgb.blue()});
    }
    psLibSetPalette(library_, kRgbSpace, 8, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return 1;
}

std::int16_t GPostScript::writeGrayPalette(const GPaletteTable* palette,
                                           std::uint8_t bitsPerPixel) {
    constexpr std::int16_t kGraySpace = 0;
    if (palette == nullptr || bitsPerPixel > 8) {
        psLibSetColorSpace(library_, kGraySpace);
        return 0;
    }
    const GGrayConverter toGray = grayConverter();
    std::vector<std::uint8_t> bytes;
    for (const GRGBColor& rgb : paletteColors(*palette, bitsPerPixel)) {
        bytes.push_back(static_cast<std::uint8_t>(toGray(rgb.red(), rgb.green(), rgb.blue())));
    }
    psLibSetPalette(library_, kGraySpace, 8, bytes.data(),
                    static_cast<std::uint32_t>(bytes.size()));
    return 1;
}

bool GPostScript::writeImage(const GBitmap& bitmap, const GBox& source, const GBox& destination,
                             bool pattern, std::int16_t transparent) {
    const bool color = colorMode_ == 1;
    const bool dither = !color && enhancedQuality_ == 0 && xResolution_ != kHighResolution &&
                        yResolution_ != kHighResolution;
    const std::int16_t compression =
        !pattern && ascii85Data_ == 1 ? kCompressRunLength : kCompressNone;
    GBitmapCompress* encoder = compression == kCompressRunLength
                                   ? static_cast<GBitmapCompress*>(new GRLECompress(1, 0))
                                   : new GNoCompress(1, 0);
    GBox box = destination;
    // The processor deletes an encoder it could not link on top.
    GBitmapProcessor pipeline(source.left, source.top, source.right, source.bottom, &box, nullptr,
                              bitmap, color ? kReadRGB : kReadGray, dither ? kDither : kNoDither,
                              dither ? ditherMatrix_ : nullptr, encoder, 0, grayConverter());
    const GBox bounds = pipeline.bounds();
    const std::uint8_t bitsPerPixel = pipeline.bitsPerPixel();
    const std::int16_t depth = componentDepth(bitsPerPixel);
    if (pipeline.next() != encoder || isEmptyBox(bounds) || isEmptyBox(box) || depth == 0) {
        return false;
    }

    const GPaletteTable* palette = bitsPerPixel <= 8 ? pipeline.palette() : nullptr;
    const bool grayPalette = !color || (bitsPerPixel <= 8 && allGray(palette));
    const std::int16_t mapping = grayPalette ? writeGrayPalette(palette, bitsPerPixel)
                                             : writeRgbPalette(palette, bitsPerPixel);
    psLibMoveTo(library_, {box.left, box.top});
    const auto width = static_cast<std::int16_t>(bounds.right - bounds.left);
    const auto height = static_cast<std::int16_t>(bounds.bottom - bounds.top);
    const auto destinationWidth = static_cast<std::int16_t>(box.right - box.left);
    const auto destinationHeight = static_cast<std::int16_t>(box.bottom - box.top);
    if (pattern) {
        psLibBeginPatternImage(library_, mapping, depth, width, height, destinationWidth,
                               destinationHeight, transparent);
        ImageBlocks blocks(*this,
                           [](GPostScript& writer, const std::uint8_t* bytes, std::uint32_t count,
                              std::uint16_t firstRow, std::uint16_t rows) {
                               PSLibContext* library = writer.library();
                               psLibSetDataLength(library, count);
                               psLibPatternBlock(library, static_cast<std::int16_t>(firstRow),
                                                 static_cast<std::int16_t>(rows), kCompressNone);
                               psLibBeginDataBlock(library, 0, false);
                               psLibWriteDataBlock(library, bytes, count);
                               psLibEndDataBlock(library, kCompressNone, true);
                           });
        blocks.send(pipeline, kPatternBlockBytes);
        psLibNoOp(library_);
        return true;
    }
    psLibBeginImage(library_, mapping, depth, width, height, destinationWidth, destinationHeight);
    psLibSetDataLength(library_, 0);
    psLibImageBlock(library_, 0, height, compression);
    psLibBeginDataBlock(library_, 0, false);
    ImageBlocks blocks(*this, [](GPostScript& writer, const std::uint8_t* bytes,
                                 std::uint32_t count, std::uint16_t, std::uint16_t) {
        psLibWriteDataBlock(writer.library(), bytes, count);
    });
    // The header promised every row: rows the pipeline could not deliver go out white where
    // there is no palette (index 0 with one).
    const std::int32_t sent = blocks.send(pipeline, kImageBlockBytes);
    writeBlankRows(height - sent, (std::uint32_t(width) * bitsPerPixel + 7) / 8,
                   mapping != 0 ? 0 : 0xFF, compression);
    psLibEndDataBlock(library_, static_cast<std::uint16_t>(compression), true);
    psLibEndImage(library_);
    return true;
}

void GPostScript::writeBlankRows(std::int32_t rows, std::uint32_t rowBytes, std::uint8_t value,
                                 std::int16_t compression) {
    if (rows <= 0) {
        return;
    }
    std::vector<std::uint8_t> row(rowBytes, value);
    if (compression == kCompressRunLength) {
        // Repeats of up to 128 bytes (a single byte as a literal).
        row.clear();
        for (std::uint32_t left = rowBytes; left > 0;) {
            const std::uint32_t run = std::min<std::uint32_t>(left, 128);
            row.insert(row.end(), {static_cast<std::uint8_t>(run == 1 ? 0 : 257 - run), value});
            left -= run;
        }
    }
    for (std::int32_t i = 0; i < rows; ++i) {
        psLibWriteDataBlock(library_, row.data(), static_cast<std::uint32_t>(row.size()));
    }
}

std::int16_t GPostScript::writePatternImage(GRasterPaint& paint) {
    GBox bounds{};
    GBox cell{};
    if (!rasterPatternCell(paint, yResolution_, patternScaling_ != 0, bounds, cell)) {
        return 0;
    }
    return writeImage(paint.pattern(), bounds, cell, true, paint.isDriverPattern() ? 1 : 0) ? 1 : 0;
}

std::int16_t GPostScript::setPenRaster(GRasterPaint& paint) {
    constexpr std::int16_t kPenPattern = 2;
    switchOutputMode(kDriverGraphics);
    if (writePatternImage(paint) != 0) {
        psLibSetPatternPen(library_, kPenPattern);
    } else {
        psLibSetNullPen(library_);
    }
    return 0;
}

std::int16_t GPostScript::setBrushRaster(GRasterPaint& paint) {
    constexpr std::int16_t kBrushPattern = 1;
    switchOutputMode(kDriverGraphics);
    if (writePatternImage(paint) != 0) {
        psLibSetPatternBrush(library_, kBrushPattern);
    } else {
        psLibSetNullBrush(library_);
    }
    return 0;
}
