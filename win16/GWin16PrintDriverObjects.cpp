// Realised objects of the Windows print driver: REALIZEOBJECT for pens, the pen enumeration,
// the colour conversion and the two entry points that answer a fixed value.
#include "win16/GWin16PrintDriver.h"

#include "command/GColorPaint.h"
#include "command/GDashedPen.h"
#include "command/GPen.h"
#include "config/GWin16DeviceMode.h"
#include "foundation/GResourceMgr.h"
#include "image/GRGBColor.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/GraphicsInterface.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "win16/PhysicalObjectBlock.h"
#include "win16/RasterEngineSeam.h"

#include <array>
#include <new>

namespace {

// The logical pen: style at 0, width as a point (x at 2, y at 4), colour at 6.
constexpr std::size_t kLogicalPenSize = 10;
// The first word of a logical pen. Value 6 has no name here, yet enumPens offers it, and
// realizePen turns it into a solid pen through its default case.
enum PenStyle : std::int16_t {
    kSolid = 0,
    kDash = 1,
    kDot = 2,
    kDashDot = 3,
    kDashDotDot = 4,
    kNullPen = 5,
};

GColorPaint* paintOf(std::uint32_t colour) {
    return new GColorPaint(physical::colour(colour).copy());
}

} // namespace

// A positive style realises an object and the same number negated deletes one, so a single switch
// serves both directions. Pens have no use for the text transform.
std::uint32_t GWin16PrintDriver::realizeObject(std::uint8_t*, std::int16_t style,
                                               const std::uint8_t* logicalObject,
                                               std::uint8_t* physicalObject,
                                               const std::uint8_t* textTransform) {
    // For a deletion the graphics interface hands the physical block in place of the
    // logical object.
    auto* block = const_cast<std::uint8_t*>(logicalObject);
    switch (style) {
    case gdi::object::kPen:
        return realizePen(logicalObject, physicalObject);
    case gdi::object::kBrush:
        return realizeBrush(logicalObject, physicalObject, textTransform);
    case -gdi::object::kPen:
        return deletePen(block);
    case -gdi::object::kBrush:
        return deleteBrush(block);
    case gdi::object::kFont:
        return realizeFont(logicalObject, physicalObject, const_cast<std::uint8_t*>(textTransform));
    case -gdi::object::kFont:
        return deleteFont(block);
    default:
        return 0;
    }
}

// Takes the same styles as realizeObject, but for objects selected into a memory bitmap. The
// band's own bitmap is exchanged before the switch, so that every case, deletions included, works
// with the same target.
std::uint32_t GWin16PrintDriver::realizeBitmapObject(std::uint8_t* bitmap, std::int16_t style,
                                                     const std::uint8_t* logicalObject,
                                                     std::uint8_t* physicalObject,
                                                     const std::uint8_t* textTransform) {
    // As for the device, a deletion hands the physical object in place of the logical one.
    auto* object = const_cast<std::uint8_t*>(logicalObject);
    // Objects for the band may come before its first band has memory.
    if (bitmap == bandHandler_.bandBitmap()) {
        bitmap = bandHandler_.objectTarget();
    }
    switch (style) {
    case gdi::object::kPen:
        return realizeBitmapPen(bitmap, logicalObject, physicalObject);
    case gdi::object::kBrush:
        return realizeBitmapBrush(bitmap, logicalObject, physicalObject, textTransform);
    case gdi::object::kFont:
        return realizeBitmapFont(bitmap, logicalObject, physicalObject, textTransform);
    case -gdi::object::kPen:
        return deleteBitmapPen(bitmap, object);
    case -gdi::object::kBrush:
        return deleteBitmapBrush(bitmap, object);
    case -gdi::object::kFont:
        return deleteBitmapFont(bitmap, object);
    default:
        return 0;
    }
}

std::uint32_t GWin16PrintDriver::realizeBitmapPen(std::uint8_t* bitmap,
                                                  const std::uint8_t* logicalPen,
                                                  std::uint8_t* block) {
    // The engine draws a pen as a solid brush of its colour.
    return realizeObjectOnBitmap(bitmap, 16, 16, 1, gdi::object::kPen, logicalPen, block, nullptr);
}

// Deletion runs through the same helper as realisation: the negated style selects it, the block
// stands in the logical object's place, and there is no output block.
std::uint32_t GWin16PrintDriver::deleteBitmapPen(std::uint8_t* bitmap, std::uint8_t* block) {
    return realizeObjectOnBitmap(bitmap, 0, 0, 0, -gdi::object::kPen, block, nullptr, nullptr);
}

std::uint32_t GWin16PrintDriver::deleteBitmapFont(std::uint8_t* bitmap,
                                                  std::uint8_t* physicalFont) {
    platform::graphicsInterface().dmRealizeObject(bitmap, -gdi::object::kFont, physicalFont,
                                                  nullptr, nullptr);
    return 1;
}

// The unit is the mean of the two resolutions, and the lengths are fixed fractions of it. At 600
// by 300 the sum is 900 and the unit 450, so the dot is 11, the dash 45 and the gap 22. Integer
// division cuts the remainders; a unit below 40 gives a dot of 0.
void GWin16PrintDriver::dashLengths(std::int16_t& dot, std::int16_t& dash,
                                    std::int16_t& gap) const {
    const GWin16DeviceMode* mode = deviceMode();
    // Without a device mode the three lengths come out as 0. The sum is held in 16 bits, so the
    // two resolutions together must not exceed 32767.
    const auto sum =
        static_cast<std::int16_t>(mode != nullptr ? mode->xResolution() + mode->yResolution() : 0);
    const auto unit = static_cast<std::int16_t>(sum / 2);
    dot = static_cast<std::int16_t>(unit / 40);
    dash = static_cast<std::int16_t>(unit / 10);
    gap = static_cast<std::int16_t>(unit / 20);
}

// Called in two steps: with a null block it answers the size to allocate, before it looks at the
// logical pen, and with a block it builds the pen, files it under that block and answers the size
// again.
std::uint32_t GWin16PrintDriver::realizePen(const std::uint8_t* logicalPen, std::uint8_t* block) {
    if (block == nullptr) {
        return physical::kBlockSize;
    }
    if (logicalPen == nullptr) {
        return 0;
    }
    const auto style = static_cast<std::int16_t>(kitDecodeU16(logicalPen));
    // The width is read as signed, so a stored 0xFFFF becomes -1 and takes the no-pen branch
    // below. Of the width's point just x is used.
    const auto width = static_cast<std::int16_t>(kitDecodeU16(logicalPen + 2));
    const std::uint32_t colour = kitDecodeU32(logicalPen + 6);
    GPen* pen = nullptr;
    if (width < 0 || style == kNullPen) {
        pen = new GNoPen();
    } else {
        // A width of 0 asks for the thinnest line in Windows, which is drawn here one unit wide.
        const std::int16_t w = width == 0 ? 1 : width;
        std::int16_t dot = 0;
        std::int16_t dash = 0;
        std::int16_t gap = 0;
        dashLengths(dot, dash, gap);
        // The lengths alternate between drawn and blank, starting with a drawn one, so each list
        // below has an even number of entries. With a unit of 600 the dash-dot list is 15, 30, 60,
        // 30.
        const auto dashed = [&](std::initializer_list<std::int16_t> lengths) {
            return new GDashedPen(lengths.begin(), static_cast<std::uint16_t>(lengths.size()), w,
                                  paintOf(colour), 0, 0);
        };
        switch (style) {
        case kDash:
            pen = dashed({dash, gap});
            break;
        case kDot:
            pen = dashed({dot, gap});
            break;
        case kDashDot:
            pen = dashed({dot, gap, dash, gap});
            break;
        case kDashDotDot:
            pen = dashed({dash, gap, dot, gap, dot, gap});
            break;
        default:
            // Solid and inside-frame pens; a style outside the interface's set is drawn solid
            // too, so that the block always names a pen.
            pen = new GPen(w, paintOf(colour), 0);
            break;
        }
    }
    // From here on the pen belongs to fileObject and may already be gone when it returns, so
    // nothing may use the pointer afterwards. The size is answered in either case.
    fileObject(block, pen, physical::kPenTag);
    return physical::kBlockSize;
}

// Takes ownership of the object: it ends up with the resource manager or is deleted. The key comes
// from physical::ownAddress, as in unfileObject and realisedObject; the three must agree, or a
// filed object cannot be found again.
void GWin16PrintDriver::fileObject(std::uint8_t* block, MPersistent* object, std::uint32_t tag) {
    physical::fill(block, object, tag);
    if (GResourceMgr* manager = resourceManager()) {
        const std::uint32_t key = physical::ownAddress(block);
        if (tag == physical::kPenTag) {
            manager->addPen(key, object);
        } else {
            manager->addBrush(key, object);
        }
    } else {
        // With no manager nobody would keep the object, so it is freed, and the block is released
        // so that it does not go on naming it.
        delete object;
        physical::release(block);
    }
}

std::uint32_t GWin16PrintDriver::deletePen(std::uint8_t* block) {
    unfileObject(block, physical::kPenTag);
    return 1;
}

void GWin16PrintDriver::unfileObject(std::uint8_t* block, std::uint32_t tag) {
    if (block == nullptr) {
        return;
    }
    const bool pen = tag == physical::kPenTag;
    // The next output hands a pen or brush on again, even one realised at the same place.
    const MPersistent*& current = pen ? currentPen_ : currentBrush_;
    // The lookup has to precede the release of the block, because it finds the object through the
    // block's tag and key.
    if (MPersistent* object = realisedObject(block, tag); object != nullptr && object == current) {
        current = nullptr;
    }
    const std::uint32_t key = physical::ownAddress(block);
    physical::release(block);
    if (GResourceMgr* manager = resourceManager()) {
        if (pen) {
            manager->releasePen(key);
        } else {
            manager->releaseBrush(key);
        }
    }
}

MPersistent* GWin16PrintDriver::realisedPen(const std::uint8_t* block) const {
    return realisedObject(block, physical::kPenTag);
}

MPersistent* GWin16PrintDriver::realisedBrush(const std::uint8_t* block) const {
    return realisedObject(block, physical::kBrushTag);
}

// Gives null when the block or the manager is missing. Otherwise physical::attribute decides from
// the block, the expected tag and the object filed under the key, so callers must be ready for
// null: selectPen and selectBrush then use a shared no-pen or no-brush.
MPersistent* GWin16PrintDriver::realisedObject(const std::uint8_t* block, std::uint32_t tag) const {
    GResourceMgr* manager = resourceManager();
    if (block == nullptr || manager == nullptr) {
        return nullptr;
    }
    const std::uint32_t key = physical::ownAddress(block);
    return physical::attribute(
        block, tag, tag == physical::kPenTag ? manager->penAt(key) : manager->brushAt(key));
}

std::int16_t GWin16PrintDriver::enumObj(std::uint8_t*, std::int16_t style,
                                        platform::EnumObjCallback callback, void* data) {
    switch (style) {
    case gdi::object::kPen:
        return enumPens(callback, data);
    case gdi::object::kBrush:
        return enumBrushes(callback, data);
    default:
        return 1;
    }
}

// Offers the styles 0 to 6 in black and in white, at most 14 pens, each one unit wide. The answer
// is that of the last callback; a zero from it ends the enumeration at once.
std::int16_t GWin16PrintDriver::enumPens(platform::EnumObjCallback callback, void* data) {
    if (callback == nullptr) {
        return 0;
    }
    std::int16_t answer = 1;
    for (std::int16_t style = kSolid; style <= 6; ++style) {
        for (const std::uint32_t colour : {0x000000u, 0xFFFFFFu}) {
            std::array<std::uint8_t, kLogicalPenSize> pen{};
            kitEncodeU16(pen.data(), static_cast<std::uint16_t>(style));
            kitEncodeU16(pen.data() + 2, 1);
            kitEncodeU16(pen.data() + 4, 1);
            kitEncodeU32(pen.data() + 6, colour);
            answer = callback(pen.data(), data);
            if (answer == 0) {
                return answer;
            }
        }
    }
    return answer;
}

// Returns the colour converted for the current mode, while physicalColor receives the colour as it
// came in.
std::uint32_t GWin16PrintDriver::colorInfo(std::uint8_t*, std::uint32_t color,
                                           std::uint8_t* physicalColor) {
    std::uint32_t answer = color;
    if (colourSpaceMode() == 0 || colourSpaceMode() == 2) {
        // Red is in the low byte and the weights add up to 100, so white stays 255. Pure red
        // 0x0000FF gives 255 * 30 / 100 = 76, and the multiplication repeats that byte in all
        // three places: 0x4C4C4C.
        const std::uint32_t gray =
            ((color & 0xFF) * 30 + ((color >> 8) & 0xFF) * 59 + ((color >> 16) & 0xFF) * 11) / 100;
        answer = gray * 0x010101;
    }
    if (physicalColor != nullptr) {
        kitEncodeU32(physicalColor, color);
    }
    return answer;
}

std::int16_t GWin16PrintDriver::fastBorder(const GBox*, std::int16_t, std::int16_t, std::uint32_t,
                                           std::uint8_t*, const std::uint8_t*, const std::uint8_t*,
                                           const GBox*) {
    return 1;
}

std::int16_t GWin16PrintDriver::setAttribute(std::uint8_t*, std::int16_t, std::int16_t,
                                             std::int16_t) {
    return 0;
}
