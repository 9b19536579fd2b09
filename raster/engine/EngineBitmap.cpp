/*
 * Turns a raw bitmap header into a checked EngineBitmap and finds scan lines in its segmented
 * bits. readBitmapHeader first looks among a few recently accepted headers and otherwise runs the
 * full validation, which also resolves the bits reference. The address functions then work on byte
 * offsets from the start of the bits and answer null outside the block, so they need a bitmap that
 * has passed validation.
 */
#include "raster/engine/EngineBitmap.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/gdi/PDeviceLayout.h"

#include <array>
#include <cstring>

namespace rasterengine {

namespace {

constexpr std::int32_t kUnsegmentedRows = 32767;

std::int32_t rowsPerSegmentOf(const EngineBitmap& bitmap) {
    return bitmap.rowsPerSegment <= 0 ? kUnsegmentedRows : bitmap.rowsPerSegment;
}

// Byte offset of plane 0 of row y from the bits.
std::int64_t rowOffset(const EngineBitmap& bitmap, std::int32_t y) {
    const std::int32_t rows = rowsPerSegmentOf(bitmap);
    // Most rows lie in the first segment: no division for them.
    if (y >= 0 && y < rows) {
        return std::int64_t{y} * bitmap.rowStride();
    }
    // With 65 rows of 1000 bytes per segment, row 66 is row 1 of segment 1: 65536 + 1000. A
    // negative row gives a negative offset, which scanlineAddress refuses.
    return std::int64_t{y / rows} * kSegmentBytes + std::int64_t{y % rows} * bitmap.rowStride();
}

bool segmentsHoldRows(const EngineBitmap& bitmap) {
    const std::uint32_t stride = bitmap.rowStride();
    if (bitmap.segmentIncrement == 0) {
        // One segment holds every row.
        return (bitmap.rowsPerSegment <= 0 || bitmap.rowsPerSegment >= bitmap.height) &&
               std::uint32_t(bitmap.height) * stride <= kSegmentBytes;
    }
    // A row count of 0 or less stands for 32767 here, which fits a segment only for rows of 2
    // bytes (65534 in all).
    const std::uint32_t rows = static_cast<std::uint32_t>(rowsPerSegmentOf(bitmap));
    if (rows * stride > kSegmentBytes) {
        return false;
    }
    // A stated row count must agree with the fill bytes: 65 rows of 1000 bytes leave 536 unused at
    // the segment's end.
    return bitmap.rowsPerSegment <= 0 || bitmap.fillBytes == kSegmentBytes - rows * stride;
}

} // namespace

// Physical objects add 0x308 to the drawing formats, and pattern bitmaps add 0x110 as well.
bool formatAllowed(std::uint16_t format, HeaderUse use) {
    switch (format) {
    case kFormat1Bit:
    case kFormat3Plane1Bit:
    case kFormat8Bit:
    case kFormat24Bit:
        return true;
    case kFormat3Plane8Bit:
        return use != HeaderUse::Drawing;
    case kFormat16Bit:
        return use == HeaderUse::PatternSource;
    default:
        return false;
    }
}

namespace {

static_assert(kHeaderReadBytes == pdevice::kFillBytesOffset + 2);

std::optional<EngineBitmap> validateBitmapHeader(const std::uint8_t* header, HeaderUse use) {
    EngineBitmap bitmap;
    bitmap.width = static_cast<std::int16_t>(kitDecodeU16(header + pdevice::kWidthOffset));
    bitmap.height = static_cast<std::int16_t>(kitDecodeU16(header + pdevice::kHeightOffset));
    bitmap.widthBytes = kitDecodeU16(header + pdevice::kWidthBytesOffset);
    bitmap.planes = header[pdevice::kPlanesOffset];
    bitmap.bitsPixel = header[pdevice::kBitsPixelOffset];
    bitmap.segmentIncrement = kitDecodeU16(header + pdevice::kSegmentIndexOffset);
    bitmap.rowsPerSegment =
        static_cast<std::int16_t>(kitDecodeU16(header + pdevice::kScanSegmentOffset));
    bitmap.fillBytes = kitDecodeU16(header + pdevice::kFillBytesOffset);
    // The format is tested before the segments, and all these tests come before the reference
    // lookup. A 1-bit row of 17 pixels needs 3 bytes, so at least 4 once the count is even. A
    // width or height of 0 passes.
    if (bitmap.width < 0 || bitmap.height < 0 || !formatAllowed(bitmap.format(), use) ||
        bitmap.widthBytes < 2 || bitmap.widthBytes % 2 != 0 ||
        std::uint32_t{bitmap.widthBytes} * 8 < std::uint32_t(bitmap.width) * bitmap.bitsPixel ||
        !segmentsHoldRows(bitmap)) {
        return std::nullopt;
    }
    bitmap.bits = platform::FarReferenceTable::global().resolveBlock(
        kitDecodeU32(header + pdevice::kBitsOffset), pdevice::kBitmapBitsReferenceKind,
        bitmap.bitsSize);
    if (bitmap.bits == nullptr) {
        return std::nullopt;
    }
    bitmap.rowsCounted = rowsPerSegmentOf(bitmap);
    // Rounding up keeps the first row of a segment from falling into the one before. For 65 rows
    // the value is 66076420, and row 65 gives segment 1; rounded down, 65 * 66076419 stays just
    // under 2^32 and would give 0.
    bitmap.rowsReciprocal = ((std::uint64_t{1} << 32) + std::uint64_t(bitmap.rowsCounted) - 1) /
                            std::uint64_t(bitmap.rowsCounted);
    // Offsets grow with the row, so when the last row ends inside the block all the others do too.
    // An empty bitmap has no last row to test.
    if (bitmap.height > 0 &&
        rowOffset(bitmap, bitmap.height - 1) + bitmap.rowStride() > std::int64_t(bitmap.bitsSize)) {
        return std::nullopt;
    }
    return bitmap;
}

// Headers validated lately. Drawing comes one row per call with the same few headers, so a
// header whose bytes are unchanged, while no reference has ended, is not looked up again.
struct ValidatedHeader {
    const std::uint8_t* header = nullptr;
    std::array<std::uint8_t, kHeaderReadBytes> bytes{};
    // Part of the key, since a header accepted for one use may be refused for another.
    HeaderUse use = HeaderUse::Drawing;
    // The reference table's removal count when the header was validated; a different count now
    // means that the resolved bits may be gone.
    std::uint64_t removals = 0;
    EngineBitmap bitmap;
};

constexpr std::size_t kValidatedHeaders = 4;

struct ValidatedHeaders {
    std::array<ValidatedHeader, kValidatedHeaders> entries;
    // The entry to overwrite next, in turn, so the oldest one goes first.
    std::size_t next = 0;
};

ValidatedHeaders& validatedHeaders() {
    static ValidatedHeaders headers;
    return headers;
}

} // namespace

std::optional<EngineBitmap> readBitmapHeader(const std::uint8_t* header, HeaderUse use) {
    if (header == nullptr ||
        kitDecodeU16(header + pdevice::kWordOffset) != pdevice::kMemoryBitmapType) {
        return std::nullopt;
    }
    // Taken before validation, so the count stored with an entry is never newer than the bits
    // resolved for it.
    const std::uint64_t removals = platform::FarReferenceTable::global().removals();
    ValidatedHeaders& headers = validatedHeaders();
    // Unfilled entries hold a null header and cannot match, because null was refused above.
    for (const ValidatedHeader& entry : headers.entries) {
        if (entry.header == header && entry.use == use && entry.removals == removals &&
            std::memcmp(entry.bytes.data(), header, kHeaderReadBytes) == 0) {
            return entry.bitmap;
        }
    }
    const std::optional<EngineBitmap> bitmap = validateBitmapHeader(header, use);
    // Only accepted headers are kept; a refused one is validated in full on each call.
    if (bitmap) {
        ValidatedHeader& entry = headers.entries[headers.next];
        headers.next = (headers.next + 1) % kValidatedHeaders;
        entry.header = header;
        std::memcpy(entry.bytes.data(), header, kHeaderReadBytes);
        entry.use = use;
        entry.removals = removals;
        entry.bitmap = *bitmap;
    }
    return bitmap;
}

std::uint8_t* scanlineAddress(const EngineBitmap& bitmap, std::int16_t y) {
    const std::int64_t offset = rowOffset(bitmap, y);
    // The limit is the size of the block, not the bitmap's height.
    if (offset < 0 || offset + bitmap.rowStride() > std::int64_t(bitmap.bitsSize)) {
        return nullptr;
    }
    return bitmap.bits + offset;
}

std::uint8_t* stepScanline(const EngineBitmap& bitmap, const std::uint8_t* address,
                           std::int32_t step) {
    const std::int64_t flat = address - bitmap.bits;
    const std::int64_t segment = flat - flat % kSegmentBytes;
    const std::int64_t offset = flat % kSegmentBytes;
    // The position within the row is kept when the step moves to another segment.
    const std::int64_t column = offset % bitmap.widthBytes;
    const std::int64_t start = offset - column;
    std::int64_t result = flat + step;
    // Tests whether the row stepped to would end beyond the segment. With 65 rows of 1000 bytes, a
    // step from 64000 would end at 65999, so it goes to 65536 instead; from 63000 the row ends at
    // 64999 and the plain step holds.
    if (start + 2 * std::int64_t{step} - 1 >= kSegmentBytes) {
        result = segment + kSegmentBytes + column;
    } else if (start + step < 0) {
        // Stepping up from a segment's first row lands on the last row of the segment before, past
        // its fill bytes: from 65536 to 64000 in the same example. In the first segment the result
        // is negative and answers null.
        result = segment - kSegmentBytes +
                 std::int64_t{rowsPerSegmentOf(bitmap) - 1} * bitmap.rowStride() + column;
    }
    if (result < 0 || result >= std::int64_t(bitmap.bitsSize)) {
        return nullptr;
    }
    return bitmap.bits + result;
}

} // namespace rasterengine
