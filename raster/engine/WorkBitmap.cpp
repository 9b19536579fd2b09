/*
 * Builds storage that the raster engine owns on top of locked global memory blocks. A work bitmap
 * is two blocks, a header and its pixels, joined only by a far reference written in the header, so
 * creation files that reference and deletion resolves it to find the pixels again. Bitmap sizes go
 * through one layout calculation, whose result fills the header. The 1-bit DIB is a single block
 * holding header, palette and rows. The row buffer is one process-wide block that must be reserved
 * before its pointers are fetched.
 */
#include "raster/engine/WorkBitmap.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/GlobalMemory.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "raster/engine/EngineBitmap.h"

#include <cstring>

namespace rasterengine {

namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kDibBitsOffset = 52;
constexpr std::uint32_t kDibExtraBytes = 76;
// Slack after the storage of a work bitmap.
constexpr std::uint32_t kStorageSlack = 32;
constexpr std::uint32_t kRowBufferSlack = 16;

// The struct owns block; mask points inside it and is not freed on its own.
struct RowBuffer {
    std::uint8_t* block = nullptr;
    std::uint32_t size = 0;
    std::uint8_t* mask = nullptr;
};

RowBuffer& rowBufferState() {
    static RowBuffer buffer;
    return buffer;
}

} // namespace

// Only the locked address is returned. The handle is not kept, because freeEngineBlock recovers it
// from the address, which must therefore be the start of the block.
std::uint8_t* allocateEngineBlock(std::uint32_t bytes, bool shareable) {
    const UINT flags = platform::GMEM_MOVEABLE | platform::GMEM_ZEROINIT |
                       (shareable ? platform::GMEM_DDESHARE : 0);
    const platform::HGLOBAL handle = platform::GlobalAlloc(flags, bytes);
    if (handle == 0) {
        return nullptr;
    }
    auto* block = static_cast<std::uint8_t*>(platform::GlobalLock(handle));
    if (block == nullptr) {
        platform::GlobalFree(handle);
    }
    return block;
}

void freeEngineBlock(std::uint8_t* block) {
    const platform::HGLOBAL handle = platform::GlobalHandle(block);
    if (handle != 0) {
        platform::GlobalUnlock(handle);
        platform::GlobalFree(handle);
    }
}

BitmapLayout bitmapLayout(std::uint32_t width, std::uint32_t height, std::uint8_t bitsPixel,
                          std::uint8_t planes) {
    BitmapLayout layout;
    layout.width = static_cast<std::uint16_t>(width);
    layout.height = static_cast<std::uint16_t>(height);
    layout.widthBytes = static_cast<std::uint16_t>((bitsPixel * width + 15) / 16 * 2);
    layout.planes = planes;
    layout.bitsPixel = bitsPixel;
    const std::uint32_t stride = planes * std::uint32_t{layout.widthBytes};
    layout.rowsPerSegment = height;
    layout.storage = height * stride;
    // At 65536 bytes or more, rows are packed so that none crosses a segment boundary. For 1000 x
    // 100 pixels at 8 bits and one plane, the stride is 1000, 65 rows fit a segment, 536 bytes are
    // fill, and 100 rows take 2 segments, 131072 bytes.
    if (layout.storage >= kSegmentBytes) {
        layout.increment = kSegmentIncrement;
        layout.rowsPerSegment = kSegmentBytes / stride;
        layout.fill = kSegmentBytes - layout.rowsPerSegment * stride;
        layout.storage =
            (height + layout.rowsPerSegment - 1) / layout.rowsPerSegment * kSegmentBytes;
    }
    return layout;
}

void writeBitmapHeader(std::uint8_t* header, const BitmapLayout& layout, FARREF bits,
                       std::uint32_t deviceReference) {
    // Clearing first leaves the type and any field not written below at 0.
    std::memset(header, 0, pdevice::kBitmapHeaderSize);
    kitEncodeU16(header + pdevice::kWidthOffset, layout.width);
    kitEncodeU16(header + pdevice::kHeightOffset, layout.height);
    kitEncodeU16(header + pdevice::kWidthBytesOffset, layout.widthBytes);
    header[pdevice::kPlanesOffset] = layout.planes;
    header[pdevice::kBitsPixelOffset] = layout.bitsPixel;
    kitEncodeU32(header + pdevice::kBitsOffset, bits);
    kitEncodeU32(header + pdevice::kPlaneBytesOffset,
                 std::uint32_t{layout.height} * layout.widthBytes);
    kitEncodeU32(header + pdevice::kDeviceOffset, deviceReference);
    kitEncodeU16(header + pdevice::kSegmentIndexOffset,
                 static_cast<std::uint16_t>(layout.increment));
    kitEncodeU16(header + pdevice::kScanSegmentOffset,
                 static_cast<std::uint16_t>(layout.rowsPerSegment));
    kitEncodeU16(header + pdevice::kFillBytesOffset, static_cast<std::uint16_t>(layout.fill));
}

std::uint8_t* createWorkBitmap(std::int16_t width, std::int16_t height, std::uint8_t bitsPixel,
                               std::uint8_t planes, std::uint32_t deviceReference) {
    if (width < 0 || height < 0) {
        return nullptr;
    }
    const std::uint32_t pixels = width == 0 ? 1 : width;
    const std::uint32_t rows = height == 0 ? 1 : height;
    const std::uint32_t stride = planes * ((bitsPixel * pixels + 15) / 16 * 2);
    const std::uint16_t format = static_cast<std::uint16_t>(planes * 256 + bitsPixel);
    // The layout keeps bytes per row in 16 bits, and a stride below 65536 guarantees at least one
    // row per segment, so the divisions by rowsPerSegment are never by zero.
    if (stride > 0xFFFF || !formatAllowed(format, HeaderUse::Drawing)) {
        return nullptr;
    }
    const BitmapLayout layout = bitmapLayout(pixels, rows, bitsPixel, planes);
    std::uint8_t* header = allocateEngineBlock(pdevice::kBitmapHeaderSize);
    if (header == nullptr) {
        return nullptr;
    }
    std::uint8_t* bits = allocateEngineBlock(layout.storage + kStorageSlack);
    if (bits == nullptr) {
        freeEngineBlock(header);
        return nullptr;
    }
    const FARREF reference = platform::FarReferenceTable::global().add(
        bits, pdevice::kBitmapBitsReferenceKind, layout.storage + kStorageSlack);
    writeBitmapHeader(header, layout, reference, deviceReference);
    const std::uint32_t rowsPerSegment = layout.rowsPerSegment;
    // Rows are filled one at a time by segment and row within it, so segment fill and the trailing
    // slack stay zero. With 65 rows per segment, row 65 starts at offset 65536.
    for (std::uint32_t y = 0; y < rows; ++y) {
        const std::uint32_t offset =
            y / rowsPerSegment * kSegmentBytes + y % rowsPerSegment * stride;
        std::memset(bits + offset, 0xFF, stride);
    }
    return header;
}

void deleteWorkBitmap(std::uint8_t* header) {
    if (header == nullptr) {
        return;
    }
    platform::FarReferenceTable& table = platform::FarReferenceTable::global();
    const FARREF reference = kitDecodeU32(header + pdevice::kBitsOffset);
    std::size_t size = 0;
    // The address has to be resolved before the reference is removed, since the table is what
    // leads from the header to the pixels. The header is freed even if nothing resolves.
    std::uint8_t* bits = table.resolveBlock(reference, pdevice::kBitmapBitsReferenceKind, size);
    if (bits != nullptr) {
        table.remove(reference);
        freeEngineBlock(bits);
    }
    freeEngineBlock(header);
}

std::uint8_t* makeMonoDib(const std::uint8_t* header, std::uint8_t*& bits) {
    // Cleared before any check so that each early return leaves the caller a null pointer.
    bits = nullptr;
    if (header == nullptr) {
        return nullptr;
    }
    const auto width = static_cast<std::int16_t>(kitDecodeU16(header + pdevice::kWidthOffset));
    const auto height = static_cast<std::int16_t>(kitDecodeU16(header + pdevice::kHeightOffset));
    if (width < 0 || height < 0) {
        return nullptr;
    }
    // DIB rows are padded to 32 bits, unlike the 16-bit rows of work bitmaps: a width of 33 gives
    // 8 bytes here.
    const std::uint32_t rowBytes = (std::uint32_t(width) + 31) / 32 * 4;
    std::uint8_t* block =
        allocateEngineBlock(std::uint32_t(height) * rowBytes + kDibExtraBytes, true);
    if (block == nullptr) {
        return nullptr;
    }
    kitEncodeU32(block, kInfoHeaderSize);
    kitEncodeU32(block + 4, std::uint32_t(width));
    // A positive height in a DIB header means the rows run bottom-up.
    kitEncodeU32(block + 8, std::uint32_t(height));
    kitEncodeU16(block + 12, 1);
    kitEncodeU16(block + 14, 1);
    kitEncodeU32(block + 32, 2);
    kitEncodeU32(block + 36, 2);
    // Palette: black, then white (blue, green, red, reserved).
    kitEncodeU32(block + kInfoHeaderSize + 4, 0x00FFFFFF);
    bits = block + kDibBitsOffset;
    return block;
}

void freeMonoDib(std::uint8_t* block) {
    freeEngineBlock(block);
}

int reserveRowBuffer(std::int32_t size) {
    RowBuffer& buffer = rowBufferState();
    // Widened to 64 bits so that adding the slack to a size near the 32-bit limit cannot overflow.
    const std::int64_t wanted = std::int64_t{size} + kRowBufferSlack;
    if (size < 0 || wanted > platform::kMaxGlobalBlock) {
        return 0;
    }
    if (wanted > buffer.size) {
        // The new block is obtained before the old one is freed, so a failure leaves the previous
        // buffer usable. Old contents are not carried over, and pointers fetched earlier are stale
        // once it grows.
        std::uint8_t* block = allocateEngineBlock(static_cast<std::uint32_t>(wanted));
        if (block == nullptr) {
            return 0;
        }
        if (buffer.block != nullptr) {
            freeEngineBlock(buffer.block);
        }
        buffer.block = block;
        buffer.size = static_cast<std::uint32_t>(wanted);
    }
    // The mask is placed anew on each successful call, even without growth, so it follows the
    // latest size. For size 100 it starts at byte 56, leaving 60 of the 116 bytes requested.
    buffer.mask = buffer.block + ((size / 2 + 7) & ~3);
    return 1;
}

std::uint8_t* rowBuffer() {
    return rowBufferState().block;
}
std::uint8_t* rowBufferMask() {
    return rowBufferState().mask;
}
std::uint32_t rowBufferSize() {
    return rowBufferState().size;
}

} // namespace rasterengine
