// Raster output of the Windows print driver on the print path: device-independent bitmaps,
// block transfers from memory bitmaps and pixels become raster graphics that carry a bitmap
// made over the caller's bits, with the brush, clip and raster operation of the call.
#include "win16/GWin16PrintDriver.h"

#include "command/GClipToSingleRectangle.h"
#include "command/GGraphicBundle.h"
#include "command/GRasterGraphic.h"
#include "driver/PageFilterSeam.h"
#include "foundation/SettingIds.h"
#include "image/GRGBColor.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/DrawMode.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "platform/win16/gdi/RasterOperations.h"
#include "raster/engine/EngineBitmap.h"
#include "win16/DeviceIndependentBitmap.h"
#include "win16/PatternTiles.h"
#include "win16/PhysicalObjectBlock.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

// Opaque source and paint: the high byte of a raster operation of code kind 1.
constexpr std::uint16_t kOpaqueRop = 0xF000;
// Goes to selectRasterOperation with the combined word, so the kind and the high byte of
// kOpaqueRop have to stay in step.
constexpr std::int16_t kRopKindTernary = 1;
// PIXEL draws only for applications with this flag.
constexpr std::uint32_t kAppPixels = 0x10;
// What pixel returns when it draws nothing; a drawn pixel returns 1.
constexpr std::uint32_t kPixelNotDone = 0x80000000u;
// Colour tables of block transfers: at most this many entries are read.
constexpr std::uint32_t kMaxColourEntries = 256;

// The bytes a memory bitmap's bits hold: all planes, or for a huge bitmap the full segments
// and the rows of the last one; never more than its block.
std::uint32_t memoryBitmapSize(const rasterengine::EngineBitmap& bitmap, std::uint32_t planeBytes) {
    // Worked out in 64 bits, so that planes times a 32-bit plane size cannot wrap before the cap
    // at the end is applied.
    std::uint64_t size = std::uint64_t{bitmap.planes} * planeBytes;
    // Both conditions matter: the row count per segment is the divisor below, so a zero there must
    // keep the plain product.
    if (bitmap.segmentIncrement != 0 && bitmap.rowsPerSegment > 0) {
        const auto rows = static_cast<std::uint32_t>(bitmap.height);
        const auto perSegment = static_cast<std::uint32_t>(bitmap.rowsPerSegment);
        // Full segments count whole, whatever their rows fill. With 1000 rows, 300 per segment,
        // 200 bytes a row and one plane, this gives 3 segments plus 100 rows of 200 bytes, that is
        // 3 * kSegmentBytes + 20000.
        size = std::uint64_t{rows / perSegment} * rasterengine::kSegmentBytes +
               std::uint64_t{bitmap.widthBytes} * (rows % perSegment) * bitmap.planes;
    }
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(size, bitmap.bitsSize));
}

} // namespace

// --- Device-independent bitmaps ----------------------------------------------------------

std::int16_t GWin16PrintDriver::stretchDIB(
    std::uint8_t*, std::int16_t getSet, std::int16_t destinationX, std::int16_t destinationY,
    std::int16_t destinationWidth, std::int16_t destinationHeight, std::int16_t sourceX,
    std::int16_t sourceY, std::int16_t sourceWidth, std::int16_t sourceHeight,
    const std::uint8_t* bits, std::uint32_t bitsSize, const std::uint8_t* bitmapInfo,
    std::uint32_t bitmapInfoSize, const std::uint8_t*, std::uint32_t rasterOperation,
    const std::uint8_t* brush, const std::uint8_t* drawMode, const GBox* clip) {
    // Ignored output reports 1, the same as a drawn bitmap, and does so before the bitmap header
    // is looked at.
    if (ignoreFlag() != 0) {
        return 1;
    }
    // ensurePageScale runs only while page scaling is on. A result other than 0 from it ends the
    // call with 0, which differs from the -1 for a bitmap that cannot be used.
    if (pageScaling() && ensurePageScale() != 0) {
        return 0;
    }
    const DeviceIndependentBitmap dib(bitmapInfo, bitmapInfoSize);
    if (getSet != 0 || !dib.isSupported()) {
        return -1;
    }
    // Corner plus extent, with the sign of the extent kept: x 100 and width -40 give left 100 and
    // right 60. The box is not put in order here but goes to the placement in sendDib as it is.
    const GBox destination{destinationX, destinationY,
                           static_cast<std::int16_t>(destinationX + destinationWidth),
                           static_cast<std::int16_t>(destinationY + destinationHeight)};
    const GBox source{sourceX, sourceY, static_cast<std::int16_t>(sourceX + sourceWidth),
                      static_cast<std::int16_t>(sourceY + sourceHeight)};
    // All rows of the bitmap are announced, because the source box alone picks the part to draw.
    // setDIBitsToDevice announces only the scans it was given.
    return sendDib(dib, bits, bitsSize, dib.rows(), destination, source, rasterOperation, brush,
                   drawMode, clip);
}

// Draws at one pixel to one: the source and destination boxes have the same size, the raster
// operation is a plain source copy and no brush is passed.
std::int16_t GWin16PrintDriver::setDIBitsToDevice(std::uint8_t*, std::int16_t x, std::int16_t y,
                                                  std::uint16_t firstScan, std::uint16_t scanCount,
                                                  const GBox* clip, const std::uint8_t* drawMode,
                                                  const std::uint8_t* bits, std::uint32_t bitsSize,
                                                  const std::uint8_t* bitmapInfo,
                                                  std::uint32_t bitmapInfoSize,
                                                  const std::uint8_t*) {
    if (ignoreFlag() != 0) {
        return 1;
    }
    if (pageScaling() && ensurePageScale() != 0) {
        return 0;
    }
    const DeviceIndependentBitmap dib(bitmapInfo, bitmapInfoSize);
    if (!dib.isSupported()) {
        return -1;
    }
    // The bits hold the scans from the first scan on: they are placed at their rows of the
    // whole bitmap, and only those rows are read.
    const std::int32_t scans = std::min<std::int32_t>(scanCount, dib.rows() - firstScan);
    // With 100 rows, a first scan of 90 and a count of 20 leave 10 scans. A first scan of 100 or
    // more, or a count of 0, leaves nothing to draw, which counts as done.
    if (scans <= 0) {
        return 1;
    }
    const auto width = static_cast<std::int16_t>(dib.width());
    // y is where row 0 of the whole bitmap goes, so a band moves down by its first scan: y 50 and
    // first scan 90 put the top at 140, and 10 scans end at 150.
    const auto top = static_cast<std::int16_t>(y + firstScan);
    const GBox destination{x, top, static_cast<std::int16_t>(x + width),
                           static_cast<std::int16_t>(top + scans)};
    // Starts as the full destination, so that sendDib gets a clip box even when the caller passes
    // none.
    GBox visible = destination;
    if (clip != nullptr) {
        visible =
            GBox{std::max(visible.left, clip->left), std::max(visible.top, clip->top),
                 std::min(visible.right, clip->right), std::min(visible.bottom, clip->bottom)};
    }
    // The source rows count from 0 and not from the first scan, because the first byte of the bits
    // already belongs to the first scan.
    const GBox whole{0, 0, width, static_cast<std::int16_t>(scans)};
    return sendDib(dib, bits, bitsSize, scans, destination, whole, gdi::rop::kSourceCopy, nullptr,
                   drawMode, &visible);
}

// Common end of stretchDIB and setDIBitsToDevice. The boxes are taken by value because the
// placement and then the clip rewrite them. Returns -1 when no bitmap can be made, otherwise 1,
// even if nothing is left to draw.
std::int16_t GWin16PrintDriver::sendDib(const DeviceIndependentBitmap& dib,
                                        const std::uint8_t* bits, std::uint32_t bitsSize,
                                        std::int32_t rows, GBox destination, GBox source,
                                        std::uint32_t rasterOperation, const std::uint8_t* brush,
                                        const std::uint8_t* drawMode, const GBox* clip) {
    DibPlacement placed = dib.place(bits, bitsSize, rows, destination, source, grayConverter());
    if (placed.bitmap.isNull()) {
        return -1;
    }
    const GBitmap& bitmap = placed.bitmap;
    // From here on the boxes that came back with the placed bitmap count; the caller's boxes
    // belong to the bits before placement.
    source = placed.source;
    destination = placed.destination;
    if (isEmptyBox(source) || isEmptyBox(destination)) {
        return 1;
    }
    if (clip != nullptr) {
        // This region serves only to fit the boxes below. A clip that still has to be applied to
        // the graphic goes through attachRasterState.
        const GClipToSingleRectangle region(
            normalisedBox(clip->left, clip->top, clip->right, clip->bottom), 0, 0, kClipId);
        GBox fittedSource{};
        GBox fittedDestination{};
        // On true the clip is dropped and the graphic needs none. On false the clip stays and is
        // attached as state. The fitted boxes replace the old ones either way.
        if (GRasterGraphic::clipRasterRects(source, destination, &region, fittedSource,
                                            fittedDestination)) {
            clip = nullptr; // the boxes already respect it
        }
        source = fittedSource;
        destination = fittedDestination;
        // Tested a second time because the fitting can cut away what was left after the placement.
        if (isEmptyBox(source) || isEmptyBox(destination)) {
            return 1;
        }
    }
    GRasterGraphic* graphic = nullptr;
    if (pageScaled()) {
        graphic = new GPreScaledRasterGraphic(bitmap, nullptr, source, destination, GBitmap());
    } else {
        graphic = new GRasterGraphic(bitmap, nullptr, source, destination, GBitmap());
    }
    // Bits 16 to 23 of the raster operation are its ternary code: 0x00CC0020, the source copy,
    // gives 0xCC. The cast drops whatever lies above them.
    if (GCommand* ready = attachRasterState(
            graphic, brush, drawMode, static_cast<std::uint8_t>(rasterOperation >> 16), clip)) {
        submitCommand(ready);
    }
    return 1;
}

// --- Block transfers from a memory bitmap ------------------------------------------------

std::int16_t GWin16PrintDriver::bitBltFromSource(
    std::int16_t destinationX, std::int16_t destinationY, const std::uint8_t* source,
    std::int16_t sourceX, std::int16_t sourceY, std::int16_t width, std::int16_t height,
    std::uint32_t rasterOperation, const std::uint8_t* brush, const std::uint8_t* drawMode,
    const std::uint32_t* colourTable, std::uint16_t colourCount) {
    const std::optional<rasterengine::EngineBitmap> header =
        rasterengine::readBitmapHeader(source, rasterengine::HeaderUse::PatternSource);
    if (!header) {
        return 0;
    }
    const rasterengine::EngineBitmap& bits = *header;
    const std::uint16_t depth = GBitmapImp::effectiveDepth(bits.bitsPixel, bits.planes);
    // Stays null when no case below applies, and the bitmap is then made without a palette. The
    // order decides: a caller's colour table comes first, then the fixed colours for three planes,
    // then the two colours of the draw mode.
    GPaletteTable* palette = nullptr;
    if (colourTable != nullptr) {
        // The entries the table holds, at most 256 and at most one per index of the depth.
        std::uint32_t entries = std::min<std::uint32_t>(colourCount, kMaxColourEntries);
        if (depth < 8) {
            // A depth of 4 cuts 256 entries to 16, and a depth of 1 cuts them to 2.
            entries = std::min<std::uint32_t>(entries, 1u << depth);
        }
        // From 24 bits on, the table is passed over. The other cases are not tried then, since the
        // table was given.
        palette = depth >= 24 ? nullptr : colourReferencePalette(colourTable, entries);
    } else if (bits.planes == 3 && bits.bitsPixel == 1) {
        // Three planes of one bit form indexes from 0 to 7, one for each of the eight colours.
        palette = colourReferencePalette(GWin16BandHandler::kEightColours.data(),
                                         GWin16BandHandler::kEightColours.size());
    } else if (drawMode != nullptr && (bits.bitsPixel == 1 || bits.bitsPixel == 4 ||
                                       (bits.bitsPixel == 8 && bits.planes == 1))) {
        // 0 bits print in the text colour, 1 bits in the background colour.
        const std::array<std::uint32_t, 2> colours = {
            kitDecodeU32(drawMode + platform::kDrawModeTextColor),
            kitDecodeU32(drawMode + platform::kDrawModeBkColor)};
        palette = colourReferencePalette(colours.data(), colours.size());
    }
    const std::uint32_t planeBytes = kitDecodeU32(source + pdevice::kPlaneBytesOffset);
    // The sign of the width has to be handed over here as 1 or 0, because the boxes below go
    // through normalisedBox, which puts their corners in order.
    GBitmap bitmap(0, bits.bits, memoryBitmapSize(bits, planeBytes), 2,
                   GBox{0, 0, bits.width, bits.height}, bits.bitsPixel, bits.planes, 0, 0, palette,
                   0, width < 0 ? 1 : 0, 0, 0, 0, 0, bits.segmentIncrement,
                   static_cast<std::uint16_t>(bits.rowsPerSegment), bits.fillBytes);
    if (bitmap.isNull()) {
        return 0;
    }
    // Set separately because the constructor call above takes no converter; sendDib hands it to
    // the placement instead.
    bitmap.setGrayConverter(grayConverter());
    const GBox destination =
        normalisedBox(destinationX, destinationY, destinationX + width, destinationY + height);
    // Keeps the source inside the bitmap: in a bitmap 64 wide, a source from 60 with width 10
    // becomes 60 to 64.
    const GBox from = GBox::intersection(
        normalisedBox(sourceX, sourceY, sourceX + width, sourceY + height), bitmap.bounds());
    // A source wholly outside the bitmap has nothing to draw and counts as done, unlike the 0 for
    // an unreadable header or a null bitmap.
    if (isEmptyBox(from)) {
        return 1;
    }
    GRasterGraphic* graphic = nullptr;
    // Unlike sendDib, a block transfer also takes the pre-scaled graphic when rasterOnly(0) holds,
    // even if the page is not scaled.
    if (pageScaled() || rasterOnly(0)) {
        graphic = new GPreScaledRasterGraphic(bitmap, nullptr, from, destination, GBitmap());
    } else {
        graphic = new GRasterGraphic(bitmap, nullptr, from, destination, GBitmap());
    }
    // No clip is passed because this transfer receives none from its caller.
    if (GCommand* ready = attachRasterState(
            graphic, brush, drawMode, static_cast<std::uint8_t>(rasterOperation >> 16), nullptr)) {
        submitCommand(ready);
    }
    return 1;
}

std::int16_t GWin16PrintDriver::bitBlt(std::int16_t destinationX, std::int16_t destinationY,
                                       const std::uint8_t* source, std::int16_t sourceX,
                                       std::int16_t sourceY, std::int16_t width,
                                       std::int16_t height, std::uint32_t rasterOperation,
                                       const std::uint8_t* brush, const std::uint8_t* drawMode,
                                       const std::uint32_t* colourTable,
                                       std::uint16_t colourCount) {
    // Passes its arguments on unchanged; the result is that of blockTransfer.
    return blockTransfer(destinationX, destinationY, source, sourceX, sourceY, width, height,
                         rasterOperation, brush, drawMode, colourTable, colourCount);
}

// --- The raster state --------------------------------------------------------------------

GCommand* GWin16PrintDriver::attachRasterState(GGraphicCommand* command, const std::uint8_t* brush,
                                               const std::uint8_t* drawMode, std::uint8_t rop3,
                                               const GBox* clip) {
    // Collects brush, clip and raster operation. A selection that returns null leaves that
    // attribute of the bundle untouched, so each one is tested before it is set.
    GGraphicBundle* state = graphicBundle();
    const PageFilterSeam& filters = PageFilterSeam::installed();
    const MPersistent* filter =
        filters.findFilter(deviceTreePeripheral(), kRectangleReducingFilterClassId);
    // Has to be known before the brush is selected, since it is passed to selectBrush. It is true
    // only if a filter was found and still holds rectangles; the null test guards the dereference.
    const bool force = filter != nullptr && filters.hasPendingRectangles(*filter);
    if (GAttribute* selected = selectBrush(brush, drawMode, force)) {
        state->setBrush(selected);
    }
    if (GAttribute* selected = selectClip(clip)) {
        state->setClip(selected);
    }
    // The ternary code fills the low byte: 0xCC becomes 0xF0CC.
    if (GAttribute* selected =
            selectRasterOperation(static_cast<std::uint16_t>(kOpaqueRop | rop3), kRopKindTernary)) {
        state->setRasterOperation(selected);
    }
    // Comes last, when the bundle is complete. The command returned is the one passed in, now
    // carrying its state.
    command->adoptState(state);
    return command;
}

// --- PIXEL -------------------------------------------------------------------------------

std::uint32_t GWin16PrintDriver::pixel(std::uint8_t* device, std::int16_t x, std::int16_t y,
                                       std::uint32_t physicalColor, const std::uint8_t* drawMode) {
    // The draw mode is needed by polyline below, so a call without one is turned down before any
    // pen is made.
    if (drawMode == nullptr || (appFlags() & kAppPixels) == 0) {
        return kPixelNotDone;
    }
    // A zero-length line in a solid pen of width 0 and the colour.
    std::array<std::uint8_t, platform::kLogPenSize> logical{};
    kitEncodeU32(logical.data() + platform::kLogPenColor, physicalColor);
    // The first call has no output buffer and only asks for the size; the second one writes the
    // pen into the buffer made from that size.
    const std::uint32_t size =
        realizeObject(device, gdi::object::kPen, logical.data(), nullptr, nullptr);
    // Never smaller than one physical object block, even if the size reported is less or 0.
    std::vector<std::uint8_t> pen(std::max<std::uint32_t>(size, physical::kBlockSize));
    realizeObject(device, gdi::object::kPen, logical.data(), pen.data(), nullptr);
    const std::array<GPoint, 2> points = {GPoint{x, y}, GPoint{x, y}};
    polyline(2, points.data(), pen.data(), drawMode, nullptr);
    // The negated object type releases the realized pen. This must follow polyline, which still
    // uses it, and come before the buffer goes out of scope.
    realizeObject(device, -gdi::object::kPen, pen.data(), nullptr, nullptr);
    return 1;
}

// --- Pattern tiles -----------------------------------------------------------------------

GBitmap GWin16PrintDriver::patternBitmap(const std::uint8_t* bitmap, std::uint32_t size) {
    // Uses the same gray converter as the bitmaps drawn above, so pattern tiles and images go
    // through the same conversion.
    return devicePatternTile(bitmap, size, grayConverter());
}
