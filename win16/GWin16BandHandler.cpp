/*
 * Prints a page as horizontal strips that share one bitmap, and ANDs each finished strip onto the
 * page through the owner's bitBlt. setup derives the strip geometry from page size and pixel
 * format; the first nextBand applies the scale and allocates memory, and later calls send the
 * strip just finished before moving to the next. In between, the clipping functions use the
 * current band rectangle and scale to turn page coordinates into bitmap coordinates, so they need
 * a current band. An uncut page takes the same path, started by isBanding and ended by
 * finishSingleBand. Clearing between strips depends on markDrawn having been called for whatever
 * was drawn.
 */
#include "win16/GWin16BandHandler.h"

#include "driver/GOSServicesFactory.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/gdi/DrawMode.h"
#include "win16/RasterEngineSeam.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr std::uint32_t kSegmentBytes = 65536;
constexpr std::uint32_t kBudgetLimit = 50000000;
constexpr std::uint16_t kSegmentIncrement = 8;
constexpr std::uint32_t kSrcAnd = 0x8800C6;
constexpr std::int16_t kRop2CopyPen = 13;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The band takes a third of the page's memory, at most a third of 50,000,000 bytes.
std::uint32_t segmentBudget(std::uint32_t bytes) {
    // Capping before the division bounds the result at 16,666,666 bytes, which is 254 whole
    // segments, so the segment count fits its 16-bit field.
    return std::min(bytes, kBudgetLimit) / 3;
}

// A product or quotient truncated toward zero into 16 bits (limited to that range).
std::int16_t truncated(float value) {
    // Clamping leaves a NaN as it is, and converting that to an integer is undefined, so it is
    // answered here first.
    if (std::isnan(value)) {
        return 0;
    }
    // The clamp comes before the cast because converting a float outside the 16-bit range is
    // undefined. The cast drops the fraction: 4.5 gives 4 and -4.5 gives -4.
    return static_cast<std::int16_t>(std::clamp(value, -32768.0f, 32767.0f));
}

std::int16_t scaled(std::int16_t value, float scale) {
    return truncated(static_cast<float>(value) * scale);
}

// A scale the page can use: a positive finite number, else 1.0.
float usableScale(float scale) {
    // Zero must not pass, because setBandRectangle and clipBlt divide by the scale; a NaN fails
    // both tests and also becomes 1.0.
    return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

// Orders coordinates as unsigned values, so a negative one counts as very large: -1 compares as
// 65535 and lies past a band's bottom, not above its top.
bool below(std::int16_t a, std::int16_t b) {
    return static_cast<std::uint16_t>(a) < static_cast<std::uint16_t>(b);
}

// Indexed by the pixel bit: a 0 bit is black, a 1 bit is white, which matches the all-ones fill of
// a cleared band.
constexpr std::uint32_t kTwoColours[] = {0x000000, kWhite};

// Repeats the index in all three colour bytes, so pixel value 128 becomes 0x808080 and 255 becomes
// white. The constexpr constructor lets the table be built at compile time.
struct GrayRamp {
    std::uint32_t entries[256];
    constexpr GrayRamp() : entries() {
        for (std::uint32_t i = 0; i < 256; ++i) {
            entries[i] = i | (i << 8) | (i << 16);
        }
    }
};
constexpr GrayRamp kGrayRamp;

} // namespace

// The row reference is removed while formatRow_ still exists; the vector itself is released only
// after this body. The owner is merely pointed to and is not destroyed here.
GWin16BandHandler::~GWin16BandHandler() {
    freeBandMemory();
    platform::FarReferenceTable::global().remove(formatRowReference_);
}

std::uint8_t* GWin16BandHandler::objectTarget() {
    if (s_.memory != nullptr) {
        return s_.header.data();
    }
    // Bytes of one scan line across its planes, the smallest buffer a one-row bitmap of this
    // format needs.
    const std::size_t rowBytes =
        std::size_t{kitDecodeU16(s_.header.data() + pdevice::kWidthBytesOffset)} *
        s_.header[pdevice::kPlanesOffset];
    // The row is kept between calls and replaced only when it is too short. The old reference goes
    // before assign, which may move the buffer and leave that reference pointing at released
    // memory.
    if (formatRowReference_ == 0 || formatRow_.size() < rowBytes) {
        platform::FarReferenceTable::global().remove(formatRowReference_);
        formatRow_.assign(std::max<std::size_t>(rowBytes, 2), 0xFF);
        formatRowReference_ = platform::FarReferenceTable::global().add(
            formatRow_.data(), pdevice::kBitmapBitsReferenceKind, formatRow_.size());
    }
    // Copied afresh on each call, so a format changed by setup is picked up even when the row is
    // reused. The next call overwrites the header returned here.
    formatHeader_ = s_.header;
    std::uint8_t* header = formatHeader_.data();
    kitEncodeU16(header + pdevice::kHeightOffset, 1);
    kitEncodeU32(header + pdevice::kPlaneBytesOffset,
                 kitDecodeU16(header + pdevice::kWidthBytesOffset));
    kitEncodeU32(header + pdevice::kBitsOffset, formatRowReference_);
    return header;
}

void GWin16BandHandler::setup(GBandOwner* owner, std::int16_t width, std::int16_t height,
                              std::uint8_t bitsPerPixel, std::uint8_t planes) {
    // Memory for another page size is dropped at once. For an equal size, computeGeometry decides
    // by comparing segment counts.
    if (width != s_.pageWidth || height != s_.pageHeight) {
        freeBandMemory();
    }
    owner_ = owner;
    s_.pageWidth = width;
    s_.pageHeight = height;
    s_.scaledWidth = width;
    s_.scaledHeight = height;
    // The format goes into the header before computeGeometry runs, because the line width is
    // computed from these two fields.
    s_.header[pdevice::kPlanesOffset] = planes;
    s_.header[pdevice::kBitsPixelOffset] = bitsPerPixel;
    // The next page derives its scaled geometry afresh.
    s_.xScale = 0.0f;
    // usableScale never yields 0, so the first nextBand of the page is certain to see a changed
    // scale and recompute the geometry.
    s_.yScale = 0.0f;
    s_.banding = computeGeometry(width, height, true) ? 1 : 0;
    // firstBand is 1 on a banded page and 0 otherwise. It serves both as the number of the
    // whole-page text band and as the amount that band adds to bandCount.
    s_.firstBand = s_.banding;
    s_.bandCount = static_cast<std::int16_t>(s_.bandCount + s_.firstBand);
    s_.currentBand = 0;
}

void GWin16BandHandler::setupIfComplete(GBandOwner* owner, const std::uint8_t* description) {
    const auto width = static_cast<std::int16_t>(kitDecodeU16(description + pdevice::kWidthOffset));
    const auto height =
        static_cast<std::int16_t>(kitDecodeU16(description + pdevice::kHeightOffset));
    const std::uint8_t planes = description[pdevice::kPlanesOffset];
    const std::uint8_t bitsPerPixel = description[pdevice::kBitsPixelOffset];
    if (width != 0 && height != 0 && planes != 0 && bitsPerPixel != 0) {
        setup(owner, width, height, bitsPerPixel, planes);
    }
}

// Only the band position and the banding flags are reset; the bitmap memory and the geometry stay.
void GWin16BandHandler::clear() {
    s_.banding = 0;
    s_.firstBand = 0;
    s_.currentBand = 0;
}

void GWin16BandHandler::takeStateFrom(GWin16BandHandler& other) {
    // Without this test, taking from itself would free the memory and then carry on with an
    // emptied state.
    if (&other == this) {
        return;
    }
    freeBandMemory();
    // The exchange leaves the other handler with a null memory pointer, so its destructor cannot
    // free the block a second time. The far reference travels inside the header and stays valid
    // because the block does not move. owner_ is not transferred.
    s_ = std::exchange(other.s_, State{});
}

// Lays out the band and returns whether the page needs several. Example: 2400 x 3300 pixels at 1
// bit and 1 plane give 300 bytes per line, 218 lines per segment and 16 page segments. A third of
// that is 5 whole segments, or 1090 lines, lowered to 1088. The page then has 4 bands, the last of
// 36 rows. The caller adds the text band to bandCount.
bool GWin16BandHandler::computeGeometry(std::int16_t width, std::int16_t height,
                                        bool recomputeSegments) {
    const std::uint32_t pixels = static_cast<std::uint32_t>(std::max<std::int16_t>(width, 0));
    const std::uint32_t lines = static_cast<std::uint32_t>(std::max<std::int16_t>(height, 0));
    const std::uint32_t planes = s_.header[pdevice::kPlanesOffset];
    // Rounds a line up to whole 16-bit words: 2401 pixels at 1 bit take 302 bytes.
    const auto widthBytes =
        static_cast<std::uint16_t>((pixels * s_.header[pdevice::kBitsPixelOffset] + 15) / 16 * 2);
    const std::uint32_t lineBytes = widthBytes * planes;
    // A scan line longer than a segment cannot be banded: no segments, so no band memory.
    const std::uint32_t linesPerSegment = lineBytes != 0 ? kSegmentBytes / lineBytes : 0;
    // Rounded up, since a scan line never crosses a segment boundary and a partly filled last
    // segment still counts.
    const std::uint32_t pageSegments =
        linesPerSegment != 0 ? (lines + linesPerSegment - 1) / linesPerSegment : 0;
    if (recomputeSegments) {
        // Only setup recomputes the budget. The scaled pass keeps this count, so a banded page
        // gets bands of a different height or number rather than more memory.
        s_.segments =
            static_cast<std::uint16_t>(segmentBudget(pageSegments * kSegmentBytes) / kSegmentBytes);
    }
    // Lowered to a multiple of 16 rows. Fewer than 16 rows become 0, as does a page of one or two
    // segments, whose third is less than a whole segment; both then take the single-band branch.
    std::uint32_t bandHeight = (s_.segments * linesPerSegment) & ~15u;
    bool banded = true;
    if (bandHeight == 0 || (!recomputeSegments && s_.banding == 0)) {
        // A page too small for whole segments of a band, and an unbanded page at its scaled
        // size, take one band over the whole page.
        s_.segments = static_cast<std::uint16_t>(pageSegments);
        bandHeight = lines;
        banded = false;
    } else if (bandHeight > lines) {
        bandHeight = lines;
        banded = false;
    }
    // Memory is kept only while its size still matches. It goes before the new layout is written,
    // so the header does not refer to a block of another size.
    if (s_.memory != nullptr && s_.segments != s_.memorySegments) {
        freeBandMemory();
    }

    std::uint8_t* header = s_.header.data();
    kitEncodeU16(header + pdevice::kWordOffset, 0);
    kitEncodeU16(header + pdevice::kWidthOffset, static_cast<std::uint16_t>(pixels));
    kitEncodeU16(header + pdevice::kWidthBytesOffset, widthBytes);
    s_.bandRows = static_cast<std::int16_t>(bandHeight);
    // Rows drawn into memory that is kept lie where the old layout put them: all of it is
    // cleared next.
    s_.reachableRows = INT16_MAX;
    // Must follow the width bytes written above, because the plane size is computed from them.
    setBitmapRows(s_.bandRows);
    kitEncodeU16(header + pdevice::kSegmentIndexOffset, kSegmentIncrement);
    kitEncodeU16(header + pdevice::kScanSegmentOffset, static_cast<std::uint16_t>(linesPerSegment));
    // The unused tail of a segment: 65536 - 218 * 300 = 136 bytes for 300-byte lines.
    kitEncodeU16(header + pdevice::kFillBytesOffset,
                 static_cast<std::uint16_t>(kSegmentBytes - linesPerSegment * lineBytes));

    s_.bandCount =
        static_cast<std::int16_t>(bandHeight != 0 ? (lines + bandHeight - 1) / bandHeight : 1);
    return banded;
}

std::int16_t GWin16BandHandler::bandHeight() const {
    return s_.bandRows;
}

void GWin16BandHandler::setBitmapRows(std::int16_t rows) {
    std::uint8_t* header = s_.header.data();
    kitEncodeU16(header + pdevice::kHeightOffset, static_cast<std::uint16_t>(rows));
    kitEncodeU32(header + pdevice::kPlaneBytesOffset,
                 std::uint32_t{kitDecodeU16(header + pdevice::kWidthBytesOffset)} *
                     static_cast<std::uint16_t>(rows));
    // Memory nothing wrote since its clear is white in every row.
    s_.reachableRows = s_.drawn ? std::max(s_.reachableRows, rows) : rows;
}

// Advances the band walk. With 4 graphics bands and the text band, bandCount is 5: the first call
// answers kFirstBand, the next four kBand, and the sixth kPageDone. The third to sixth calls each
// send the band that was current on entry.
std::uint16_t GWin16BandHandler::nextBand(GBox& rectangle, const GPageScale& scales) {
    std::uint16_t code = kFirstBand;
    if (s_.currentBand == 0) {
        const float xScale = usableScale(scales.horizontal);
        const float yScale = usableScale(scales.vertical);
        if (xScale != s_.xScale || yScale != s_.yScale) {
            s_.xScale = xScale;
            s_.yScale = yScale;
            s_.scaledWidth = scaled(s_.pageWidth, xScale);
            s_.scaledHeight = scaled(s_.pageHeight, yScale);
            // Freed even if the segment count stays equal, so the new scale starts with freshly
            // whitened memory.
            freeBandMemory();
            computeGeometry(s_.scaledWidth, s_.scaledHeight, false);
            s_.bandCount = static_cast<std::int16_t>(s_.bandCount + s_.firstBand);
        }
        if (s_.memory == nullptr) {
            allocateBandMemory();
        }
        if (s_.memory == nullptr) {
            // Nothing can be drawn: the page does not start.
            rectangle = GBox{};
            return kNoBandMemory;
        }
    } else {
        // The whole-page text band has no strip to send, so leaving it only moves on. Any other
        // band is sent before currentBand and bandRect change, as sendBand reads both.
        code = s_.currentBand == s_.firstBand ? kBand : sendBand();
        if (s_.currentBand == s_.bandCount) {
            // Zero makes the next call start a page again; with unchanged scales that page reuses
            // the geometry and memory.
            s_.currentBand = 0;
            setBandRectangle(rectangle);
            return kPageDone;
        }
    }
    ++s_.currentBand;
    setBandRectangle(rectangle);
    return code;
}

// Sets bandRect in band pixels and hands back the same area in page coordinates. The divisions
// need the scales that nextBand stored at the start of the page.
void GWin16BandHandler::setBandRectangle(GBox& handedBack) {
    GBox& band = s_.bandRect;
    if (s_.currentBand == s_.firstBand) {
        band = GBox{0, 0, s_.scaledWidth, s_.scaledHeight};
    } else if (s_.currentBand > 0) {
        const std::int32_t height = bandHeight();
        // Graphics bands count from 0 after the text band: on a banded page currentBand 3 gives
        // index 1, so with 1088 rows its top is 1088.
        const std::int32_t top = (s_.currentBand - s_.firstBand - 1) * height;
        const std::int32_t bottom = std::min<std::int32_t>(top + height, s_.scaledHeight);
        band = GBox{0, static_cast<std::int16_t>(top), s_.scaledWidth,
                    static_cast<std::int16_t>(bottom)};
        // Clearing comes before the new height is set, so it covers the rows of the previous band;
        // setBitmapRows can then restart its count from clean memory.
        clearBand();
        // The bitmap ends with the page: drawing is cut at the page's bottom, so the rows
        // below it in the last band stay white and need no clearing after it.
        setBitmapRows(static_cast<std::int16_t>(bottom - top));
    } else {
        band = GBox{};
    }
    const auto unscaled = [](std::int16_t value, float scale) {
        return truncated(static_cast<float>(value) / scale);
    };
    handedBack.left = unscaled(band.left, s_.xScale);
    handedBack.top = unscaled(band.top, s_.yScale);
    handedBack.right = unscaled(band.right, s_.xScale);
    handedBack.bottom = unscaled(band.bottom, s_.yScale);
    // Makes up for a truncated bottom so that no page row falls between bands. With a scale of
    // 2.5, bottom 1088 becomes 435, but 435 * 2.5 is 1087.5, so 436 is returned. The next band
    // starts at 435 and shares that row.
    if (handedBack.top != handedBack.bottom &&
        static_cast<float>(handedBack.bottom) * s_.yScale < static_cast<float>(band.bottom)) {
        ++handedBack.bottom;
    }
}

bool GWin16BandHandler::isBanding() {
    if (s_.banding != 0) {
        return true;
    }
    if (owner_ == nullptr || s_.singleBandStarted != 0) {
        return false;
    }
    if (owner_->rendersGraphicsIntoBand()) {
        // Set before the owner is called, so a nested isBanding returns at once instead of
        // starting the band twice.
        s_.singleBandStarted = 1;
        owner_->beginBandPage();
        GBox rectangle;
        // The answer is not needed here: without memory currentBand stays 0, which
        // finishSingleBand reports later.
        nextBand(rectangle, owner_->bandScale());
    }
    return false;
}

// On an uncut page both this and inFirstBand are true, since its one band takes text and graphics
// alike. On a banded page exactly one of them is true.
bool GWin16BandHandler::inGraphicsBand() const {
    return !(s_.banding != 0 && s_.currentBand <= s_.firstBand);
}

bool GWin16BandHandler::inFirstBand() const {
    return !(s_.banding != 0 && s_.currentBand > s_.firstBand);
}

std::uint16_t GWin16BandHandler::finishSingleBand() {
    if (s_.banding != 0 || s_.singleBandStarted == 0) {
        return kBand;
    }
    // Reset on both paths below, so the next page can start its own single band.
    s_.singleBandStarted = 0;
    if (s_.currentBand == 0) {
        // The single band never started: it had no memory.
        return kNoBandMemory;
    }
    GBox rectangle;
    // With a bandCount of 1 this call sends the band and answers kPageDone. The scales passed are
    // not read, since a band is current.
    return nextBand(rectangle, GPageScale{s_.xScale, s_.yScale});
}

// The rectangle is in scaled band pixels, unlike the one nextBand hands back in page coordinates.
void GWin16BandHandler::bandInfo(std::uint8_t* out) const {
    kitEncodeU16(out, inGraphicsBand() ? 1 : 0);
    kitEncodeU16(out + 2, inFirstBand() ? 1 : 0);
    kitEncodeU16(out + 4, static_cast<std::uint16_t>(s_.bandRect.left));
    kitEncodeU16(out + 6, static_cast<std::uint16_t>(s_.bandRect.top));
    kitEncodeU16(out + 8, static_cast<std::uint16_t>(s_.bandRect.right));
    kitEncodeU16(out + 10, static_cast<std::uint16_t>(s_.bandRect.bottom));
}

// Answers kBand even when there is nothing to send with, and does not look at the result of
// bitBlt. The band goes out whether or not anything was drawn.
std::uint16_t GWin16BandHandler::sendBand() {
    if (owner_ == nullptr || s_.memory == nullptr) {
        return kBand;
    }
    // Copy pen, transparent, on white with black text: the band is ANDed onto the page, so
    // its all-ones background never erases what earlier bands drew.
    std::uint8_t drawMode[platform::kDrawModeSize] = {};
    kitEncodeU16(drawMode + platform::kDrawModeRop2, kRop2CopyPen);
    kitEncodeU16(drawMode + platform::kDrawModeBkMode, platform::kBkModeTransparent);
    kitEncodeU32(drawMode + platform::kDrawModeBkColor, kWhite);
    kitEncodeU32(drawMode + platform::kDrawModeTextColor, 0);
    kitEncodeU32(drawMode + platform::kDrawModeLbkColor, kWhite);
    kitEncodeU32(drawMode + platform::kDrawModeLTextColor, 0);

    const std::uint8_t bitsPerPixel = s_.header[pdevice::kBitsPixelOffset];
    const std::uint32_t* colourTable = nullptr;
    std::uint16_t colourCount = 0;
    // One bit in three planes must be tested before plain one-bit, which would otherwise give a
    // colour band the two-entry table. Depths not listed keep a null table and a count of 0.
    if (bitsPerPixel == 1 && s_.header[pdevice::kPlanesOffset] == 3) {
        colourTable = kEightColours.data();
        colourCount = kEightColours.size();
    } else if (bitsPerPixel == 1) {
        colourTable = kTwoColours;
        colourCount = std::size(kTwoColours);
    } else if (bitsPerPixel == 8) {
        colourTable = kGrayRamp.entries;
        colourCount = std::size(kGrayRamp.entries);
    }
    const GBox& band = s_.bandRect;
    // The source starts at 0, 0 because the bitmap holds this strip alone; the destination is the
    // strip's place on the page.
    owner_->bitBlt(band.left, band.top, s_.header.data(), 0, 0,
                   static_cast<std::int16_t>(band.right - band.left),
                   static_cast<std::int16_t>(band.bottom - band.top), kSrcAnd, nullptr, drawMode,
                   colourTable, colourCount);
    return kBand;
}

void GWin16BandHandler::allocateBandMemory() {
    freeBandMemory();
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    // No segments means that a single scan line exceeds 64 KB or the page has no lines. memory
    // then stays null, which nextBand turns into kNoBandMemory.
    if (factory == nullptr || s_.segments == 0) {
        return;
    }
    s_.memory = static_cast<std::uint8_t*>(factory->allocateHuge(s_.segments * kSegmentBytes));
    if (s_.memory == nullptr) {
        return;
    }
    s_.memorySegments = s_.segments;
    // The header carries a 32-bit far reference, not the pointer; freeBandMemory reads it back
    // from here to remove it.
    kitEncodeU32(
        s_.header.data() + pdevice::kBitsOffset,
        platform::FarReferenceTable::global().add(s_.memory, pdevice::kBitmapBitsReferenceKind,
                                                  std::size_t{s_.segments} * kSegmentBytes));
    // Fresh memory is zeros, not white.
    std::memset(s_.memory, 0xFF, std::size_t{s_.memorySegments} * kSegmentBytes);
    s_.drawn = false;
    s_.reachableRows =
        static_cast<std::int16_t>(kitDecodeU16(s_.header.data() + pdevice::kHeightOffset));
}

void GWin16BandHandler::clearBand() {
    if (s_.memory == nullptr || !s_.drawn) {
        return;
    }
    // The rows the bitmap has had since the last clear, segment by segment.
    const std::uint32_t rows = static_cast<std::uint16_t>(s_.reachableRows);
    const std::uint32_t rowsPerSegment =
        kitDecodeU16(s_.header.data() + pdevice::kScanSegmentOffset);
    const std::uint32_t lineBytes =
        std::uint32_t{kitDecodeU16(s_.header.data() + pdevice::kWidthBytesOffset)} *
        s_.header[pdevice::kPlanesOffset];
    // Full segments count whole, including their unused tail, and the remaining rows by line
    // length. For 1088 rows at 218 per segment and 300 bytes per line that is 4 segments plus 216
    // * 300 bytes.
    const std::size_t bytes =
        rowsPerSegment != 0
            ? std::size_t{rows / rowsPerSegment} * kSegmentBytes + rows % rowsPerSegment * lineBytes
            : std::size_t{s_.memorySegments} * kSegmentBytes;
    // The limit matters after computeGeometry has set reachableRows to INT16_MAX, which can exceed
    // the block.
    std::memset(s_.memory, 0xFF, std::min(bytes, std::size_t{s_.memorySegments} * kSegmentBytes));
    s_.drawn = false;
}

void GWin16BandHandler::freeBandMemory() {
    if (s_.memory == nullptr) {
        return;
    }
    std::uint8_t* bits = s_.header.data() + pdevice::kBitsOffset;
    // The reference is removed before the block is released, so the table never holds one to freed
    // memory. Repeated calls are harmless because memory becomes null.
    platform::FarReferenceTable::global().remove(kitDecodeU32(bits));
    kitEncodeU32(bits, 0);
    if (GOSServicesFactory* factory = GOSServicesFactory::instance()) {
        factory->freeHuge(s_.memory);
    }
    s_.memory = nullptr;
    s_.memorySegments = 0;
}

bool GWin16BandHandler::isScaled() const {
    return s_.xScale != 1.0f || s_.yScale != 1.0f;
}

// Rewrites both coordinates whatever the answer. At a scale of 1.5 the point (0, 0) reports no
// change although the page is scaled; isScaled answers that question.
bool GWin16BandHandler::scalePoint(std::int16_t& x, std::int16_t& y) const {
    const std::int16_t newX = scaled(x, s_.xScale);
    const std::int16_t newY = scaled(y, s_.yScale);
    const bool changed = newX != x || newY != y;
    x = newX;
    y = newY;
    return changed;
}

void GWin16BandHandler::scaleRect(GBox& rectangle) const {
    scalePoint(rectangle.left, rectangle.top);
    scalePoint(rectangle.right, rectangle.bottom);
}

// x is scaled but not tested against the band's sides, as a band spans the full page width. On
// false, y is left scaled and not band-relative. The bottom edge is exclusive.
bool GWin16BandHandler::clipPoint(std::int16_t& x, std::int16_t& y, bool& scaledFlag) const {
    scalePoint(x, y);
    scaledFlag = isScaled();
    const GBox& band = s_.bandRect;
    if (below(y, band.top) || !below(y, band.bottom)) {
        return false;
    }
    y = static_cast<std::int16_t>(y - band.top);
    return true;
}

bool GWin16BandHandler::clipFirstPointY(std::int16_t& y, bool& scaledFlag) const {
    y = scaled(y, s_.yScale);
    scaledFlag = isScaled();
    const GBox& band = s_.bandRect;
    if (y < band.top || y >= band.bottom) {
        return false;
    }
    y = static_cast<std::int16_t>(y - band.top);
    return true;
}

// Works on half-open spans in scaled pixels. For a band of 1088 to 2176, start 1000 with length
// 200 gives cut 88, start 0 and length 112. A span ending exactly at the band's top misses. A
// negative start counts as past the bottom and misses too. On a miss, start and length are
// unchanged.
bool GWin16BandHandler::cutToBand(std::int16_t& start, std::int16_t& length,
                                  std::int16_t& cut) const {
    const GBox& band = s_.bandRect;
    cut = 0;
    if (!below(start, band.bottom) || !below(band.top, static_cast<std::int16_t>(start + length))) {
        return false;
    }
    if (below(start, band.top)) {
        cut = static_cast<std::int16_t>(band.top - start);
        start = band.top;
        length = static_cast<std::int16_t>(length - cut);
    }
    if (below(band.bottom, static_cast<std::int16_t>(start + length))) {
        length = static_cast<std::int16_t>(band.bottom - start);
    }
    start = static_cast<std::int16_t>(start - band.top);
    return true;
}

bool GWin16BandHandler::clipBlt(std::int16_t& destX, std::int16_t& destY, std::int16_t& sourceY,
                                std::int16_t& width, std::int16_t& height, bool& scaledFlag) const {
    // The far edges are scaled instead of the size, so neighbouring transfers still meet. At 1.5,
    // columns 1 and 2, each one wide, become 1 to 3 and 3 to 4.
    std::int16_t right = static_cast<std::int16_t>(destX + width);
    std::int16_t bottom = static_cast<std::int16_t>(destY + height);
    scalePoint(destX, destY);
    scalePoint(right, bottom);
    width = static_cast<std::int16_t>(right - destX);
    height = static_cast<std::int16_t>(bottom - destY);
    scaledFlag = isScaled();
    std::int16_t cut = 0;
    if (!cutToBand(destY, height, cut)) {
        return false;
    }
    // The cut is in band pixels but the source is unscaled, so it is divided back: 88 rows cut at
    // a scale of 2 advance the source by 44.
    sourceY = static_cast<std::int16_t>(sourceY + truncated(static_cast<float>(cut) / s_.yScale));
    return true;
}

GBox GWin16BandHandler::bandRelative(const GBox& box) const {
    const GBox& band = s_.bandRect;
    return GBox{static_cast<std::int16_t>(box.left - band.left),
                static_cast<std::int16_t>(box.top - band.top),
                static_cast<std::int16_t>(box.right - band.left),
                static_cast<std::int16_t>(box.bottom - band.top)};
}

// Does not refuse text outside the band: y may come out negative or past the end, and the
// rectangles do the cutting. The replaced pointers refer to members of this handler and hold until
// a later clipping call overwrites them; the caller's boxes are untouched.
bool GWin16BandHandler::clipText(std::int16_t& x, std::int16_t& y, const GBox*& clip,
                                 const GBox*& opaque) {
    scalePoint(x, y);
    const auto cutCopy = [this](const GBox& box, GBox& scratch) {
        // Scaling and intersecting happen in page-wide pixels, where bandRect is defined; the
        // shift to the band's origin must come last.
        scratch = box;
        scaleRect(scratch);
        scratch = bandRelative(GBox::intersection(scratch, s_.bandRect));
    };
    if (clip != nullptr) {
        cutCopy(*clip, s_.clipScratch);
        clip = &s_.clipScratch;
    }
    if (opaque != nullptr) {
        cutCopy(*opaque, s_.opaqueScratch);
        opaque = &s_.opaqueScratch;
    }
    // Text without rectangles would otherwise have nothing to stop it at the band's edges. An
    // opaque rectangle alone does not add a clip.
    if (clip == nullptr && opaque == nullptr) {
        s_.clipScratch = bandRelative(s_.bandRect);
        clip = &s_.clipScratch;
    }
    y = static_cast<std::int16_t>(y - s_.bandRect.top);
    return true;
}

// Unlike in clipText, the clip stays in scaled page coordinates and its left and right edges are
// not limited. It shares clipScratch with clipText, so either call overwrites the other's result.
bool GWin16BandHandler::clipStrBltRect(std::int16_t& x, std::int16_t& y, const GBox*& clip,
                                       bool& scaledFlag) {
    if (clip != nullptr) {
        GBox& copy = s_.clipScratch;
        copy = *clip;
        scaleRect(copy);
        if (below(copy.top, s_.bandRect.top)) {
            copy.top = s_.bandRect.top;
        }
        if (below(s_.bandRect.bottom, copy.bottom)) {
            copy.bottom = s_.bandRect.bottom;
        }
        clip = &copy;
    }
    return clipPoint(x, y, scaledFlag);
}

// Does no scaling: start and length must already be in scaled pixels. second moves by the same
// number of rows as the cut, so 88 rows lost at the top add 88 to it.
bool GWin16BandHandler::clipSpan(std::int16_t& start, std::int16_t& second,
                                 std::int16_t& length) const {
    std::int16_t cut = 0;
    if (!cutToBand(start, length, cut)) {
        return false;
    }
    second = static_cast<std::int16_t>(second + cut);
    return true;
}
