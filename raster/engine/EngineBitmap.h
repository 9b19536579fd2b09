// The graphics interface's 32-byte memory-bitmap header as the raster engine draws on it, and
// scan-line addressing across its 64 KB segments. Segment k of the bits starts k * 65536 bytes
// after them; rows never cross a segment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace rasterengine {

// Formats by planes * 256 + bits per pixel.
inline constexpr std::uint16_t kFormat1Bit = 0x101;
inline constexpr std::uint16_t kFormat3Plane1Bit = 0x301;
inline constexpr std::uint16_t kFormat8Bit = 0x108;
inline constexpr std::uint16_t kFormat24Bit = 0x118;
// Accepted only for physical objects.
inline constexpr std::uint16_t kFormat3Plane8Bit = 0x308;

inline constexpr std::uint32_t kSegmentBytes = 65536;
// Selector step between segments of a segmented bitmap.
inline constexpr std::uint16_t kSegmentIncrement = 8;

// A header that passed validation, with its bits resolved.
struct EngineBitmap {
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::uint16_t widthBytes = 0;
    std::uint8_t planes = 0;
    std::uint8_t bitsPixel = 0;
    std::uint8_t* bits = nullptr;
    std::size_t bitsSize = 0;
    std::uint16_t segmentIncrement = 0;
    std::int16_t rowsPerSegment = 0;
    std::uint16_t fillBytes = 0;
    // Rows per segment as they are counted (32767 for 0 or less), and 2^32 divided by them,
    // rounded up: a row index times it, shifted down 32 bits, is the row's segment.
    std::int32_t rowsCounted = 0;
    std::uint64_t rowsReciprocal = 0;

    std::uint16_t format() const { return static_cast<std::uint16_t>(planes * 256 + bitsPixel); }
    // Bytes of one scan line over all planes.
    std::uint32_t rowStride() const { return std::uint32_t{planes} * widthBytes; }
};

// The header bytes that validation reads.
inline constexpr std::size_t kHeaderReadBytes = 28;

// 16 bits per pixel (5-5-5), read only from the pattern bitmaps of brushes.
inline constexpr std::uint16_t kFormat16Bit = 0x110;

// What a header is read for: a destination to draw on, the destination of a physical object
// (0x308 too), or the pattern bitmap of a brush (0x110 and 0x308 too).
enum class HeaderUse { Drawing, PhysicalObject, PatternSource };

// Whether a header of the format can be read for the use.
bool formatAllowed(std::uint16_t format, HeaderUse use);

// The header's fields when it is a memory bitmap of a format the use allows: sizes not
// negative, even bytes per row that hold the row, segments that hold their rows, and every row
// inside the block the bits reference resolves to. Null otherwise.
std::optional<EngineBitmap> readBitmapHeader(const std::uint8_t* header,
                                             HeaderUse use = HeaderUse::Drawing);

// Plane 0 of row y, or null when the row lies outside the bits. Rows per segment of 0 or less
// count as 32767.
std::uint8_t* scanlineAddress(const EngineBitmap& bitmap, std::int16_t y);
// The address `step` bytes on; a step of one row's bytes lands on the neighbouring row even
// across a segment boundary. Null when the result lies outside the bits.
std::uint8_t* stepScanline(const EngineBitmap& bitmap, const std::uint8_t* address,
                           std::int32_t step);

// Walks a bitmap's rows one at a time, as the drawing loops do, without dividing per row:
// plane 0 of the current row. The rows visited must lie inside the bitmap.
class RowCursor {
public:
    RowCursor(const EngineBitmap& bitmap, std::int32_t y)
        : bits_(bitmap.bits), stride_(bitmap.rowStride()), rowsPerSegment_(bitmap.rowsCounted) {
        // The row lies inside the bitmap, below 32768 rows: the product stays exact.
        const auto segment = static_cast<std::int32_t>(
            (std::uint64_t(std::uint32_t(y)) * bitmap.rowsReciprocal) >> 32);
        rowInSegment_ = y - segment * rowsPerSegment_;
        offset_ = std::int64_t{segment} * kSegmentBytes + std::int64_t{rowInSegment_} * stride_;
    }
    std::uint8_t* address() const { return bits_ + offset_; }
    // One row down (+1) or up (-1), into the neighbouring segment at its boundary.
    void step(int direction) {
        if (direction > 0) {
            if (++rowInSegment_ < rowsPerSegment_) {
                offset_ += stride_;
            } else {
                rowInSegment_ = 0;
                offset_ = (offset_ / kSegmentBytes + 1) * kSegmentBytes;
            }
        } else if (rowInSegment_ > 0) {
            --rowInSegment_;
            offset_ -= stride_;
        } else {
            rowInSegment_ = rowsPerSegment_ - 1;
            offset_ = (offset_ / kSegmentBytes - 1) * kSegmentBytes +
                      std::int64_t{rowInSegment_} * stride_;
        }
    }

private:
    std::uint8_t* bits_;
    std::uint32_t stride_;
    std::int32_t rowsPerSegment_;
    std::int32_t rowInSegment_;
    std::int64_t offset_;
};

} // namespace rasterengine
