/*
 * Realises brushes for the printer and for memory bitmaps, adds a capability bit to the device
 * description, and offers a list of brushes to a callback. For the printer, realizeBrush turns a
 * logical brush into an object filed in the caller's block, and deleteBrush takes it out again
 * under the same tag. For a memory bitmap the graphics engine does the work, from a description
 * built for it and freed afterwards.
 */
#include "win16/GWin95PrintDriver.h"

#include "command/GBrush.h"
#include "command/GColorPaint.h"
#include "command/GHatchPattern.h"
#include "command/GRasterPaint.h"
#include "foundation/GCapabilities.h"
#include "foundation/GConfiguration.h"
#include "foundation/GResourceMgr.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "image/GRGBColor.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/GlobalMemory.h"
#include "platform/win16/GraphicsInterface.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/GdiInfo.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "win16/EnginePatternBrush.h"
#include "win16/PatternTiles.h"
#include "win16/PhysicalObjectBlock.h"
#include "win16/RasterEngineSeam.h"

#include <array>

namespace {

// The logical brush: style at 0, colour at 2, hatch at 6, background colour at 8.
constexpr std::size_t kLogicalBrushSize = 12;
// These values are compared with the style word of a logical brush, so they cannot be renumbered.
enum BrushStyle : std::int16_t {
    kSolidBrush = 0,
    kHollowBrush = 1,
    kHatchedBrush = 2,
    kPatternBrush = 3,
    kDibPatternBrush = 5,
    kDibPatternPtBrush = 6,
    kPattern8x8Brush = 7,
    kDibPattern8x8Brush = 8,
};
// Answers of a brush realisation: a pattern brush, a solid, hollow or empty brush.
constexpr std::uint32_t kPatternRealised = 0x8000;
constexpr std::uint32_t kSolidRealised = 0x8002;
// A brush realised for a memory bitmap into its block.
constexpr std::uint32_t kBitmapBrushRealised = 0x8001;

// The bit of GDIINFO's dpCaps1 that the printer's capabilities may add.
constexpr std::uint16_t kCaps1Bit = 0x40;

// FONTINFO fields.
constexpr std::size_t kCharSetOffset = 19;
constexpr std::size_t kLastCharOffset = 30;

} // namespace

GWin95PrintDriver::GWin95PrintDriver(const std::string& printerName, const std::string& modelName,
                                     const std::string& portName)
    : GWin16PrintDriver(printerName, modelName, portName) {}

GWin95PrintDriver::~GWin95PrintDriver() = default;

std::int16_t GWin95PrintDriver::fillGdiInfo(std::uint8_t* gdiInfo, std::uint32_t size) {
    const std::int16_t answer = GWin16PrintDriver::fillGdiInfo(gdiInfo, size);
    if (answer == 0) {
        return 0;
    }
    const GConfiguration* configuration = printerConfiguration();
    if (capabilityComposite() == nullptr) {
        return 0;
    }
    std::int16_t value = 0;
    const GCapabilities* set = printerCapabilities(kCaps1CapabilitiesId);
    // Three things must hold: the setting can be read and is 1, the capability set exists, and it
    // has entry 1 or 2 set. The null test has to come before isSet.
    if (attributeValue(configuration->findById(kCaps1SettingId), value) && value == 1 &&
        set != nullptr && (set->isSet(1) || set->isSet(2))) {
        // Adds the bit and keeps the others: 0x0100 becomes 0x0140.
        kitEncodeU16(
            gdiInfo + gdi::info::kDpCaps1,
            static_cast<std::uint16_t>(kitDecodeU16(gdiInfo + gdi::info::kDpCaps1) | kCaps1Bit));
    }
    return answer;
}

std::uint32_t GWin95PrintDriver::realizeBrush(const std::uint8_t* logicalBrush, std::uint8_t* block,
                                              const std::uint8_t*) {
    // A null block asks for the size to allocate, so this test comes first and works without a
    // logical brush.
    if (block == nullptr) {
        return physical::kBlockSize;
    }
    if (logicalBrush == nullptr) {
        return 0;
    }
    const auto style = static_cast<std::int16_t>(kitDecodeU16(logicalBrush));
    const GRGBColor colour = physical::colour(kitDecodeU32(logicalBrush + 2));
    // The same 16 bits serve as a hatch number, a global handle or a far reference, depending on
    // the style.
    const auto hatch = static_cast<std::int16_t>(kitDecodeU16(logicalBrush + 6));
    GBrush* brush = nullptr;
    std::uint32_t answer = kSolidRealised;
    switch (style) {
    case kSolidBrush:
        brush = new GBrush(new GColorPaint(colour.copy()), 0);
        break;
    case kHatchedBrush: {
        const GHatchPattern pattern(hatchStyle(hatch), colour,
                                    physical::colour(kitDecodeU32(logicalBrush + 8)));
        brush = new GBrush(new GRasterPaint(pattern, 1, 0), 0);
        answer = kPatternRealised;
        break;
    }
    case kPatternBrush:
    case kPattern8x8Brush: {
        // The device bitmap's header in the global block the handle locks.
        const auto handle = static_cast<platform::HGLOBAL>(hatch);
        const auto* header = static_cast<const std::uint8_t*>(platform::GlobalLock(handle));
        // The tile is built while the block is locked, since the header pointer holds only until
        // the unlock. GlobalSize tells patternBitmap how large the block is.
        const GBitmap tile =
            header != nullptr ? patternBitmap(header, platform::GlobalSize(handle)) : GBitmap();
        if (header != nullptr) {
            platform::GlobalUnlock(handle);
        }
        brush = patternBrush(tile);
        // A null tile answers 0 here, whereas the packed bitmap styles below answer as a solid
        // brush; in both cases a GNoBrush is filed.
        answer = tile.isNull() ? 0 : kPatternRealised;
        break;
    }
    case kDibPatternBrush:
    case kDibPattern8x8Brush:
    case kDibPatternPtBrush: {
        GBitmap tile;
        if (style == kDibPatternPtBrush) {
            // The packed bitmap's address is the far reference in lbHatch, widened with its
            // sign; the reference bounds every read.
            std::size_t size = 0;
            const std::uint8_t* packed = platform::FarReferenceTable::global().resolveBlock(
                static_cast<FARREF>(static_cast<std::int32_t>(hatch)),
                platform::kPackedDibReferenceKind, size);
            tile = dibPatternTile(packed, static_cast<std::uint32_t>(size), grayConverter());
        } else {
            const auto handle = static_cast<platform::HGLOBAL>(hatch);
            if (const auto* packed =
                    static_cast<const std::uint8_t*>(platform::GlobalLock(handle))) {
                tile = dibPatternTile(packed, platform::GlobalSize(handle), grayConverter());
                platform::GlobalUnlock(handle);
            }
        }
        brush = patternBrush(tile);
        answer = tile.isNull() ? kSolidRealised : kPatternRealised;
        break;
    }
    default:
        // Hollow and indexed brushes and styles outside the interface's set paint nothing.
        brush = new GNoBrush();
        break;
    }
    // Each path through the switch has set brush by now, so the block receives an object whatever
    // the answer, and deleteBrush is the call that removes it.
    fileObject(block, brush, physical::kBrushTag);
    return answer;
}

// A null tile gives a brush that paints nothing, so callers get an object they can file in either
// case.
GBrush* GWin95PrintDriver::patternBrush(const GBitmap& tile) {
    if (tile.isNull()) {
        return new GNoBrush();
    }
    return new GBrush(new GRasterPaint(tile, 0, 0), 0);
}

// Numbers 0 to 3 pass through, while 4 and 5 change places: 4 gives 5 and 5 gives 4. Numbers out
// of range, such as -1 or 9, also give 4.
std::int16_t GWin95PrintDriver::hatchStyle(std::int16_t hatch) {
    if (hatch >= 0 && hatch <= 3) {
        return hatch;
    }
    return hatch == 4 ? 5 : 4;
}

std::uint32_t GWin95PrintDriver::deleteBrush(std::uint8_t* block) {
    unfileObject(block, physical::kBrushTag);
    return 1;
}

std::uint32_t GWin95PrintDriver::realizeBitmapBrush(std::uint8_t* bitmap,
                                                    const std::uint8_t* logicalBrush,
                                                    std::uint8_t* block,
                                                    const std::uint8_t* textTransform) {
    std::int16_t scale = 0;
    const auto style = static_cast<std::int16_t>(
        logicalBrush != nullptr ? kitDecodeU16(logicalBrush + platform::kLogBrushStyle) : 0);
    if (style == kHatchedBrush) {
        scale = yScale();
    } else if (style == kPatternBrush) {
        scale = xScale();
    }
    // Pattern brushes name their pattern as the engine reads it.
    const EnginePatternBrush pattern(*this, bitmap, logicalBrush);
    // Null where a brush was given means there is no form of it for the engine. Leaving here comes
    // before buildBitmapBrush, so there is no description to free.
    if (logicalBrush != nullptr && pattern.logicalBrush() == nullptr) {
        return 0;
    }
    BitmapBrush description;
    buildBitmapBrush(description, bitmap, pattern.logicalBrush(), block != nullptr);
    // The engine reads the description and the pattern during this call, so freeBitmapBrush has to
    // wait until after it, and runs whether or not the call succeeded.
    std::uint32_t answer =
        realizeObjectOnBitmap(bitmap, 16, 16, scale, gdi::object::kBrush,
                              bitmapBrushDescriptor(description), block, textTransform);
    // With a block, success is reported as the fixed bitmap-brush answer; without one, the
    // engine's own answer goes back unchanged.
    if (answer != 0 && block != nullptr) {
        answer = kBitmapBrushRealised;
    }
    freeBitmapBrush(description);
    return answer;
}

std::uint32_t GWin95PrintDriver::deleteBitmapBrush(std::uint8_t* bitmap, std::uint8_t* block) {
    // The negated object type asks for the brush to be deleted rather than realised, so sizes,
    // scale and logical object are passed as zero or null.
    return realizeObjectOnBitmap(bitmap, 0, 0, 0, -gdi::object::kBrush, block, nullptr, nullptr);
}

std::uint32_t GWin95PrintDriver::realizeBitmapFont(std::uint8_t* bitmap,
                                                   const std::uint8_t* logicalFont,
                                                   std::uint8_t* physicalFont,
                                                   const std::uint8_t* textTransform) {
    return platform::graphicsInterface().dmRealizeObject(bitmap, gdi::object::kFont, logicalFont,
                                                         physicalFont, textTransform);
}

std::uint16_t GWin95PrintDriver::lastCharCode(const std::uint8_t* physicalFont) {
    if (physicalFont == nullptr) {
        return 0;
    }
    // For the listed character sets the answer is a fixed two-byte code; otherwise it is the
    // font's own last-character byte. Set 0x86 gives 0xFEFE whatever that byte holds, while set 0
    // with last character 0xFF gives 0x00FF.
    switch (physicalFont[kCharSetOffset]) {
    case 0x80:
        return 0xFCFC;
    case 0x81:
    case 0x86:
    case 0x88:
        return 0xFEFE;
    case 0x82:
        return 0xF9FE;
    default:
        return physicalFont[kLastCharOffset];
    }
}

std::int16_t GWin95PrintDriver::enumBrushes(platform::EnumObjCallback callback, void* data) {
    if (callback == nullptr) {
        return 0;
    }
    // One record is reused for each brush offered, so a callback that wants to keep a brush must
    // copy it before returning.
    std::array<std::uint8_t, kLogicalBrushSize> brush{};
    const auto offer = [&](std::int16_t style, std::uint32_t colour) {
        kitEncodeU16(brush.data(), static_cast<std::uint16_t>(style));
        kitEncodeU32(brush.data() + 2, colour);
        return callback(brush.data(), data);
    };
    std::int16_t answer = offer(kSolidBrush, 0);
    if (answer != 0) {
        answer = offer(kSolidBrush, 0xFFFFFF);
    }
    for (std::int16_t hatch = 0; answer != 0 && hatch <= 5; ++hatch) {
        kitEncodeU16(brush.data() + 6, static_cast<std::uint16_t>(hatch));
        answer = offer(kSolidBrush, 0);
    }
    answer = offer(kPatternBrush, 0);
    if (answer != 0) {
        answer = offer(kPatternBrush, 0xFFFFFF);
    }
    return answer;
}
