/*
 * Turns a bitmap, either a placed graphic or a pattern cell, into one PCL XL image or raster
 * pattern on the output stream. Both entry points reduce their input to a source and a destination
 * box for a shared routine, which picks a row encoder, puts it at the end of a bitmap pipeline and
 * writes colour space, cursor, begin operator, rows and end operator in that order. The pipeline
 * has to exist first, because its bounds, depth and palette supply the operands. JPEG data is
 * collected in memory before it is sent, so that delta rows can still replace it when the result
 * is unusable.
 */
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "command/GClipToSingleRectangle.h"
#include "command/GRasterGraphic.h"
#include "command/GRasterPaint.h"
#include "driver/MJobServices.h"
#include "foundation/SettingIds.h"
#include "image/GColor.h"
#include "image/GPaletteTable.h"
#include "image/GRGBColor.h"
#include "image/GrayConversion.h"
#include "image/HugeMemory.h"
#include "pclxl/GSaltor.h"
#include "pclxl/XLEncode.h"
#include "pclxl/XLImageBlocks.h"
#include "pclxl/XLOperators.h"
#include "raster/compress/GAdaptiveCompress.h"
#include "raster/compress/GDeltaRowCompress.h"
#include "raster/compress/GJPEGCompress.h"
#include "raster/compress/GNoCompress.h"
#include "raster/compress/GRLECompress.h"
#include "raster/pipeline/GBitmapProcessor.h"

namespace {
constexpr std::uint16_t kColorSpaceGray = 1;
constexpr std::uint16_t kColorSpaceRGB = 2;
constexpr std::uint16_t kPaletteDepth8 = 2;
constexpr std::uint16_t kReadGray = 0;
constexpr std::uint16_t kReadRGB = 3;
constexpr std::uint16_t kNoHalftone = 0;
constexpr std::uint16_t kHalftone = 2;
constexpr std::uint16_t kCompressNone = 0;
constexpr std::uint16_t kCompressRLE = 1;
constexpr std::uint16_t kCompressJPEG = 2;
constexpr std::uint16_t kCompressDeltaRow = 3;
constexpr std::uint16_t kCompressAdaptive = 5;
// A value of the driver's compression setting, unlike the kCompress constants above, which are
// written as CompressMode.
constexpr std::int16_t kRasterCompressJPEG = 512;

// ColorDepth of the delivered bits per pixel: 1 bit, 4 bit, 8 bit.
std::uint16_t colorDepth(std::uint8_t bitsPerPixel) {
    return bitsPerPixel <= 1 ? 0 : bitsPerPixel <= 4 ? 1 : 2;
}

// The row encoder for a compression value and the CompressMode it writes.
struct Encoder {
    GBitmapCompress* stage;
    std::uint16_t compressMode;
};

// The jpeg flag matters for the value 512 alone: an image that failed the JPEG test gets delta
// rows instead. Values without a case, 0 among them, go out uncompressed.
Encoder makeEncoder(std::int16_t value, bool jpeg) {
    switch (value) {
    case 1:
    case 2:
        return {new GRLECompress(4, 0), kCompressRLE};
    case 4:
        return {new GDeltaRowCompress(4, 0, 1), kCompressDeltaRow};
    case 8:
    case 16:
        return {new GAdaptiveCompress(4, 0), kCompressAdaptive};
    case kRasterCompressJPEG:
        if (jpeg) {
            return {new GJPEGCompress(4, 0), kCompressJPEG};
        }
        return {new GDeltaRowCompress(4, 0, 1), kCompressDeltaRow};
    default:
        return {new GNoCompress(4, 0), kCompressNone};
    }
}

struct BitmapMemory {
    void operator()(std::uint8_t* block) const { freeBitmapMemory(block); }
};
} // namespace

std::uint16_t GSaltor::visitRasterGraphic(GRasterGraphic& graphic) {
    GBox box{};
    GBox source{};
    GBox destination{};
    if (visibleRasterRects(graphic, box, source, destination)) {
        const GClipToSingleRectangle single(box, 0, 1, kClipId);
        rasterImage(graphic.bitmap(), &single, source, destination, false, 0);
    }
    return takeStatus();
}

std::int16_t GSaltor::downloadRasterPattern(GRasterPaint& paint, std::int16_t id) {
    GBox bounds{};
    GBox cell{};
    if (!rasterPatternCell(paint, yResolution_, patternScaling_ == 1, bounds, cell)) {
        return 0;
    }
    return rasterImage(paint.pattern(), nullptr, bounds, cell, true, id) ? 1 : 0;
}

// Returns false only while nothing has been written: the checks that refuse an image come before
// the first operator. Once the begin operator is out, its end operator follows on each path.
bool GSaltor::rasterImage(const GBitmap& bitmap, const GClippingRegion* clip, const GBox& source,
                          const GBox& destination, bool pattern, std::int16_t patternId) {
    const bool color = colorOutput_ == 1;
    const bool halftones =
        !color && highResolutionRaster_ != 1 && xResolution_ != 1200 && yResolution_ != 1200;
    std::int16_t compression = pattern ? 0 : rasterCompression_;
    // Without language level 2.1, settings other than 0 and 1 become 1, so a setting of 512 ends
    // as run lengths and the JPEG test below is not reached.
    if (compression != 0 && compression != 1 && supportsLanguageVersion(2, 1) == 0) {
        compression = 1;
    }
    // suitsJpeg stands last because it may read rows of the bitmap, which the cheaper conditions
    // can spare.
    const bool jpeg =
        compression == kRasterCompressJPEG && color && suitsJpeg(bitmap, source, destination);
    const Encoder encoder = makeEncoder(compression, jpeg);
    const GGrayConverter toGray = grayConverter();
    // Used again for the delta-row fallback, so both pipelines share source, clip and colour
    // settings. The box goes in by address and is read again afterwards, hence the callers' copies
    // of destination.
    const auto makePipeline = [&](GBitmapStrategy* finalStage, GBox& box) {
        return std::make_unique<GBitmapProcessor>(
            source.left, source.top, source.right, source.bottom, &box, clip, bitmap,
            color ? kReadRGB : kReadGray, halftones ? kHalftone : kNoHalftone, ditherMatrix_,
            finalStage, 0, toGray);
    };
    GBox box = destination;
    std::unique_ptr<GBitmapProcessor> pipeline = makePipeline(encoder.stage, box);
    // The processor deletes an encoder it could not link on top.
    const GBox bounds = pipeline->bounds();
    // The encoder pointer is compared, not followed, since it may already be deleted. Past this
    // test it is the top stage and the branches below may use it.
    if (pipeline->next() != encoder.stage || isEmptyBox(bounds) || isEmptyBox(box)) {
        return false;
    }
    const std::uint8_t bitsPerPixel = pipeline->bitsPerPixel();
    const GPaletteTable* palette = bitsPerPixel <= 8 ? pipeline->palette() : nullptr;
    std::uint16_t colorMapping = 0;
    if (palette == nullptr) {
        xlSetColorSpace(stream_, color ? kColorSpaceRGB : kColorSpaceGray);
    } else {
        // One slot for each possible pixel value: 4 bits give 16 entries, 48 bytes in colour or 16
        // in grey. Slots the palette does not fill stay zero, and surplus entries are cut off.
        const std::uint32_t entries = 1u << bitsPerPixel;
        const std::uint32_t perEntry = color ? 3 : 1;
        std::vector<std::uint8_t> data(entries * perEntry, 0);
        const std::uint32_t given = std::min<std::uint32_t>(palette->entries(), entries);
        for (std::uint32_t i = 0; i < given; ++i) {
            const GColor* entry = palette->at(static_cast<std::uint16_t>(i));
            const GRGBColor rgb = entry != nullptr ? entry->rgb() : GRGBColor();
            if (color) {
                data[i * 3] = rgb.red();
                data[i * 3 + 1] = rgb.green();
                data[i * 3 + 2] = rgb.blue();
            } else {
                // The converter is the one handed to the pipeline, so palette greys and pixel
                // greys agree.
                data[i] = static_cast<std::uint8_t>(toGray(rgb.red(), rgb.green(), rgb.blue()));
            }
        }
        xlSetColorSpacePalette(stream_, color ? kColorSpaceRGB : kColorSpaceGray, kPaletteDepth8,
                               data.data(), static_cast<std::uint32_t>(data.size()));
        colorMapping = 1;
    }
    xlSetCursorS16(stream_, box.left, box.top);
    currentX_ = box.left;
    currentY_ = box.top;
    const auto sourceWidth = static_cast<std::uint16_t>(bounds.right - bounds.left);
    const auto sourceHeight = static_cast<std::uint16_t>(bounds.bottom - bounds.top);
    const auto destinationWidth = static_cast<std::uint16_t>(box.right - box.left);
    const auto destinationHeight = static_cast<std::uint16_t>(box.bottom - box.top);
    if (pattern) {
        xlBeginRastPattern(stream_, colorMapping, colorDepth(bitsPerPixel), sourceWidth,
                           sourceHeight, destinationWidth, destinationHeight, patternId, 0);
    } else {
        xlBeginImage(stream_, colorMapping, colorDepth(bitsPerPixel), sourceWidth, sourceHeight,
                     destinationWidth, destinationHeight);
    }

    bool sent = false;
    if (jpeg) {
        auto* encoderStage = static_cast<GJPEGCompress*>(encoder.stage);
        // The size of the raw RGB pixels, 15000 bytes for 100 by 50. A JPEG stream that needs more
        // is given up.
        const std::uint32_t capacity = std::uint32_t(sourceWidth) * sourceHeight * 3;
        std::unique_ptr<std::uint8_t, BitmapMemory> output(allocateBitmapMemory(capacity));
        if (output) {
            setJpegOutputBuffer(encoderStage, std::span(output.get(), capacity));
            std::uint16_t rowIndex = 0;
            std::uint16_t byteCount = 0;
            std::uint8_t repeatCount = 0;
            std::uint8_t rowsPerUse = 0;
            // This one call runs the encoder over the whole image. The data lands in the buffer
            // set above, so the row span is empty and the four results are not read.
            pipeline->nextRow({}, rowIndex, byteCount, repeatCount, rowsPerUse);
            const std::uint32_t total = jpegOutputByteCount(encoderStage);
            if (total != 0 && total <= capacity) {
                xlReadImage(stream_, 0, sourceHeight, kCompressJPEG);
                xlEmbeddedBytes(stream_, output.get(), total);
                sent = true;
            }
        }
        if (!sent) {
            // The stream did not fit or the library failed: the same image as delta rows.
            GBox again = destination;
            // The first pipeline has already been read through, so a fresh one is needed. The
            // begin operator stays valid because source, destination and clip are unchanged.
            pipeline = makePipeline(new GDeltaRowCompress(4, 0, 1), again);
            xlSendImageBlocks(stream_, *pipeline, false, kCompressDeltaRow);
        }
    } else {
        // Adaptive coding can express a row as differences from the previous one, so the seed row
        // is reset before the first row is fetched.
        if (encoder.compressMode == kCompressAdaptive) {
            static_cast<GAdaptiveCompress*>(encoder.stage)->resetSeedRow();
        }
        xlSendImageBlocks(stream_, *pipeline, pattern, encoder.compressMode);
    }
    (pattern ? xlEndRastPattern : xlEndImage)(stream_);
    return true;
}

bool GSaltor::suitsJpeg(const GBitmap& bitmap, const GBox& source, const GBox& destination) const {
    const std::int32_t destinationWidth = destination.right - destination.left;
    const std::int32_t destinationHeight = destination.bottom - destination.top;
    const std::int32_t sourceWidth = source.right - source.left;
    const std::int32_t sourceHeight = source.bottom - source.top;
    // The destination may take at most 4194304 bytes as RGB: 1200 by 1100 needs 3960000 and
    // passes, 1200 by 1200 needs 4320000 and fails. The product is formed in 64 bits so that it
    // cannot overflow.
    if (destinationWidth <= 40 || destinationHeight <= 40 || sourceWidth >= 4500 ||
        std::int64_t(destinationWidth) * destinationHeight * 3 > 0x400000 || sourceWidth <= 40 ||
        sourceHeight <= 40 || sourceWidth + sourceHeight <= 100 || bitmap.isNull() ||
        bitmap.bitsPerPixel() != 24) {
        return false;
    }
    if (qualityMode_ != 0) {
        return true;
    }
    // Edge test: many strong steps between neighbours (text, line art) make JPEG a poor choice.
    const std::int32_t step = std::max(sourceHeight / 16, 1);
    std::vector<std::uint8_t> row(std::size_t(sourceWidth) * 3);
    std::uint32_t histogram[256] = {};
    for (std::int32_t y = 0; y < sourceHeight; y += step) {
        const std::uint16_t bytes = bitmap.readRow(row.data(), source.left, source.right,
                                                   std::int16_t(source.top + y), kReadRGB);
        // Starts at the second pixel, since the first has no left neighbour. The bound is the byte
        // count actually read, so a short or empty row adds no false steps.
        for (std::uint32_t i = 3; i + 2 < bytes; i += 3) {
            for (std::uint32_t c = 0; c < 3; ++c) {
                ++histogram[std::abs(int(row[i + c]) - int(row[i + c - 3]))];
            }
        }
        // The histogram grows over the sampled rows, so the sum is taken afresh after each. A
        // black to white edge counts three times, once per component: 77 of them make 231 and rule
        // JPEG out.
        std::uint32_t strong = 0;
        for (std::uint32_t level = 224; level < 256; ++level) {
            strong += histogram[level];
        }
        if (strong >= 230) {
            return false;
        }
    }
    return true;
}
