// Work storage of the raster engine: bitmaps it makes for itself, the 1-bit device-independent
// copy of a bitmap's size, and the row work buffer shared by every device context.
#pragma once

#include <cstdint>

namespace rasterengine {

// A locked global block of the engine's (zeroed), or null; and its release (null is ignored).
std::uint8_t* allocateEngineBlock(std::uint32_t bytes, bool shareable = false);
void freeEngineBlock(std::uint8_t* block);

// The 64 KB segment layout of a bitmap of that size and format: rows of whole 16-bit words,
// all in one segment while they take less than 65536 bytes, else as many rows per segment as
// fit, the rest of each segment fill. The storage is the rows' bytes, or whole segments.
struct BitmapLayout {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t widthBytes = 0;
    std::uint8_t planes = 1;
    std::uint8_t bitsPixel = 1;
    std::uint32_t increment = 0;
    std::uint32_t rowsPerSegment = 0;
    std::uint32_t fill = 0;
    std::uint32_t storage = 0;
};
BitmapLayout bitmapLayout(std::uint32_t width, std::uint32_t height, std::uint8_t bitsPixel,
                          std::uint8_t planes);
// The 32-byte header (type 0) of the layout over the bits reference.
void writeBitmapHeader(std::uint8_t* header, const BitmapLayout& layout, std::uint32_t bits,
                       std::uint32_t deviceReference);

// A new 32-byte header (type 0) of that format over zeroed global storage whose rows are then
// all set to 0xFF (white); its bits are filed in the far-reference table while it lives. A
// width or height of 0 counts as 1. Null for a negative size, a format the engine does not
// draw, a scan line of more than 65535 bytes, or storage that cannot be had.
std::uint8_t* createWorkBitmap(std::int16_t width, std::int16_t height, std::uint8_t bitsPixel,
                               std::uint8_t planes, std::uint32_t deviceReference);
void deleteWorkBitmap(std::uint8_t* header);

// A zeroed shareable block: 40-byte header for the bitmap's size (1 plane, 1 bit per pixel, 2
// colours), palette black then white, rows of (width + 31) / 32 * 4 bytes from 52 bytes in,
// where bits points. Null (and bits null) for a null header, a negative size or no memory.
std::uint8_t* makeMonoDib(const std::uint8_t* header, std::uint8_t*& bits);
void freeMonoDib(std::uint8_t* block);

// Makes the row work buffer hold at least size + 16 bytes (it only grows) and places its mask
// half ((size / 2 + 7) rounded down to a multiple of 4) bytes in. 0 when it cannot grow.
int reserveRowBuffer(std::int32_t size);
std::uint8_t* rowBuffer();
std::uint8_t* rowBufferMask();
std::uint32_t rowBufferSize();

} // namespace rasterengine
