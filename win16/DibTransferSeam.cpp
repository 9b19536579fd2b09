/*
 * Moves pixels between device-independent bitmaps and a target bitmap. The drawing functions
 * validate the info block, work out source and destination boxes and end in layDib, which pulls
 * converted rows from a raster pipeline and blits them one at a time, wrapped as one-scan bitmaps
 * by RowBitmap. Reading back takes another path: deviceBitmapBits hands over to getBits, which
 * copies scans without conversion and writes the colour table itself. Results are row counts, with
 * -1 for a refused request and 0 where nothing is laid.
 */
#include "win16/DibTransferSeam.h"

#include "command/GClipToSingleRectangle.h"
#include "config/GWin16DeviceMode.h"
#include "foundation/GConfiguration.h"
#include "foundation/SettingIds.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/gdi/DrawMode.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "platform/win16/gdi/RasterOperations.h"
#include "raster/compress/GNoCompress.h"
#include "raster/engine/EngineBitmap.h"
#include "raster/engine/WorkBitmap.h"
#include "raster/pipeline/GBitmapClip.h"
#include "raster/pipeline/GBitmapProcessor.h"
#include "raster/pipeline/GBitmapRead.h"
#include "raster/pipeline/GConvertTo24BPP.h"
#include "raster/pipeline/GDitherMatrix.h"
#include "raster/pipeline/GMono8Conv.h"
#include "raster/pipeline/GMonoOrderedDither.h"
#include "raster/pipeline/GReplicationScale.h"
#include "win16/DeviceIndependentBitmap.h"
#include "win16/GWin16PrintDriver.h"
#include "win16/RasterEngineSeam.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using rasterengine::EngineBitmap;
using rasterengine::HeaderUse;

// Rows of the pipeline's last stage are padded to whole 16-bit words, as a bitmap's rows.
constexpr std::uint16_t kRowPad = 2;
using Dib = DeviceIndependentBitmap;

// One row handed to the raster engine as a bitmap of one scan line: the header claims the
// destination's width in the target's format, and the bits (filed in the far-reference table
// with their true size, zero beyond what the pipeline writes) always hold that much.
class RowBitmap {
public:
    // Works out the layout alone. The header stays zeroed and bits() empty until reserve has run,
    // so reserve must come before either is used.
    RowBitmap(std::uint16_t width, std::uint8_t bitsPixel, std::uint8_t planes)
        : layout_(rasterengine::bitmapLayout(width, 1, bitsPixel, planes)) {}
    // A copy would hold the same far reference, and the first of the two to be destroyed would
    // remove it from under the other.
    RowBitmap(const RowBitmap&) = delete;
    RowBitmap& operator=(const RowBitmap&) = delete;
    ~RowBitmap() { platform::FarReferenceTable::global().remove(reference_); }

    // Bytes of the row in all planes.
    std::size_t rowBytes() const { return std::size_t{layout_.widthBytes} * layout_.planes; }
    std::uint16_t planeBytes() const { return layout_.widthBytes; }
    // At least `bytes` and the header's row; what the buffer held stays.
    void reserve(std::size_t bytes) {
        const std::size_t wanted = std::max(bytes, rowBytes());
        // The test on reference_ makes the first call file the buffer even when its size would
        // already do.
        if (wanted <= bits_.size() && reference_ != 0) {
            return;
        }
        // Resizing may move the vector's storage, so the old reference is dropped, the new address
        // filed with its new size, and the header rewritten to carry the new reference. Without
        // these steps the blit would read through a stale address. Spans taken from bits() earlier
        // are stale as well.
        bits_.resize(std::max(wanted, bits_.size()));
        platform::FarReferenceTable& table = platform::FarReferenceTable::global();
        table.remove(reference_);
        reference_ = table.add(bits_.data(), pdevice::kBitmapBitsReferenceKind, bits_.size());
        rasterengine::writeBitmapHeader(header_.data(), layout_, reference_, 0);
    }
    std::span<std::uint8_t> bits() { return bits_; }
    const std::uint8_t* header() const { return header_.data(); }

private:
    rasterengine::BitmapLayout layout_;
    std::vector<std::uint8_t> bits_;
    FARREF reference_ = 0;
    std::array<std::uint8_t, pdevice::kBitmapHeaderSize> header_{};
};

// The printer's dither matrix for the device mode's x resolution, after the installed
// options' preset; null (the dither stage's own) when the printer has none for it. Without a
// driver, the shared 600-dpi matrix.
const GDitherMatrix* ditherMatrixFor(GWin16PrintDriver* driver) {
    if (driver == nullptr) {
        return &GDitherMatrix::sharedDefault();
    }
    GConfiguration* configuration = driver->printerConfiguration();
    const GWin16DeviceMode* mode = driver->deviceMode();
    if (configuration == nullptr || mode == nullptr) {
        return nullptr;
    }
    driver->applySettingPreset(*configuration);
    const MPersistent* matrices = configuration->findById(kDitherMatricesId);
    const auto xResolution = static_cast<std::uint16_t>(mode->xResolution());
    const std::unique_ptr<MPersistentIterator> members =
        matrices != nullptr ? matrices->createIterator() : nullptr;
    // Members of another kind come back null from kindCast and are passed over; the first matrix
    // with an equal x resolution wins.
    while (members != nullptr && members->advance()) {
        const auto* matrix = kindCast<const GDitherMatrix>(members->current());
        if (matrix != nullptr && matrix->xResolution() == xResolution) {
            return matrix;
        }
    }
    return nullptr;
}

// Splits `pixels` 24-bit pixels into three plane rows `planeBytes` apart: first byte of each
// pixel to plane 0, second to plane 1, third to plane 2.
void splitPlanes(const std::uint8_t* row, std::size_t pixels, std::uint8_t* planes,
                 std::size_t planeBytes) {
    // The caller must keep pixels within planeBytes, or one plane's row would run into the next.
    std::uint8_t* first = planes;
    std::uint8_t* second = planes + planeBytes;
    std::uint8_t* third = planes + 2 * planeBytes;
    for (std::size_t i = 0; i < pixels; ++i, row += 3) {
        first[i] = row[0];
        second[i] = row[1];
        third[i] = row[2];
    }
}

// Lays `rows` rows of the bitmap (source box counted from the bottom row) onto the target's
// destination box, through the pipeline that converts them to the target's format.
INT16 layDib(GWin16PrintDriver* driver, BYTE* target, const DeviceIndependentBitmap& dib,
             const BYTE* bits, DWORD bitsSize, std::int32_t rows, const GBox& destinationBox,
             const GBox& sourceBox, DWORD rasterOperation, const BYTE* brush, const BYTE* drawMode,
             const GBox* clipRectangle, INT16 bandFlag) {
    // A null target and an unreadable header both end as an empty optional and a result of 0,
    // unlike the -1 for rows that cannot be had.
    const std::optional<EngineBitmap> drawn =
        target != nullptr ? rasterengine::readBitmapHeader(target, HeaderUse::PhysicalObject)
                          : std::nullopt;
    if (!drawn) {
        return 0;
    }
    // What the pipeline delivers for each format; no row of another depth is laid down.
    std::uint16_t readKind = 0;
    std::uint8_t rowDepth = 0;
    // Three 8-bit planes and packed 24-bit pixels share one pipeline output, blue first; the split
    // into planes happens later, row by row.
    switch (drawn->format()) {
    case rasterengine::kFormat1Bit:
        rowDepth = 1;
        break;
    case rasterengine::kFormat8Bit:
        rowDepth = 8;
        break;
    case rasterengine::kFormat3Plane8Bit:
    case rasterengine::kFormat24Bit:
        readKind = GBitmap::kReadBlueFirst;
        rowDepth = 24;
        break;
    default:
        return 0;
    }
    // May stay null. The bitmap then gets no gray routine, while the conversion stages below fall
    // back to defaultGray.
    const GGrayConverter gray = driver != nullptr ? driver->grayConverter() : nullptr;
    const DibPlacement placed = dib.place(bits, bitsSize, rows, destinationBox, sourceBox, gray);
    if (placed.bitmap.isNull()) {
        return -1;
    }
    const GBox& source = placed.source;
    const GBox& destination = placed.destination;
    // place has cut the source to the bitmap, so a source box wholly outside it ends here.
    if (isEmptyBox(source) || isEmptyBox(destination)) {
        return 0;
    }
    // Declared before the pipeline so that it is destroyed after it: the clip stage holds a
    // pointer into this optional.
    std::optional<GClipToSingleRectangle> region;
    GBox clip{};
    // A rectangle of four zeros means no clipping, the same as a null pointer.
    const bool clipped = clipRectangle != nullptr && !(*clipRectangle == GBox{0, 0, 0, 0});
    if (clipped) {
        clip = normalisedBox(clipRectangle->left, clipRectangle->top, clipRectangle->right,
                             clipRectangle->bottom);
        region.emplace(clip, 0, 0, kClipId);
    }
    const GGrayConverter conversionGray = gray != nullptr ? gray : &defaultGray;
    // Stays null for a 24-bit bitmap on a 24-bit or three-plane target, where the pixels already
    // have the wanted depth.
    GBitmapStrategy* conversion = nullptr;
    if (rowDepth == 1) {
        conversion = new GMonoOrderedDither(destination, ditherMatrixFor(driver), conversionGray);
    } else if (rowDepth == 8) {
        conversion = new GMono8Conv(destination, conversionGray);
    } else if (dib.bitCount() != 24) {
        conversion = new GConvertTo24BPP(destination);
    }
    // The read stage gets the source box and the scale stage the destination corners, both
    // normalised. Turning over and mirroring therefore rest on the flags that place put into
    // placed.bitmap.
    GBitmapProcessor pipeline(new GBitmapRead(readKind, source.left, source.top, source.right,
                                              source.bottom, placed.bitmap),
                              new GReplicationScale(GPoint{destination.left, destination.top},
                                                    GPoint{destination.right, destination.bottom}),
                              region ? new GBitmapClip(&*region) : nullptr, conversion, nullptr,
                              new GNoCompress(kRowPad, 0));
    // The row's header claims the target's format, so the blit would misread rows of another
    // depth.
    if (pipeline.bitsPerPixel() != rowDepth) {
        return 0;
    }

    // The destination is normalised and not empty, so the difference lies between 1 and 65535 and
    // fits the unsigned type even for a box from -32768 to 32767.
    const auto width = static_cast<std::uint16_t>(destination.right - destination.left);
    const bool threePlanes = drawn->planes == 3;
    // The pipeline's rows, and for three planes the plane rows the engine reads.
    RowBitmap row(width, drawn->bitsPixel, drawn->planes);
    std::vector<std::uint8_t> pipelineRow;
    // With one plane the pipeline writes straight into the bitmap's row, which must hold the
    // larger of the two sizes. With three it writes into pipelineRow, and the bitmap's row needs
    // room just for its planes.
    const auto reserveRows = [&] {
        const std::size_t bytes = std::max<std::size_t>(pipeline.maxRowBytes(), row.rowBytes());
        if (threePlanes) {
            pipelineRow.resize(std::max(bytes, pipelineRow.size()));
            row.reserve(row.rowBytes());
        } else {
            row.reserve(bytes);
        }
    };
    reserveRows();

    std::int32_t rowsToProduce = destination.bottom - destination.top;
    std::int32_t y = destination.top;
    // The row count is an upper bound. A destination of 10 to 110 with a clip of 40 to 60 gives 20
    // rows from y 40; a clip of 0 to 60 gives 60 rows from y 10, though 50 of them lie inside it.
    if (clipped) {
        rowsToProduce = std::min(rowsToProduce, clip.bottom - clip.top);
        y = std::max<std::int32_t>(clip.top, destination.top);
    }
    GWin16BandHandler* band = bandFlag != 0 && driver != nullptr ? &driver->bandHandler() : nullptr;
    std::int32_t produced = 0;
    std::int32_t laid = 0;
    while (produced < rowsToProduce) {
        std::uint16_t index = 0;
        std::uint16_t count = 0;
        std::uint8_t repeat = 0;
        std::uint8_t perUse = 0;
        // Taken anew on each pass, because reserveRows may have moved the storage.
        const std::span<std::uint8_t> buffer = threePlanes ? pipelineRow : row.bits();
        const std::uint16_t status = pipeline.nextRow(buffer, index, count, repeat, perUse);
        // The answer to a repeated call is a buffer grown to the pipeline's new maximum. If the
        // buffer already holds that much, growing would change nothing and the loop would spin, so
        // it stops.
        if (status == GBitmapStrategy::kCallAgain) {
            if (pipeline.maxRowBytes() <= buffer.size()) {
                break;
            }
            reserveRows();
            continue;
        }
        if (count == 0 || repeat == 0) {
            break; // the pipeline has no more rows
        }
        // One delivered row can fill several: repeat 3 with perUse 1 adds 3 here, and the loop
        // below blits the same bits at three successive y.
        produced += std::int32_t{repeat} * perUse;
        std::int32_t x = destination.left;
        std::int32_t rowWidth = width;
        // With a destination of 100 to 300 and a clip of 150 to 250, x becomes 150 and rowWidth
        // goes from 200 to 150, then to min(150, 250 - 150) = 100.
        if (clipped) {
            // The clip stage has already cut the row's left part.
            if (clip.left > x) {
                rowWidth -= clip.left - x;
                x = clip.left;
            }
            rowWidth = std::min(rowWidth, clip.right - x);
        }
        if (threePlanes) {
            // count is in bytes, three to a pixel. rowWidth can be negative when the clip lies
            // beside the destination, hence the floor of 0; it cannot exceed the width the planes
            // were sized for.
            const std::size_t pixels =
                std::min<std::size_t>(std::max(rowWidth, 0), count / std::size_t{3});
            splitPlanes(pipelineRow.data(), pixels, row.bits().data(), row.planeBytes());
        }
        // y and laid advance in the loop header, so a row that the band rejects still moves the
        // position on and still counts in the result.
        for (std::uint8_t use = 0; use < repeat; ++use, ++y, ++laid) {
            std::int32_t height = 1;
            if (clipped) {
                // With a clip bottom of 60, y 59 gives a height of 1 and y 60 gives 0. This is
                // needed because the row limit above can exceed the rows inside the clip.
                height = std::min(height, clip.bottom - y);
            }
            auto rowY = static_cast<std::int16_t>(y);
            std::int16_t sourceY = 0;
            auto rowHeight = static_cast<std::int16_t>(height);
            // The band works on copies of the position and height, so its adjustments apply to
            // this blit and leave the loop's own y alone.
            if (band != nullptr && !band->clipSpan(rowY, sourceY, rowHeight)) {
                continue;
            }
            // The source x is 0 because the bits already begin at the first visible pixel; x has
            // been moved to match.
            bitBltOnBitmap(target, static_cast<std::int16_t>(x), rowY, row.header(), 0, sourceY,
                           static_cast<std::int16_t>(rowWidth), rowHeight, rasterOperation, brush,
                           drawMode, 0);
        }
    }
    return static_cast<INT16>(laid);
}

} // namespace

// Draws from the bitmap's full set of rows, with both boxes given as an origin and a signed size.
// A request to read (getFlag not 0) is refused with -1.
INT16 stretchDIBits(GWin16PrintDriver* driver, BYTE* target, INT16 getFlag, INT16 destinationX,
                    INT16 destinationY, INT16 destinationWidth, INT16 destinationHeight,
                    INT16 sourceX, INT16 sourceY, INT16 sourceWidth, INT16 sourceHeight,
                    const BYTE* bits, DWORD bitsSize, const BYTE* bitmapInfo, DWORD bitmapInfoSize,
                    const BYTE* /*conversionInfo*/, DWORD rasterOperation, const BYTE* brush,
                    const BYTE* drawMode, const GBox* clip, INT16 bandFlag) {
    const DeviceIndependentBitmap dib(bitmapInfo, bitmapInfoSize);
    if (getFlag != 0 || !dib.isSupported()) {
        return -1;
    }
    // A negative size stays as a reversed box: x 100 with width -50 gives left 100 and right 50,
    // which place reads as mirrored and normalises to 50 to 100.
    const GBox destination{destinationX, destinationY,
                           static_cast<INT16>(destinationX + destinationWidth),
                           static_cast<INT16>(destinationY + destinationHeight)};
    const GBox source{sourceX, sourceY, static_cast<INT16>(sourceX + sourceWidth),
                      static_cast<INT16>(sourceY + sourceHeight)};
    return layDib(driver, target, dib, bits, bitsSize, dib.rows(), destination, source,
                  rasterOperation, brush, drawMode, clip, bandFlag);
}

// Draws the supplied scans into a box, scaling where the sizes differ. bits begins with the row of
// firstScan, so the bitmap is built over the supplied scans alone, and firstScan serves to limit
// their number: 90 with a scanCount of 20 on 100 rows leaves 10.
INT16 setDIBitsOntoBox(GWin16PrintDriver* driver, BYTE* target, const GBox& box, UINT16 firstScan,
                       UINT16 scanCount, const GBox* clip, const BYTE* drawMode, const BYTE* bits,
                       DWORD bitsSize, const BYTE* bitmapInfo, DWORD bitmapInfoSize,
                       INT16 bandFlag) {
    const DeviceIndependentBitmap dib(bitmapInfo, bitmapInfoSize);
    if (!dib.isSupported()) {
        return -1;
    }
    // Only the scans supplied are read; fewer than the count take their share of the box.
    const std::int32_t scans = std::min<std::int32_t>(scanCount, dib.rows() - firstScan);
    // A scanCount of 0 leaves here, so the division below has a divisor of at least 1.
    if (scans <= 0) {
        return 0;
    }
    GBox destination = box;
    // Multiplies before dividing: 10 scans of 20 in a box 41 high give 41 * 10 / 20 = 20 rows. The
    // height is signed, so a reversed box shrinks toward its top as well.
    if (scans < scanCount) {
        destination.bottom = static_cast<INT16>(
            box.top + std::int32_t{static_cast<INT16>(box.bottom - box.top)} * scans / scanCount);
    }
    // Without a clip rectangle the destination serves as its own clip.
    GBox visible = destination;
    if (clip != nullptr) {
        visible = GBox::intersection(
            normalisedBox(destination.left, destination.top, destination.right, destination.bottom),
            normalisedBox(clip->left, clip->top, clip->right, clip->bottom));
        // An empty overlap has to stop here, because layDib takes a box of four zeros as no
        // clipping.
        if (isEmptyBox(visible)) {
            return 0;
        }
    }
    const GBox whole{0, 0, static_cast<INT16>(dib.width()), static_cast<INT16>(scans)};
    return layDib(driver, target, dib, bits, bitsSize, scans, destination, whole,
                  gdi::rop::kSourceCopy, nullptr, drawMode, &visible, bandFlag);
}

// Places scans unscaled, in a box as wide as the bitmap with one row per scan. With y 50,
// firstScan 20 and scanCount 10 it spans 70 to 80; setDIBitsOntoBox shortens it when the bitmap
// has fewer scans.
INT16 setDIBitsToTarget(GWin16PrintDriver* driver, BYTE* target, INT16 x, INT16 y, UINT16 firstScan,
                        UINT16 scanCount, const GBox* clip, const BYTE* drawMode, const BYTE* bits,
                        DWORD bitsSize, const BYTE* bitmapInfo, DWORD bitmapInfoSize,
                        const BYTE* /*conversionInfo*/, INT16 bandFlag) {
    const DeviceIndependentBitmap dib(bitmapInfo, bitmapInfoSize);
    if (!dib.isSupported()) {
        return -1;
    }
    const auto top = static_cast<INT16>(y + firstScan);
    const GBox box{x, top, static_cast<INT16>(x + dib.width()),
                   static_cast<INT16>(top + scanCount)};
    return setDIBitsOntoBox(driver, target, box, firstScan, scanCount, clip, drawMode, bits,
                            bitsSize, bitmapInfo, bitmapInfoSize, bandFlag);
}

namespace {

// Bytes of one row of a device-independent bitmap: 32-bit aligned.
std::uint32_t dibRowBytes(std::uint32_t bitCount, std::uint32_t width) {
    // 10 pixels of 24 bits are 240 bits; (240 + 31) / 32 = 8 words, or 32 bytes.
    return (bitCount * width + 31) / 32 * 4;
}

// The colour table of a bitmap read back: the draw mode's text and background colours for one
// bit per pixel, a gray ramp for 4 and 8; none for 24. FALSE when the info block cannot hold it.
bool writeColourTable(BYTE* info, DWORD infoSize, std::uint32_t headerSize, std::uint16_t bitCount,
                      const BYTE* drawMode) {
    // 24 bits give no entries, and the check then asks just that the header fit the block. It adds
    // in 64 bits because headerSize comes from the caller's data and could wrap.
    const std::uint32_t entries = bitCount <= 8 ? 1u << bitCount : 0;
    if (std::uint64_t{headerSize} + std::uint64_t{entries} * Dib::kQuadSize > infoSize) {
        return false;
    }
    BYTE* quad = info + headerSize;
    const auto put = [&quad](std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        quad[0] = blue;
        quad[1] = green;
        quad[2] = red;
        quad[3] = 0;
        quad += Dib::kQuadSize;
    };
    // Entry 0 gets the text colour and entry 1 the background, or black and white without a draw
    // mode. The colours carry red in the low byte, while put stores blue first.
    if (bitCount == 1) {
        for (const std::size_t field :
             {platform::kDrawModeLTextColor, platform::kDrawModeLbkColor}) {
            const std::uint32_t colour =
                drawMode != nullptr ? kitDecodeU32(drawMode + field)
                                    : (field == platform::kDrawModeLTextColor ? 0 : 0xFFFFFF);
            put(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        }
    } else if (entries != 0) {
        // 4 bits give 255 / 15 = 17, a ramp of 0, 17, 34 and so on up to 255; 8 bits give a step
        // of 1.
        const std::uint32_t step = 255 / (entries - 1);
        for (std::uint32_t i = 0; i < entries; ++i) {
            const auto level = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, step * i));
            put(level, level, level);
        }
    }
    return true;
}

// The bitmap's scans from the first scan on (counted from its bottom row) into the bits,
// 24-bit pixels from three planes interleaved plane 0, 1, 2.
INT16 getBits(const EngineBitmap& bitmap, UINT16 firstScan, UINT16 scanCount, BYTE* bits,
              DWORD bitsSize, BYTE* info, DWORD infoSize, const BYTE* drawMode) {
    // The fields read here need the 40 header bytes, which deviceBitmapBits has checked before
    // calling.
    const std::uint32_t headerSize = kitDecodeU32(info);
    const std::uint16_t bitCount = kitDecodeU16(info + Dib::kBitCountField);
    const auto dibWidth = static_cast<std::int32_t>(kitDecodeU32(info + Dib::kWidthField));
    const auto dibHeight = static_cast<std::int32_t>(kitDecodeU32(info + Dib::kHeightField));
    // Nothing is converted, so the depths must match; three planes of 8 bits count as 24.
    if (bitmap.planes * bitmap.bitsPixel != bitCount || dibWidth <= 0) {
        return -1;
    }
    const std::int32_t width = std::min<std::int32_t>(bitmap.width, dibWidth);
    const std::int32_t height = std::min<std::int32_t>(bitmap.height, dibHeight);
    const std::uint64_t rowBytes = dibRowBytes(bitCount, static_cast<std::uint32_t>(dibWidth));
    // 50 scans asked for from 80 on in 100 rows leave 20, and a 500-byte buffer at 32 bytes a row
    // then leaves 15. A firstScan past the height gives a negative count, raised to 0 before the
    // unsigned comparison.
    std::int32_t count = std::min<std::int32_t>(scanCount, height - firstScan);
    count = static_cast<std::int32_t>(std::min<std::uint64_t>(
        static_cast<std::uint64_t>(std::max(count, 0)), rowBytes > 0 ? bitsSize / rowBytes : 0));
    // Runs even when count is 0, so the caller still gets the colour table.
    if (!writeColourTable(info, infoSize, headerSize, bitCount, drawMode)) {
        return -1;
    }
    // 0 declares a table of full length, which is what was just written.
    kitEncodeU32(info + Dib::kClrUsedField, 0);
    // Covers the narrower of the two widths; bytes beyond it in the output row, padding included,
    // keep what the caller had there.
    const std::size_t pixelBytes = (std::size_t(width) * bitmap.bitsPixel + 7) / 8;
    for (std::int32_t i = 0; i < count; ++i) {
        // firstScan 0 in 100 rows starts at row 99 and moves up, so the bottom row comes first in
        // bits.
        const std::uint8_t* scan = rasterengine::scanlineAddress(
            bitmap, static_cast<std::int16_t>(bitmap.height - firstScan - i - 1));
        BYTE* out = bits + i * rowBytes;
        // The skipped row keeps its old content in bits but still counts in the result.
        if (scan == nullptr) {
            continue;
        }
        // Within a scan the plane rows lie widthBytes apart, the reverse of what splitPlanes does.
        if (bitmap.planes == 3) {
            for (std::int32_t p = 0; p < width; ++p) {
                out[3 * p] = scan[p];
                out[3 * p + 1] = scan[bitmap.widthBytes + p];
                out[3 * p + 2] = scan[2 * bitmap.widthBytes + p];
            }
        } else {
            std::memcpy(out, scan, pixelBytes);
        }
    }
    return static_cast<INT16>(count);
}

} // namespace

// Three requests in one: a size query when bits is null, a read when getFlag is not 0, and
// otherwise a write into the bitmap. The header checks come first because all three use its
// fields.
INT16 deviceBitmapBits(GWin16PrintDriver* driver, BYTE* bitmap, INT16 getFlag, UINT16 firstScan,
                       UINT16 scanCount, BYTE* bits, DWORD bitsSize, BYTE* bitmapInfo,
                       DWORD bitmapInfoSize, const BYTE* drawMode, const BYTE* /*conversionInfo*/) {
    if (bitmapInfo == nullptr || bitmapInfoSize < DeviceIndependentBitmap::kHeaderSize) {
        return -1;
    }
    const std::uint16_t bitCount = kitDecodeU16(bitmapInfo + Dib::kBitCountField);
    if (kitDecodeU16(bitmapInfo + Dib::kPlanesField) != 1 ||
        (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24)) {
        return -1;
    }
    // Fills in biSizeImage and returns before the bitmap is looked at, so bitmap may be null here.
    // 10 by 5 pixels of 24 bits give 32 * 5 = 160.
    if (bits == nullptr) {
        const std::uint32_t height = kitDecodeU32(bitmapInfo + Dib::kHeightField);
        kitEncodeU32(bitmapInfo + Dib::kSizeImageField,
                     dibRowBytes(bitCount, kitDecodeU32(bitmapInfo + Dib::kWidthField)) * height);
        return static_cast<INT16>(scanCount);
    }
    const std::optional<EngineBitmap> header =
        bitmap != nullptr ? rasterengine::readBitmapHeader(bitmap, HeaderUse::PhysicalObject)
                          : std::nullopt;
    if (!header) {
        return -1;
    }
    if (getFlag != 0) {
        return getBits(*header, firstScan, scanCount, bits, bitsSize, bitmapInfo, bitmapInfoSize,
                       drawMode);
    }
    const DeviceIndependentBitmap dib(bitmapInfo, bitmapInfoSize);
    if (!dib.isSupported()) {
        return -1;
    }
    // The supplied scans go to the rows a get reads them from.
    const std::int32_t height = std::min<std::int32_t>(dib.rows(), header->height);
    const std::int32_t scans = std::min<std::int32_t>(scanCount, height - firstScan);
    if (scans <= 0) {
        return 0;
    }
    const auto width = static_cast<INT16>(std::min<std::int32_t>(dib.width(), header->width));
    // firstScan 10 with 20 scans in 100 rows gives 70 to 90, the rows getBits walks from 89 up to
    // 70 for the same numbers.
    const auto top = static_cast<INT16>(header->height - firstScan - scans);
    const GBox destination{0, top, width, static_cast<INT16>(top + scans)};
    // As large as the destination, so nothing is scaled; a bitmap wider than the target is cut at
    // the right.
    const GBox whole{0, 0, width, static_cast<INT16>(scans)};
    return layDib(driver, bitmap, dib, bits, bitsSize, scans, destination, whole,
                  gdi::rop::kSourceCopy, nullptr, drawMode, &destination, 0);
}
