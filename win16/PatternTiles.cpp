/*
 * Cuts the tile of a pattern brush out of a larger bitmap. Both tile functions check their input,
 * set up a source bitmap over the given bits and choose a palette; readTile then pulls the rows
 * through the pipeline into newly allocated memory. The palette belongs to readTile from the call
 * on, whether or not a tile results.
 */
#include "win16/PatternTiles.h"

#include "image/HugeMemory.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "raster/compress/GNoCompress.h"
#include "raster/pipeline/GBitmapProcessor.h"
#include "raster/pipeline/GBitmapRead.h"
#include "win16/DeviceIndependentBitmap.h"
#include "win16/GWin16BandHandler.h"
#include "win16/PhysicalObjectBlock.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::int16_t kTileSide = 8;

// The tile's 8 rows of the source, each padded to `padMultiple` bytes, in a bitmap that owns
// them, with the palette (adopted) in place of the source's.
GBitmap readTile(const GBitmap& source, std::uint16_t padMultiple, GPaletteTable* palette) {
    // Each early return has to delete the adopted palette, or it would leak. It may be null here,
    // which delete accepts.
    if (source.isNull()) {
        delete palette;
        return GBitmap();
    }
    auto* read = new GBitmapRead(GBitmap::kReadBlueFirst, 0, 0, kTileSide, kTileSide, source);
    const std::uint8_t depth = read->bitsPerPixel();
    GBitmapProcessor pipeline(read, nullptr, nullptr, nullptr, nullptr,
                              new GNoCompress(padMultiple, 0));
    // Both divisions round up. One bit per pixel padded to 4 bytes gives (8 + 7) / 8 = 1 byte, a
    // row of 4 and a tile of 32; 24 bits give 24 bytes, already a multiple of 4, and a tile of
    // 192.
    const std::uint32_t bytes = (std::uint32_t{kTileSide} * depth + 7) / 8;
    const std::uint32_t rowBytes = (bytes + padMultiple - 1) / padMultiple * padMultiple;
    const std::uint32_t size = rowBytes * kTileSide;
    std::uint8_t* tile = allocateBitmapMemory(size);
    if (tile == nullptr) {
        delete palette;
        return GBitmap();
    }
    // Sized for the larger of the pipeline's longest row and the tile's row, so the copy below
    // stays inside the buffer.
    std::vector<std::uint8_t> row(std::max<std::uint32_t>(pipeline.maxRowBytes(), rowBytes));
    for (std::int16_t y = 0; y < kTileSide; ++y) {
        std::uint16_t index = 0;
        std::uint16_t count = 0;
        std::uint8_t repeat = 0;
        std::uint8_t perUse = 0;
        pipeline.nextRow(row, index, count, repeat, perUse);
        if (count == 0) {
            break;
        }
        // Row y starts at y * rowBytes, so row 3 of a tile with 4-byte rows starts at byte 12. A
        // longer row is cut at rowBytes to keep it out of the next one.
        std::memcpy(tile + y * rowBytes, row.data(), std::min<std::uint32_t>(count, rowBytes));
    }
    return GBitmap(1, tile, size, static_cast<std::uint8_t>(padMultiple),
                   GBox{0, 0, kTileSide, kTileSide}, depth, 1, 0, 0, palette, 0, 0, 0, 0, 0, 0, 0,
                   0, 0);
}

} // namespace

// The caller owns the new palette. Each colour is appended as a copy, because the colour made from
// the reference is a temporary that ends with the statement. A count of 0 gives an empty palette.
GPaletteTable* colourReferencePalette(const std::uint32_t* colours, std::uint32_t count) {
    auto* palette = new GPaletteTable(KitPtrOrderedVector<GColor>());
    for (std::uint32_t i = 0; i < count; ++i) {
        palette->append(physical::colour(colours[i]).copy());
    }
    return palette;
}

GBitmap devicePatternTile(const std::uint8_t* header, std::uint32_t size,
                          GGrayConverter grayConverter) {
    if (header == nullptr || size < pdevice::kBitmapHeaderSize) {
        return GBitmap();
    }
    // Taken as signed 16-bit numbers, so a stored 0x8000 or more turns negative and is refused by
    // the comparison with the tile's side.
    const auto width = static_cast<std::int16_t>(kitDecodeU16(header + pdevice::kWidthOffset));
    const auto height = static_cast<std::int16_t>(kitDecodeU16(header + pdevice::kHeightOffset));
    const std::uint8_t planes = header[pdevice::kPlanesOffset];
    const std::uint8_t bitsPixel = header[pdevice::kBitsPixelOffset];
    // Multiplied in 64 bits, since several planes of a large plane size could overflow 32 bits and
    // pass for a small bitmap.
    const std::uint64_t bytes =
        std::uint64_t{planes} * kitDecodeU32(header + pdevice::kPlaneBytesOffset);
    if (bytes == 0 || width < kTileSide || height < kTileSide) {
        return GBitmap();
    }
    // The bits are read only inside their block.
    std::size_t blockSize = 0;
    std::uint8_t* bits = platform::FarReferenceTable::global().resolveBlock(
        kitDecodeU32(header + pdevice::kBitsOffset), pdevice::kBitmapBitsReferenceKind, blockSize);
    if (bits == nullptr) {
        return GBitmap();
    }
    // The header's byte count is capped by the real size of the block: 3 planes of 8000 bytes
    // claim 24000, but over a block of 10000 only 10000 are used.
    GBitmap source(0, bits, static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, blockSize)),
                   2, GBox{0, 0, width, height}, bitsPixel, planes, 0, 0, new GPaletteTable(), 0, 0,
                   0, 0, 0, 0, kitDecodeU16(header + pdevice::kSegmentIndexOffset),
                   kitDecodeU16(header + pdevice::kScanSegmentOffset),
                   kitDecodeU16(header + pdevice::kFillBytesOffset));
    if (source.isNull()) {
        return GBitmap();
    }
    source.setGrayConverter(grayConverter);
    GPaletteTable* palette = nullptr;
    // Three planes of one bit give 2 * 2 * 2 = 8 possible values, one for each of the band's
    // colours.
    if (planes == 3 && bitsPixel == 1) {
        palette = colourReferencePalette(GWin16BandHandler::kEightColours.data(),
                                         GWin16BandHandler::kEightColours.size());
    } else {
        // The source keeps its own palette, so readTile is given a copy to adopt.
        palette = source.palette()->copy();
    }
    return readTile(source, 1, palette);
}

GBitmap dibPatternTile(const std::uint8_t* packed, std::uint32_t size,
                       GGrayConverter grayConverter) {
    const DeviceIndependentBitmap dib(packed, size);
    // Checked before the table's end is used to find the rows and to work out how many bytes are
    // left for them.
    if (!dib.isSupported() || dib.width() < kTileSide || dib.height() < kTileSide) {
        return GBitmap();
    }
    // Rows in their stored order, left to right as stored.
    const GBitmap source = dib.bitmapOver(packed + dib.tableEnd(), size - dib.tableEnd(),
                                          dib.rows(), 1, 0, grayConverter);
    GPaletteTable* palette = source.palette() != nullptr ? source.palette()->copy() : nullptr;
    return readTile(source, 4, palette);
}
