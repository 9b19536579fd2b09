/*
 * Forwards the driver's raster operations to the functions in rasterengine, so that callers need
 * only the plain declarations of the seam. No state is kept here: bitmaps, blocks and brush
 * records belong to the caller or come from the engine, and results pass back as they are or as a
 * bool. Blits and scan-line output also need the byte size of each physical pen or brush, which is
 * read from the block itself before the call. What the engine creates goes back through the
 * matching free or delete function.
 */
#include "win16/RasterEngineSeam.h"

#include "platform/kit/KitLittleEndian.h"
#include "raster/engine/BitBlt.h"
#include "raster/engine/ColorModel.h"
#include "raster/engine/PhysicalBrush.h"
#include "raster/engine/PixelOnBitmap.h"
#include "raster/engine/ScanlineOutput.h"
#include "raster/engine/TextOnBitmap.h"
#include "raster/engine/WorkBitmap.h"

namespace {

// The graphics interface keeps a physical brush or pen in a block of the size its realisation
// answered, which the object's size field holds.
std::size_t physicalBlockSize(const std::uint8_t* object) {
    // The size is a 16-bit little-endian field, so bytes 20 00 (hex) give 32. It is read without a
    // check, so a non-null pointer must already point to a realised block. Null gives 0, which
    // lets a call without a pen or brush go through.
    return object != nullptr ? kitDecodeU16(object + rasterengine::physbrush::kSize) : 0;
}

} // namespace

std::int16_t bitBltOnBitmap(std::uint8_t* destination, std::int16_t destX, std::int16_t destY,
                            const std::uint8_t* source, std::int16_t sourceX, std::int16_t sourceY,
                            std::int16_t width, std::int16_t height, std::uint32_t rop,
                            const std::uint8_t* brush, const std::uint8_t* drawMode,
                            std::int16_t flag) {
    return rasterengine::bitBltOnBitmap(destination, destX, destY, source, sourceX, sourceY, width,
                                        height, rop, brush, physicalBlockSize(brush), drawMode,
                                        flag);
}

std::uint32_t colorInfoOnBitmap(const std::uint8_t* bitmap, std::uint32_t colour,
                                std::uint32_t* physical) {
    return rasterengine::colorInfoOnBitmap(bitmap, colour, physical);
}

std::int16_t outputOnBitmap(std::uint8_t* bitmap, std::int16_t style, std::int16_t count,
                            const GPoint* points, const std::uint8_t* pen,
                            const std::uint8_t* brush, const std::uint8_t* drawMode,
                            const GBox* clip) {
    // Pen and brush are measured separately, since either may be null and their blocks may differ
    // in size.
    return rasterengine::outputOnBitmap(bitmap, style, count, points, pen, physicalBlockSize(pen),
                                        brush, physicalBlockSize(brush), drawMode, clip);
}

std::uint32_t pixelOnBitmap(std::uint8_t* bitmap, std::int16_t x, std::int16_t y,
                            std::uint32_t colour, const std::uint8_t* drawMode) {
    // The qualifier is essential: this function has the same name and parameters, so an
    // unqualified call would recurse without end.
    return rasterengine::pixelOnBitmap(bitmap, x, y, colour, drawMode);
}

std::uint32_t extTextOutOnBitmap(std::uint8_t* bitmap, std::int16_t x, std::int16_t y,
                                 const GBox* clip, const char* text, std::int16_t count,
                                 const std::uint8_t* font, const std::uint8_t* drawMode,
                                 const std::uint8_t* textTransform, const std::int16_t* widths,
                                 const GBox* opaque, std::uint16_t options, float xScale,
                                 float yScale) {
    return rasterengine::extTextOutOnBitmap(bitmap, x, y, clip, text, count, font, drawMode,
                                            textTransform, widths, opaque, options, xScale, yScale);
}

std::uint32_t realizeObjectOnBitmap(std::uint8_t* bitmap, std::int16_t patternWidth,
                                    std::int16_t patternHeight, std::int16_t scale,
                                    std::int16_t kind, const std::uint8_t* object,
                                    std::uint8_t* physical, const std::uint8_t* /*textTransform*/) {
    // The text transform is accepted only to fit the declared signature and is dropped here. No
    // block size is passed, because the size field is filled in by the realisation itself.
    return rasterengine::realizeObjectOnBitmap(bitmap, patternWidth, patternHeight, scale, kind,
                                               object, physical);
}

void buildBitmapBrush(BitmapBrush& brush, const std::uint8_t* bitmap,
                      const std::uint8_t* logicalObject, bool physicalWanted) {
    // Must come before bitmapBrushDescriptor on the same brush; freeBitmapBrush comes last, once
    // the descriptor is no longer in use.
    rasterengine::buildBitmapBrush(brush.record, bitmap, logicalObject, physicalWanted);
}

const std::uint8_t* bitmapBrushDescriptor(const BitmapBrush& brush) {
    return rasterengine::bitmapBrushDescriptor(brush.record);
}

void freeBitmapBrush(BitmapBrush& brush) {
    rasterengine::freeBitmapBrush(brush.record);
}

bool ropUsesSource(std::uint8_t index) {
    // For example, SRCCOPY (0x00CC0020) has index 0xCC and reads the source, while PATCOPY
    // (0x00F00021) has index 0xF0 and does not.
    return rasterengine::ropUsesSource(index) != 0;
}

std::uint8_t* copyBitmapToDib(const std::uint8_t* bitmap, std::uint8_t*& bits) {
    // A row of 33 pixels takes (33 + 31) / 32 * 4 = 8 bytes. The block must be released with
    // freeDibCopy; bits points into it and ends with it.
    return rasterengine::makeMonoDib(bitmap, bits);
}

void freeDibCopy(std::uint8_t* block) {
    rasterengine::freeMonoDib(block);
}

std::uint8_t* createWorkBitmap(std::int16_t width, std::int16_t height, std::uint8_t bitsPixel,
                               std::uint8_t planes) {
    // The engine's last argument is fixed at 0, so callers choose only size and format.
    return rasterengine::createWorkBitmap(width, height, bitsPixel, planes, 0);
}

void deleteWorkBitmap(std::uint8_t* header) {
    rasterengine::deleteWorkBitmap(header);
}
