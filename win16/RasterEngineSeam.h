// The driver's own raster engine as the entry points and the band handler reach it: drawing on
// memory bitmaps and on the band bitmap, both given as the graphics interface's memory-bitmap
// header (32 bytes; bits reference at offset 10, PDEVICE reference at offset 18).
//
// Every operation is the raster engine's; physical brushes and pens come in blocks of the size
// that their realisation recorded in them.
#pragma once

#include "foundation/GBox.h"
#include "foundation/GPoint.h"
#include "raster/engine/BitmapBrush.h"

#include <cstdint>

// BITBLT onto a memory or band bitmap; the entry points pass flag 1, the stretch code 0. The
// brush is a physical brush realised for the bitmap, in a block of the size it records.
std::int16_t bitBltOnBitmap(std::uint8_t* destination, std::int16_t destX, std::int16_t destY,
                            const std::uint8_t* source, std::int16_t sourceX, std::int16_t sourceY,
                            std::int16_t width, std::int16_t height, std::uint32_t rop,
                            const std::uint8_t* brush, const std::uint8_t* drawMode,
                            std::int16_t flag);

// COLORINFO: the colour with its top byte cleared; with a place, the physical colour is stored
// there and answered: that same value for one plane of at most 8 bits per pixel, else the
// colour unchanged.
std::uint32_t colorInfoOnBitmap(const std::uint8_t* bitmap, std::uint32_t colour,
                                std::uint32_t* physical);

// OUTPUT: scan lines (style 4) only, -1 for the other styles; the point array is not kept.
std::int16_t outputOnBitmap(std::uint8_t* bitmap, std::int16_t style, std::int16_t count,
                            const GPoint* points, const std::uint8_t* pen,
                            const std::uint8_t* brush, const std::uint8_t* drawMode,
                            const GBox* clip);

// PIXEL: the colour read with a null drawing mode, else 1 once written.
std::uint32_t pixelOnBitmap(std::uint8_t* bitmap, std::int16_t x, std::int16_t y,
                            std::uint32_t colour, const std::uint8_t* drawMode);

// EXTTEXTOUT and STRBLT, drawn with the scales from page coordinates to bitmap pixels: the
// extent for a negative count, else 0.
std::uint32_t extTextOutOnBitmap(std::uint8_t* bitmap, std::int16_t x, std::int16_t y,
                                 const GBox* clip, const char* text, std::int16_t count,
                                 const std::uint8_t* font, const std::uint8_t* drawMode,
                                 const std::uint8_t* textTransform, const std::int16_t* widths,
                                 const GBox* opaque, std::uint16_t options, float xScale,
                                 float yScale);

// REALIZEOBJECT for memory bitmaps and bands: kind 1 a pen, 2 a brush, -1 and -2 release the
// physical object given as the object; 0 when the bitmap is not valid.
std::uint32_t realizeObjectOnBitmap(std::uint8_t* bitmap, std::int16_t patternWidth,
                                    std::int16_t patternHeight, std::int16_t scale,
                                    std::int16_t kind, const std::uint8_t* object,
                                    std::uint8_t* physical, const std::uint8_t* textTransform);

// The raster engine's description of a logical brush for a memory bitmap: the brush itself, or
// a dithered pattern of a solid colour the bitmap cannot show; freed when it goes.
struct BitmapBrush {
    rasterengine::BitmapBrush record;
};
void buildBitmapBrush(BitmapBrush& brush, const std::uint8_t* bitmap,
                      const std::uint8_t* logicalObject, bool physicalWanted);
const std::uint8_t* bitmapBrushDescriptor(const BitmapBrush& brush);
void freeBitmapBrush(BitmapBrush& brush);

// FALSE for the ternary raster operations (index 0-255, the high word of the 32-bit code)
// that do not read the source: 0, 255 and the fourteen of pattern and destination alone.
bool ropUsesSource(std::uint8_t index);

// A zero-filled device-independent copy of a bitmap's size: 40-byte header (1 plane, 1 bit
// per pixel, 2 colours), palette black then white, rows of (width + 31) / 32 * 4 bytes from
// 52 bytes in, where bits points. Answers the block (its header is the bitmap info), or null.
std::uint8_t* copyBitmapToDib(const std::uint8_t* bitmap, std::uint8_t*& bits);
void freeDibCopy(std::uint8_t* block);
// A white bitmap of the engine's of that size and format (its 32-byte header), or null; and its
// deletion (null is ignored).
std::uint8_t* createWorkBitmap(std::int16_t width, std::int16_t height, std::uint8_t bitsPixel,
                               std::uint8_t planes);
void deleteWorkBitmap(std::uint8_t* header);
