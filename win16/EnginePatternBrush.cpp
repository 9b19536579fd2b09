/*
 * Turns a brush's pattern into a small descriptor holding a far reference to a device bitmap, and
 * keeps whatever backs that reference until destruction. The constructor sorts by style: device
 * bitmaps go straight to useDeviceBitmap, while device-independent ones pass through drawDib,
 * which ends there as well. For pattern styles logical_ is nulled first and set only by that last
 * step, so any failure leaves null. The descriptor lives inside the object, which must therefore
 * outlive the engine's use of it.
 */
#include "win16/EnginePatternBrush.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/GlobalMemory.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "platform/win16/gdi/RasterOperations.h"
#include "win16/DeviceIndependentBitmap.h"
#include "win16/DibTransferSeam.h"
#include "win16/RasterEngineSeam.h"

namespace {

constexpr std::uint16_t kPattern8x8 = 7;
constexpr std::uint16_t kDibPattern8x8 = 8;
// The side of a pattern tile.
constexpr std::int16_t kTile = 8;

} // namespace

EnginePatternBrush::EnginePatternBrush(GWin16PrintDriver& driver, const std::uint8_t* target,
                                       const std::uint8_t* logicalBrush)
    : logical_(logicalBrush) {
    // Without a target even a pattern brush is handed back as the caller gave it, since logical_
    // already points there.
    if (logicalBrush == nullptr || target == nullptr) {
        return;
    }
    const std::uint16_t style = kitDecodeU16(logicalBrush + platform::kLogBrushStyle);
    const std::uint16_t hatch = kitDecodeU16(logicalBrush + platform::kLogBrushHatch);
    const bool device = style == platform::kBrushPattern || style == kPattern8x8;
    const bool packed = style == platform::kBrushDibPattern || style == kDibPattern8x8;
    if (style == platform::kBrushDibPatternPt) {
        logical_ = nullptr;
        std::size_t size = 0;
        // The 16-bit field is widened with its sign: 0x8001 becomes 0xFFFF8001, while 0x0012 stays
        // 0x12. Nothing is locked on this path, so locked_ stays 0.
        if (const std::uint8_t* bits = platform::FarReferenceTable::global().resolveBlock(
                static_cast<FARREF>(static_cast<std::int32_t>(static_cast<std::int16_t>(hatch))),
                platform::kPackedDibReferenceKind, size)) {
            drawDib(driver, target, bits, static_cast<std::uint32_t>(size));
        }
        return;
    }
    if (!device && !packed) {
        return;
    }
    logical_ = nullptr;
    auto* block = static_cast<std::uint8_t*>(platform::GlobalLock(hatch));
    if (block == nullptr) {
        return;
    }
    // Noted only once the lock has succeeded, so the destructor unlocks exactly what was locked
    // here. The block stays locked because the far reference may point into it.
    locked_ = hatch;
    if (device) {
        useDeviceBitmap(block, platform::GlobalSize(hatch));
    } else {
        drawDib(driver, target, block, platform::GlobalSize(hatch));
    }
}

EnginePatternBrush::~EnginePatternBrush() {
    // The reference goes first, while the memory behind it is still locked or allocated.
    platform::FarReferenceTable::global().remove(reference_);
    if (locked_ != 0) {
        platform::GlobalUnlock(locked_);
    }
    deleteWorkBitmap(made_);
}

void EnginePatternBrush::useDeviceBitmap(std::uint8_t* header, std::uint32_t size) {
    if (size < pdevice::kBitmapHeaderSize) {
        return;
    }
    reference_ = platform::FarReferenceTable::global().add(header, pdevice::kDeviceBlockKind, size);
    kitEncodeU16(descriptor_.data() + platform::kLogBrushStyle, platform::kBrushPattern);
    kitEncodeU32(descriptor_.data() + platform::kLogBrushPattern, reference_);
    logical_ = descriptor_.data();
}

void EnginePatternBrush::drawDib(GWin16PrintDriver& driver, const std::uint8_t* target,
                                 const std::uint8_t* packed, std::uint32_t size) {
    const DeviceIndependentBitmap dib(packed, size);
    // The tableEnd() check also protects the subtraction below: with a size of 40 and a table end
    // of 48, size - rows would wrap to 4294967288.
    if (!dib.isSupported() || dib.width() < kTile || dib.rows() < kTile || dib.tableEnd() > size) {
        return;
    }
    // Stored in the member at once, so the destructor deletes the bitmap even if the drawing
    // fails.
    made_ = createWorkBitmap(kTile, kTile, target[pdevice::kBitsPixelOffset],
                             target[pdevice::kPlanesOffset]);
    if (made_ == nullptr) {
        return;
    }
    // A byte offset, not a count: the pixel data starts here, right after the header and colour
    // table.
    const std::uint32_t rows = dib.tableEnd();
    // Anything but all 8 scan lines counts as failure and leaves logical_ null.
    if (stretchDIBits(&driver, made_, 0, 0, 0, kTile, kTile, 0, 0, kTile, kTile, packed + rows,
                      size - rows, packed, rows, nullptr, gdi::rop::kSourceCopy, nullptr, nullptr,
                      nullptr, 0) != kTile) {
        return;
    }
    useDeviceBitmap(made_, pdevice::kBitmapHeaderSize);
}
