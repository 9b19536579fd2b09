// The PCL 5e writer's bitmaps: raster graphics through the row pipeline, user-defined patterns,
// the palettes of the colour modes and the raster operation.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

#include "command/GClipToRectangle.h"
#include "command/GClipToSingleRectangle.h"
#include "command/GRasterGraphic.h"
#include "command/GRasterOperation.h"
#include "command/GRasterPaint.h"
#include "command/GState.h"
#include "driver/MJobServices.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "image/GPaletteTable.h"
#include "image/GRGBColor.h"
#include "image/HugeMemory.h"
#include "image/MTintwiseEnhancedValues.h"
#include "pcl5/GPcl5e.h"
#include "raster/color/ColorValueAttributes.h"
#include "raster/color/GTintwiseAttribute.h"
#include "raster/color/TintwiseLookup.h"
#include "raster/compress/GAdaptiveCompress.h"
#include "raster/compress/GDeltaRowCompress.h"
#include "raster/compress/GNoCompress.h"
#include "raster/compress/GRLECompress.h"
#include "raster/pipeline/GBitmapProcessor.h"
#include "raster/pipeline/GBitmapRead.h"

namespace {
// A clip of this region kind does not narrow the page box in drawRasterGraphic.
constexpr std::int16_t kExteriorRegion = 1;
// Pipeline read kinds: gray, gray inverted (1 = black), colour red first, every byte inverted.
constexpr std::uint16_t kReadGray = 0;
constexpr std::uint16_t kReadRGB = 3;
// Raster blocks: the buffer, and the fill limit of the row buffer plus the bytes in the block.
constexpr std::uint32_t kBlockSize = 32528;
// The limit lies 16 bytes below kBlockSize, exactly one kTransferHeader. While used plus the row
// buffer stays under it, a full row and its header still fit in the block.
constexpr std::uint32_t kBlockFill = 32512;
// Room for an "ESC*b#W" before a piece.
constexpr std::uint32_t kTransferHeader = 16;
// Rows of at most this many bytes go adaptively compressed.
constexpr std::uint32_t kAdaptiveRowLimit = 10836;

using Memory = std::unique_ptr<std::uint8_t, decltype(&freeBitmapMemory)>;

// A request for 0 bytes is raised to 1, so a null result means that the allocation failed and not
// that nothing was asked for.
Memory allocate(std::uint32_t size) {
    return Memory(allocateBitmapMemory(std::max<std::uint32_t>(size, 1)), &freeBitmapMemory);
}

// Right and bottom are exclusive, so equal edges are empty; reversed edges count as empty too, and
// callers that may get them swap first.
bool isEmpty(const GBox& box) {
    return box.right <= box.left || box.bottom <= box.top;
}

// The clamp comes before the cast because converting an out-of-range double to int16 is undefined.
// 40000.7 becomes 32767, and -3.9 becomes -3.
std::int16_t toCoordinate(double value) {
    return static_cast<std::int16_t>(std::clamp(std::trunc(value), -32768.0, 32767.0));
}

// The 256 grays of an 8-bit bitmap without a palette.
const GPaletteTable& grayRamp() {
    // Built on the first call and kept until the program ends, so setupPalette may point at it.
    // Entry i is the gray i, which lets pixel values serve as indexes.
    static const GPaletteTable ramp = [] {
        KitPtrOrderedVector<GColor> colors;
        for (int i = 0; i < 256; ++i) {
            const auto v = static_cast<std::uint8_t>(i);
            colors.append(new GRGBColor(v, v, v, 255));
        }
        GPaletteTable table(colors);
        colors.clearAndDestroy();
        return table;
    }();
    return ramp;
}
} // namespace

// A list of two or more rectangles is drawn as one complete image per rectangle, ending at the
// first failure. Any other clip, or none, takes a single pass.
std::uint16_t GPcl5e::visitRasterGraphic(GRasterGraphic& graphic) {
    const GState* graphics = findStateSet(kGraphicSetId);
    const auto* clip =
        graphics != nullptr
            ? dynamic_cast<const GClippingRegion*>(graphics->findByKind(GClippingRegion::kKindId))
            : nullptr;
    std::uint16_t status = 0;
    const auto* list = dynamic_cast<const GClipToRectangle*>(clip);
    if (list != nullptr && list->rectangleCount() >= 2) {
        for (std::uint16_t i = 0; i < list->rectangleCount() && status == 0; ++i) {
            const GClipToSingleRectangle one(list->rectangleAt(i), list->clipRegion(),
                                             list->clipMode(), 0);
            status = drawRasterGraphic(graphic, &one);
        }
    } else {
        status = drawRasterGraphic(graphic, clip);
    }
    // The output status is fetched even after a failed drawing, and it takes precedence over the
    // drawing's own status.
    const std::uint16_t channel = takeStatus();
    return channel != 0 ? channel : status;
}

// Works out the imageable area in the graphic's coordinates, narrows it by the clip, lets the
// graphic find the matching source and destination, and maps the destination to device units for
// rasterImage. An empty result on the way ends with status 0.
std::uint16_t GPcl5e::drawRasterGraphic(GRasterGraphic& graphic, const GClippingRegion* clip) {
    leaveGL2(7);
    selectPaintForText(paint_.brushPaintKind, 2);
    const PageTransform t = pageTransform();
    const GMedia none;
    const GMedia& media = currentMedia() != nullptr ? *currentMedia() : none;
    const bool preScaled = graphic.isPreScaled();
    const double x0 = media.imageableOrigin().x;
    const double y0 = media.imageableOrigin().y;
    const double w = media.imageableSize().x;
    const double h = media.imageableSize().y;
    // A pre-scaled graphic is already in device units, so only the origin is taken off; otherwise
    // the size is divided by the scale. With x0 and originX 50, w 4800 and scaleX 2 the box runs
    // from 0 to 2400, which mapX turns back into 50 to 4850.
    GBox box{toCoordinate(x0 - t.originX), toCoordinate(y0 - t.originY),
             toCoordinate(preScaled ? x0 - t.originX + w : w / t.scaleX + x0 - t.originX),
             toCoordinate(preScaled ? y0 - t.originY + h : h / t.scaleY + y0 - t.originY)};
    // A negative scale puts the far edge before the near one; unswapped, the box would count as
    // empty and the graphic would vanish.
    if (box.left > box.right) {
        std::swap(box.left, box.right);
    }
    if (box.top > box.bottom) {
        std::swap(box.top, box.bottom);
    }
    GBox bounds{};
    if (clip != nullptr && clip->clipRegion() != kExteriorRegion && clip->bounds(bounds)) {
        box = GBox::intersection(bounds, box);
        if (isEmpty(box)) {
            return 0;
        }
    }
    const GClipToSingleRectangle boxClip(box, 0, 0, 0);
    GBox source{};
    GBox destination{};
    if (!graphic.clipRects(&boxClip, source, destination)) {
        // Only the destination is replaced here. The source keeps what clipRects left in it, and
        // if that is empty nothing is drawn.
        destination = GBox::intersection(box, graphic.destinationRect());
    }
    if (isEmpty(source) || isEmpty(destination)) {
        return 0;
    }
    const auto mapX = [&](std::int16_t x) {
        return toCoordinate(preScaled ? x + t.originX : x * t.scaleX + t.originX);
    };
    const auto mapY = [&](std::int16_t y) {
        return toCoordinate(preScaled ? y + t.originY : y * t.scaleY + t.originY);
    };
    const GBox device{mapX(destination.left), mapY(destination.top), mapX(destination.right),
                      mapY(destination.bottom)};
    const GBox mappedBox{mapX(box.left), mapY(box.top), mapX(box.right), mapY(box.bottom)};
    // Truncation can collapse a small box: 0 to 1 at a scale of 0.25 and origin 0 maps to 0 to 0.
    if (isEmpty(mappedBox)) {
        return 0;
    }
    // The rectangles are already cut to the clip, so none is passed on; the null clip is also what
    // allows rasterImage to split long rows into strips.
    return rasterImage(graphic.bitmap(), nullptr, source, device, false, 0, preScaled);
}

// Picks the compressor and, through method, the number startRasterImage announces to the printer.
// The two must agree, since the printer decodes the rows by that number. For patterns method is
// left as the caller set it, because a pattern download names no method.
GBitmapStrategy* GPcl5e::imageCompressor(bool pattern, bool colourModes, std::uint32_t rowBytes,
                                         std::uint8_t depth, std::int16_t& method) {
    if (pattern) {
        return new GNoCompress(1, 0);
    }
    if (colourModes && rowBytes <= kAdaptiveRowLimit &&
        (driver() == nullptr || driver()->graphicsModeTest(0) == 0)) {
        method = 5;
        return new GAdaptiveCompress(1, 0);
    }
    if (!colourModes || depth == 1) {
        method = 2;
        return new GRLECompress(1, 0);
    }
    method = 3;
    return new GDeltaRowCompress(1, 0, 0);
}

void GPcl5e::startRasterImage(const GBox& box, bool colourModes, bool hostScales,
                              std::int16_t method, std::uint16_t width, std::uint16_t height) {
    // The cursor position counts from the imageable edge, so that margin comes off: a left edge of
    // 650 with a margin of 50 moves to 600. Edge-to-edge pages and jobs without a medium take
    // nothing off.
    const std::int16_t margin =
        edgeToEdge_ != 0 || currentMedia() == nullptr ? 0 : currentMedia()->imageableOrigin().x;
    moveCursor(static_cast<std::int16_t>(box.left - margin), box.top, true, true);
    if (rasterWord_ != 0) {
        emit("#1B*r0F");
        rasterWord_ = 0;
    }
    // One-bit images give only their width. Colour images give width and height, and when the
    // printer scales them, the target size in decipoints as well: 1200 pixels at 600 dpi are 720 *
    // 1200 / 600 = 1440, two inches.
    std::string start = !colourModes ? "#1B*r%fB%A0s1A"
                        : hostScales ? "#1B*r%fB%A0s%fC%A0t1A"
                                     : "#1B*t%f720D*A/%F1h%f720E*A/%F1V#1B*r%fB%A0s%fC%A0t3A";
    start += method == 2 ? "#1B*b2M" : method == 3 ? "#1B*b3M" : "#1B*b5M";
    emit(start.c_str(), {xResolution_, width, height, box.right - box.left, box.bottom - box.top});
}

// Writes one row at the given place and returns the bytes used there, by which the caller
// advances. The caller must have room for the row, plus kTransferHeader if a header is wanted.
std::uint32_t GPcl5e::putRowPiece(std::uint8_t* at, const std::uint8_t* row, std::uint32_t piece,
                                  bool pattern, std::uint32_t patternRow, bool withHeader) {
    if (pattern) {
        // Exactly the announced row: what the piece holds, zeros after it.
        const std::uint32_t copied = std::min(piece, patternRow);
        std::copy_n(row, copied, at);
        std::fill_n(at + copied, patternRow - copied, std::uint8_t{0});
        return patternRow;
    }
    std::uint32_t header = 0;
    if (withHeader) {
        templates_.slots[0] = static_cast<std::int32_t>(piece);
        templates_.templatePosition = "#1B*b%fA%A0W";
        header = pclTemplateRender(&templates_, std::span(at, kTransferHeader)).value_or(0);
    }
    // The row follows directly on the header as rendered, not on the 16 bytes reserved for it. A
    // piece of 100 bytes has a header of 7, ESC*b100W, and the result is 107.
    std::copy_n(row, piece, at + header);
    return header + piece;
}

// What the row loop of an image works with; the buffers grow when the pipeline asks for more.
struct GPcl5e::ImageRows {
    GBitmapProcessor& pipeline;
    // Method 5 promises that this is a GAdaptiveCompress; sendImageRows casts it on that ground
    // without a test.
    GBitmapStrategy* compressor;
    std::int16_t method;
    bool pattern;
    std::uint32_t patternRow;
    std::uint16_t height;
    Memory row;
    Memory block;
    std::uint32_t rowBufferSize;
    // Kept at rowBufferSize + kTransferHeader or more, so that even an empty block can take the
    // longest row.
    std::uint32_t blockSize;
};

// Collects compressed rows in the block and sends it whenever the next row might not fit. It ends
// at the image height, at the end of the pipeline's data, or when a larger buffer cannot be had.
void GPcl5e::sendImageRows(ImageRows& image) {
    GBitmapProcessor* pipeline = &image.pipeline;
    GBitmapStrategy* compressor = image.compressor;
    const std::int16_t method = image.method;
    const bool pattern = image.pattern;
    const std::uint32_t patternRow = image.patternRow;
    const std::uint16_t height = image.height;
    Memory& row = image.row;
    Memory& block = image.block;
    std::uint32_t& rowBufferSize = image.rowBufferSize;
    std::uint32_t& blockSize = image.blockSize;
    auto* adaptive = method == 5 ? static_cast<GAdaptiveCompress*>(compressor) : nullptr;
    if (adaptive != nullptr) {
        adaptive->resetSeedRow();
    }
    std::uint32_t used = 0;
    std::uint32_t rows = 0;
    std::uint16_t rowIndex = 0;
    std::uint16_t byteCount = 0;
    // How often the current row is still to be written. The pipeline is asked for a new one only
    // at zero, so repeated rows are copied from the buffer.
    std::uint8_t repeat = 0;
    std::uint8_t rowsPerUse = 0;
    bool done = false;
    const auto sendBlock = [&] {
        if (used == 0) {
            return;
        }
        // Adaptive rows carry no headers of their own; one count announces the whole block. The
        // seed row is reset with it, so that the rows compressed next do not build on the block
        // just sent.
        if (adaptive != nullptr) {
            emit("#1B*b%fA%A0W", {static_cast<std::int32_t>(used)});
            adaptive->resetSeedRow();
        }
        emitRaw(block.get(), used);
        used = 0;
    };
    while (!done && rows < height) {
        // A block takes at least one piece.
        if (used != 0 && rowBufferSize + used >= kBlockFill) {
            // The size of the next row is not known yet, so the test reckons with the largest one.
            // With a row buffer of 1000 bytes a block goes out once it holds 31512.
            sendBlock();
        }
        if (repeat == 0) {
            const std::uint16_t status = pipeline->nextRow(std::span(row.get(), rowBufferSize),
                                                           rowIndex, byteCount, repeat, rowsPerUse);
            if (status == GBitmapStrategy::kCallAgain) {
                const std::uint32_t wanted = pipeline->maxRowBytes();
                // A request that the present buffer already meets would come back forever, so the
                // loop gives up instead.
                if (wanted <= rowBufferSize) {
                    break;
                }
                // The collected bytes must leave before the block is replaced, or they would be
                // lost with the old buffer.
                sendBlock();
                rowBufferSize = wanted;
                blockSize = std::max(kBlockSize, rowBufferSize + kTransferHeader);
                row = allocate(rowBufferSize);
                block = allocate(blockSize);
                if (!row || !block) {
                    break;
                }
                repeat = 0;
                continue;
            }
            // This marks the end of the data. A repeat of 0 must not reach the decrement below,
            // where the unsigned byte would wrap to 255.
            if (byteCount == 0 || repeat == 0) {
                done = true;
                continue;
            }
        }
        const std::uint32_t piece = std::min<std::uint32_t>(byteCount, rowBufferSize);
        used += putRowPiece(block.get() + used, row.get(), piece, pattern, patternRow,
                            adaptive == nullptr);
        --repeat;
        // One output row may stand for several rows of the image, and 0 counts as 1, so the loop
        // always advances towards the height.
        rows += std::max<std::uint8_t>(rowsPerUse, 1);
    }
    // A failed growth leaves a null buffer, but its bytes had already been sent before the
    // exchange; only a regular end has anything left here.
    if (row && block) {
        sendBlock();
    }
}

// Serves images, their strips and pattern downloads alike. The pipeline is built and the buffers
// are allocated before anything is sent; then come the palette, the start sequence or pattern
// header, the rows and the end sequence. Status 0 also covers a bitmap with nothing to draw.
std::uint16_t GPcl5e::rasterImage(const GBitmap& bitmap, const GClippingRegion* clip,
                                  const GBox& source, const GBox& destination, bool pattern,
                                  std::int16_t patternId, bool preScaled) {
    if (isEmpty(destination) || bitmap.isNull()) {
        return 0;
    }
    const bool colourModes = paletteMode_ == 0 || paletteMode_ == 1;
    const std::uint8_t depth = static_cast<std::uint8_t>(bitmap.bitsPerPixel());
    // One-bit output takes pre-scaled one-bit rows as they are (inverted: 1 is black) and
    // dithers everything else; the colour modes let the printer scale images.
    bool convert = !colourModes && !(preScaled && depth == 1);
    bool hostScales = !colourModes || pattern;
    std::uint16_t readKind = paletteMode_ == 1       ? kReadRGB
                             : paletteMode_ == 0     ? kReadGray
                             : preScaled && !convert ? GBitmapRead::kReadInverted
                                                     : GBitmapRead::kReadInvertedGray;
    GBox clipBounds{};
    if (clip != nullptr && !hostScales) {
        // The printer can scale only the complete image. A clip that is not a single rectangle,
        // has no bounds or cuts into the destination therefore moves the scaling to this side, as
        // happens for strips narrower than the destination.
        hostScales = dynamic_cast<const GClipToSingleRectangle*>(clip) == nullptr ||
                     !clip->bounds(clipBounds) ||
                     GBox::intersection(clipBounds, destination) != destination;
    }

    // The compressor; the method sent with the image.
    std::int16_t method = 0;
    // An estimate that only steers the choice of compressor. At 24 bits, 1200 pixels make 3600
    // bytes and may go adaptive; 5000 pixels make 15000, above kAdaptiveRowLimit, and go as delta
    // rows.
    const std::uint32_t rowBytes = std::uint32_t(destination.right - destination.left) * depth / 8u;
    GBitmapStrategy* compressor = imageCompressor(pattern, colourModes, rowBytes, depth, method);
    // A copy, because the pipeline gets its address and may change it; the value read back
    // afterwards places the image.
    GBox box = destination;
    auto pipeline = std::make_unique<GBitmapProcessor>(
        source.left, source.top, source.right, source.bottom, &box, clip, bitmap, readKind,
        convert ? 1 : 0, ditherMatrix_.get(), compressor, hostScales ? 1 : 0, grayConverter());
    const GBox bounds = pipeline->bounds();
    if (pipeline->next() != compressor || isEmpty(bounds) || isEmpty(box)) {
        return 0;
    }
    const std::uint8_t bitsPerPixel = pipeline->bitsPerPixel();
    const auto width = static_cast<std::uint16_t>(bounds.right - bounds.left);
    const auto height = static_cast<std::uint16_t>(bounds.bottom - bounds.top);
    std::uint32_t rowBufferSize = std::max<std::uint32_t>(pipeline->maxRowBytes(), 1);
    // Only unclipped images are split. Each strip comes back here with a clip, so the recursion
    // ends after one level. The pipeline is released first, since every strip builds its own.
    if (!pattern && clip == nullptr && rowBufferSize + kTransferHeader > kLargestTransfer) {
        pipeline.reset();
        return sendImageStrips(bitmap, source, destination, preScaled, rowBufferSize);
    }
    // Both buffers before the first byte of the image: never half a raster.
    Memory row = allocate(rowBufferSize);
    std::uint32_t blockSize = std::max(kBlockSize, rowBufferSize + kTransferHeader);
    Memory block = allocate(blockSize);
    if (!row || !block) {
        return kRasterMemoryError;
    }

    leaveGL2();
    // The palette goes out before the raster starts, as its escape sequences may not fall between
    // the rows.
    if (colourModes) {
        setupPalette(pipeline->palette(), bitsPerPixel, pattern);
    }
    // Bits are rounded up to whole bytes: 20 pixels of one bit take 3.
    const std::uint32_t patternRow = (std::uint32_t(bitsPerPixel) * width + 7u) / 8u;
    if (pattern) {
        // The byte count is computed in postfix inside the template, rows plus an 8-byte header in
        // the colour modes or 12 bytes otherwise. A 64 by 64 pattern of 8 bits announces 64 * 64 +
        // 8 = 4104, one of a single bit 8 * 64 + 12 = 524.
        emit(colourModes ? "#1b*c%fA%A0G#1b*c%fBE*7+8/iC*8+%A0W#01#00%fE%H1#00%fC%I2%fB%I2"
                         : "#1b*c%fA%A0G#1b*c%fB7+8/iC*12+%A0W#14#00#01#00%fC%I2%fB%I2%fD%I2%fD%"
                           "I2",
             {patternId, width, height, xResolution_, bitsPerPixel});
    } else {
        startRasterImage(box, colourModes, hostScales, method, width, height);
    }

    // The buffers move into the struct, so row and block are empty in this method from here on.
    ImageRows image{*pipeline, compressor,     method,           pattern,       patternRow,
                    height,    std::move(row), std::move(block), rowBufferSize, blockSize};
    sendImageRows(image);
    emit("#1B*rC");
    // Raster output moves the printer's cursor, so the remembered position no longer holds and the
    // next move must be sent in full.
    cursor_.forget();
    return 0;
}

// Rows too long for one transfer: side-by-side strips of columns, each its own image.
std::uint16_t GPcl5e::sendImageStrips(const GBitmap& bitmap, const GBox& source,
                                      const GBox& destination, bool preScaled,
                                      std::uint32_t rowBytes) {
    const std::uint32_t room = kLargestTransfer - kTransferHeader;
    // One strip more than the rounded-up quotient, as a reserve: rows of two and a half times the
    // room are planned as 4 strips.
    const std::uint32_t strips = (rowBytes + room - 1) / room + 1;
    const std::int32_t span = destination.right - destination.left;
    // Rounded up to a multiple of 8, so that a full strip of one-bit pixels fills whole bytes. A
    // span of 1000 planned as 3 strips gives 334, then 336, and the last strip takes the remaining
    // 328.
    const std::int32_t stripWidth = std::max<std::int32_t>(
        (static_cast<std::int32_t>((span + strips - 1) / strips) + 7) / 8 * 8, 8);
    for (std::int32_t x = destination.left; x < destination.right; x += stripWidth) {
        const GBox strip{
            static_cast<std::int16_t>(x), destination.top,
            static_cast<std::int16_t>(std::min<std::int32_t>(x + stripWidth, destination.right)),
            destination.bottom};
        const GClipToSingleRectangle clip(strip, 0, 0, 0);
        // Source and destination stay those of the whole image and only the clip moves, so every
        // strip is scaled alike and the seams meet.
        if (std::uint16_t status =
                rasterImage(bitmap, &clip, source, destination, false, 0, preScaled)) {
            return status;
        }
    }
    return 0;
}

// Returns 1 once the pattern is sent and 0 for an empty bitmap or a raster error. An empty bitmap
// leaves paletteId untouched.
std::int16_t GPcl5e::downloadPatternBitmap(GRasterPaint& paint, std::int16_t patternId,
                                           std::int16_t& paletteId) {
    GBitmap bitmap = paint.pattern();
    const GBox bounds = bitmap.isNull() ? GBox{} : bitmap.bounds();
    if (isEmpty(bounds)) {
        return 0;
    }
    std::int32_t factor = 1;
    if (paint.isResolutionScaled() || (scaledResolution_ != 0 && !paint.isDriverPattern())) {
        // Enlarges the cells with the resolution: at 600 dpi the factor is 4 in palette mode 2 and
        // 2 in the other modes, and never below 1.
        factor = std::max(yResolution_ / (paletteMode_ == 2 ? 150 : 300), 1);
    }
    if (paletteMode_ == 1 && bitmap.bitsPerPixel() > 7) {
        bitmap = bitmap.reduceColorDepth();
    }
    const std::int32_t w = bounds.right - bounds.left;
    const std::int32_t h = bounds.bottom - bounds.top;
    // The whole pattern, header and rows, goes in one transfer: a smaller factor, then a
    // smaller side, until it fits.
    const std::uint32_t bits =
        paletteMode_ == 2 ? 1 : std::min<std::uint32_t>(bitmap.bitsPerPixel(), 8);
    // Must equal the header sizes in the download templates of rasterImage, or the limit is
    // checked against a wrong total.
    const std::uint32_t header = paletteMode_ == 2 ? 12 : 8;
    const auto fits = [&](std::int32_t side) {
        return (std::uint32_t(side) * bits + 7) / 8 * std::uint32_t(side) + header <=
               kLargestTransfer;
    };
    // The download is square, based on the shorter side: a 16 by 8 bitmap with factor 2 becomes 16
    // by 16.
    std::int32_t side = factor * std::min(w, h);
    while (!fits(side) && factor > 1) {
        --factor;
        side = factor * std::min(w, h);
    }
    // The cap bounds the loop below, and it keeps the size reckoned there well within 32 bits.
    side = std::min(side, 4096);
    while (!fits(side)) {
        --side;
    }
    const GBox destination{0, 0, static_cast<std::int16_t>(side), static_cast<std::int16_t>(side)};
    const std::uint16_t status =
        rasterImage(bitmap, nullptr, bounds, destination, true, patternId, false);
    // Setting up the palette may have switched the paint mode during the download. The caller gets
    // the mode now current, and selectPatternFill later returns to the pattern's mode through
    // paletteOf.
    paletteId = paint_.paintMode;
    return status == 0 ? 1 : 0;
}

void GPcl5e::setupPalette(const GPaletteTable* palette, std::uint8_t bitsPerPixel, bool pattern) {
    if (bitsPerPixel == 8 && palette == nullptr) {
        palette = &grayRamp();
    }
    if (paletteMode_ != 0 && paletteMode_ != 1) {
        return;
    }
    leaveGL2();
    // Images and patterns use separate indexed palettes: a 4-bit image fills palette 5, an 8-bit
    // pattern palette 9.
    const std::int16_t base = pattern ? 7 : 4;
    if (palette != nullptr && (bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8)) {
        sendPalette(bitsPerPixel,
                    static_cast<std::int16_t>(base + (bitsPerPixel == 1   ? 0
                                                      : bitsPerPixel == 4 ? 1
                                                                          : 2)),
                    *palette);
    } else {
        // Without a usable palette the pixels are direct colours, for which palettes 2 and 3 are
        // defined.
        setPaintMode(pattern ? 2 : 3);
    }
}

void GPcl5e::sendPalette(std::uint8_t bitsPerIndex, std::int16_t paletteId,
                         const GPaletteTable& palette) {
    // The colour entries below go into the active palette, so it has to be selected even when its
    // contents turn out to be unchanged.
    if (paletteId != paint_.paintMode) {
        setPaintMode(paletteId);
    }
    // Only the last table sent is remembered, whatever its palette. Going back to an earlier
    // palette therefore sends all its entries again.
    if (palette_ != nullptr && paletteSentTo_ == paletteId && palette_->isEqualTo(palette)) {
        return;
    }
    palette_ = std::make_unique<GPaletteTable>(palette);
    paletteSentTo_ = paletteId;
    // Every index the pixels can hold gets an entry. A table of 10 colours at 4 bits is filled up
    // with black for 10 to 15.
    const std::uint32_t count = 1u << bitsPerIndex;
    for (std::uint32_t i = 0; i < count; ++i) {
        const GColor* entry =
            i < palette.entries() ? palette.at(static_cast<std::uint16_t>(i)) : nullptr;
        GRGBColor rgb = entry != nullptr ? entry->rgb() : GRGBColor(0, 0, 0, 255);
        if (paletteMode_ == 0) {
            rgb = grayOf(rgb);
        }
        emit("#1B*v%fA%A0a%fB%A0b%fC%A0c%fD%A0I",
             {rgb.red(), rgb.green(), rgb.blue(), static_cast<std::int32_t>(i)});
    }
}

void GPcl5e::setupPageColor() {
    const std::int16_t driverValue = driver() != nullptr ? driver()->cachedSettingValue() : 0;
    secondPaletteMode_ = driverValue;
    // Without the setting, or with a value not listed, paletteMode_ keeps what it had.
    if (const auto space = settingValue(findStateSet(kDocumentSetId), kColorSpaceId)) {
        switch (*space) {
        case 0:
            paletteMode_ = 1;
            break;
        case 1:
            if (driverValue == 0 || driverValue == 1) {
                paletteMode_ = 0;
                if (driverValue == 1) {
                    emit("#1B&b1M");
                }
            } else {
                paletteMode_ = 2;
            }
            break;
        case 3:
            paletteMode_ = 2;
            break;
        default:
            break;
        }
    }
    if (paletteMode_ != 0 && paletteMode_ != 1) {
        return;
    }
    writeColourTreatment();
    // definePalettes selects each palette in turn without recording it, so the printer is left on
    // 9. No palette is numbered 10, which makes setPaintMode see a change and really select 1.
    paint_.paintMode = 10;
    setPaintMode(1);
    palette_ = std::make_unique<GPaletteTable>();
    // Indexed palettes are numbered from 4, so id 0 matches none and the first sendPalette sends
    // its table.
    paletteSentTo_ = 0;
}

// The document's colour treatment (setting 295, or 208 on the pages setting 304 names) as
// printer codes through the configuration's translation lists, with the palettes.
void GPcl5e::writeColourTreatment() {
    const GState* document = findStateSet(kDocumentSetId);
    const MPersistent* found = findSetting(document, kTintwiseSettingsId);
    // The value that asks for the other setting is 10 while sideCounter_ is below 1 and 9 from
    // then on. The other setting replaces the first only if both exist and share a class.
    if (settingValue(document, kColourControlChoiceId) == (sideCounter_ < 1 ? 10 : 9)) {
        const MPersistent* other = findSetting(document, kColourControlDefaultId);
        found =
            other != nullptr && found != nullptr && other->isA() == found->isA() ? other : found;
    }
    const auto* plain = dynamic_cast<const GTintwiseAttribute*>(found);
    const auto* enhanced = dynamic_cast<const MTintwiseEnhancedValues*>(found);
    if (plain == nullptr) {
        definePalettes(nullptr);
        // With the flag set, setPenColor and selectPaint use mode 1 for all colours.
        paint_.paletteFlag = 1;
        return;
    }
    const MPersistent* config = configuration();
    // Reads one raw value, from the enhanced attribute if there is one, and maps it through the
    // given list. The value starts at 0 in case the getter leaves it unset.
    const auto code = [&](std::int32_t list, std::int16_t kind, std::int16_t item) {
        std::uint8_t value = 0;
        if (enhanced != nullptr) {
            enhanced->getValue(kind, item, value);
        } else {
            plain->getItem(kind, item, value);
        }
        return static_cast<std::int32_t>(mapTintwiseCode(list, config, value));
    };
    const std::int32_t grayList = enhanced != nullptr ? kNeutralGraysListId : kColourMapListId;
    std::array<std::int32_t, 3> gray{};
    std::array<std::int32_t, 3> halftone{};
    for (std::int16_t kind = 0; kind < 3; ++kind) {
        gray[kind] = code(grayList, kind, 0);
        halftone[kind] = code(kHalftoneListId, kind, 1);
    }
    // If the first two kinds are treated alike, palette 1 serves for both and no switching to 2 is
    // needed. The third kind is not compared: grays 1, 1, 0 with halftones 2, 2, 3 still set the
    // flag.
    paint_.paletteFlag = gray[0] == gray[1] && halftone[0] == halftone[1] ? 1 : 0;
    if (enhanced == nullptr) {
        // Palette 1 text, 2 and 7 to 9 graphics, 3 to 6 photo.
        const std::function<void(std::int32_t)> treatment = [&](std::int32_t id) {
            const int kind = id == 1 ? 0 : (id == 2 || id >= 7) ? 1 : 2;
            emit("#1B*o3W#06#04%fC%I1#1B*t%fD%A0J", {0, 0, gray[kind], halftone[kind]});
        };
        definePalettes(&treatment);
        return;
    }
    definePalettes(nullptr);
    const bool version2 = found->isA() == MTintwiseEnhancedValues::kVersion2ClassId;
    const char* item = "#1B*o4W#09%fC%I1%fD%I1%fE%I1";
    // Each item has four data bytes: the lead byte, the item number, the kind and the code. Grays
    // go as item 4 and halftones as item 0, once for each kind.
    for (std::int32_t kind = 0; kind < 3; ++kind) {
        emit(item, {0, 0, 4, kind, gray[kind]});
        emit(item, {0, 0, 0, kind, halftone[kind]});
    }
    if (settingValue(document, kEdgeControlSwitchId) != 1) {
        const std::int32_t edge = code(kEdgeControlListId, 3, 2);
        emit(item, {0, 0, 2, 3, edge != 0 ? 1 : 0});
        emit(item, {0, 0, 3, 3, edge});
    }
    // Other classes than version 2 have a single colour code, read and sent under kind 3; version
    // 2 has one for each of the three kinds.
    if (!version2) {
        emit(item, {0, 0, 1, 3, code(kSrgbColourListId, 3, 3)});
        return;
    }
    const char* colour =
        settingValue(config, kPageColourSetupId) == 5 ? "#1B*o4W#0A%fC%I1%fD%I1%fE%I1" : item;
    for (std::int16_t kind = 0; kind < 3; ++kind) {
        emit(colour, {0, 0, 1, kind, code(kSrgbColourListId, kind, 3)});
    }
}

// The nine palettes: 1 to 3 direct by pixel, 4 to 6 and again 7 to 9 indexed by 1, 4 and 8
// bits; each followed by its treatment when one is given.
void GPcl5e::definePalettes(const std::function<void(std::int32_t)>* treatment) {
    static constexpr const char* kDefinitions[] = {
        "#1B&p%fA%A0i6c%fA%A0S#1B*v6W%fB%I1#03#08#08#08#08",
        "#1B&p%fA%A0i6c%fA%A0S#1B*v6W%fB%I1#01#01#08#08#08",
        "#1B&p%fA%A0i6c%fA%A0S#1B*v6W%fB%I1#01#04#08#08#08",
        "#1B&p%fA%A0i6c%fA%A0S#1B*v6W%fB%I1#01#08#08#08#08"};
    for (std::int32_t id = 1; id <= 9; ++id) {
        // Ids 1 to 3 share the first definition, and the rest cycle through the other three: 4 and
        // 7 give 1, 5 and 8 give 2, 6 and 9 give 3.
        const int kind = id <= 3 ? 0 : (id - 4) % 3 + 1;
        // The definition also selects the palette, so the treatment that follows applies to this
        // one.
        emit(kDefinitions[kind], {id, 2});
        if (treatment != nullptr) {
            (*treatment)(id);
        }
    }
}

// Records the new operation as pending changes instead of writing it out. A kind other than 0 or 1
// keeps the current operation and pattern transparency.
std::uint16_t GPcl5e::visitRasterOperation(GRasterOperation& operation) {
    std::int16_t logical = paint_.logicalOperation;
    std::int16_t transparency = paint_.patternTransparency;
    if (operation.ropKind() == 0) {
        logical = static_cast<std::int16_t>(operation.rop());
    } else if (operation.ropKind() == 1) {
        logical = static_cast<std::int16_t>(operation.rop() & 0xFF);
        // The low byte is the operation, and a leading digit of A asks for transparency: 0xA0F0
        // gives operation 0xF0 with transparency 1.
        transparency = operation.rop() >= 0xA000 && operation.rop() <= 0xAFFF ? 1 : 0;
    }
    if (paint_.sourceTransparency != 0) {
        // Toggled, not set: a switch there and back before the next output cancels itself and
        // leaves nothing pending.
        paint_.pendingPcl ^= kPendingSourceTransparency;
        paint_.sourceTransparency = 0;
    }
    if (transparency != paint_.patternTransparency) {
        paint_.pendingPcl ^= kPendingPatternTransparency;
        paint_.pendingGL2 ^= kPendingTransparency;
        paint_.patternTransparency = transparency;
    }
    if (logical != paint_.logicalOperation) {
        if (capability(kMergeControlBit)) {
            paint_.pendingPcl |= kPendingLogicalOperation;
            paint_.pendingGL2 |= kPendingMergeControl;
        } else {
            // In a ternary raster operation the two hex digits are the results with and without
            // the pattern; if they are equal, the pattern has no effect. 0xCC therefore forces
            // black, while 0xF0 keeps the paint.
            setForceBlack((logical >> 4 & 0x0F) == (logical & 0x0F));
        }
        paint_.logicalOperation = logical;
    }
    operation.setChangedFlag(0);
    return takeStatus();
}

// Halftones, like colour maps below, write nothing to the printer; the object is only marked as
// handled and the pending status returned.
std::uint16_t GPcl5e::visitHalftone(GHalftone& halftone) {
    halftone.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GPcl5e::visitColorMap(GColorMap& map) {
    map.setChangedFlag(0);
    return takeStatus();
}
