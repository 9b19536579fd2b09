// The device query and drawing escapes of the Windows print driver: which escapes the driver
// takes, the page and its offsets, the technology text, line caps, joins and miter limits,
// arc direction, polygon mode and the extended device capabilities.
#include "foundation/SettingIds.h"
#include "win16/GWin16PrintDriver.h"

#include "command/GPeripheral.h"
#include "config/GWin16DeviceMode.h"
#include "foundation/GCapabilities.h"
#include "foundation/GStringAttribute.h"
#include "foundation/SettingLookup.h"
#include "media/GMedia.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/DrawMode.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/Escapes.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

namespace escape = gdi::escape;

// Pattern rectangles: the logical brush (LOGBRUSH) and the drawing mode (DRAWMODE) handed
// to the brush realisation and the rectangle output.
constexpr std::size_t kLogicalBrushSize = 12;
constexpr std::size_t kDrawModeSize = 48;
constexpr std::uint16_t kHatchedBrush = 2;
constexpr std::uint16_t kCopyPen = 13;
// Support flags of a bitmap format the driver sets, gets and stretches.
constexpr std::int16_t kDibSupported = 11;

bool hasInput(const GEscapeBuffers& buffers, std::uint32_t size) {
    return buffers.input != nullptr && buffers.inputSize >= size;
}

bool hasOutput(const GEscapeBuffers& buffers, std::uint32_t size) {
    return buffers.output != nullptr && buffers.outputSize >= size;
}

// An optional block is absent or large enough.
bool optionalFits(const std::uint8_t* block, std::uint32_t blockSize, std::uint32_t size) {
    return block == nullptr || blockSize >= size;
}

std::int16_t inputWord(const GEscapeBuffers& buffers) {
    return static_cast<std::int16_t>(kitDecodeU16(buffers.input));
}

void putPair(const GEscapeBuffers& buffers, std::int32_t x, std::int32_t y) {
    kitEncodeU16(buffers.output, static_cast<std::uint16_t>(x));
    kitEncodeU16(buffers.output + 2, static_cast<std::uint16_t>(y));
}

// Line cap codes of the escape and of the print driver (0 round, 1 square, 2 flat).
std::int16_t capFromEscape(std::int16_t code) {
    return code == 0 ? 2 : code - 1;
}
std::int16_t capToEscape(std::int16_t cap) {
    return cap == 2 ? 0 : cap + 1;
}

// SETLINECAP and SETLINEJOIN: first the old code into the optional output (-1 while the
// style is the default one), then an optional new code 0 to 2 is applied and clears the mark,
// any other applies the default (-1) and sets it.
std::int16_t lineStyleEscape(const GEscapeBuffers& buffers, std::int16_t& atDefault,
                             std::int16_t currentCode,
                             const std::function<void(std::int16_t code)>& apply) {
    if (!optionalFits(buffers.input, buffers.inputSize, 2) ||
        !optionalFits(buffers.output, buffers.outputSize, 2)) {
        return 0;
    }
    if (buffers.output != nullptr) {
        kitEncodeU16(buffers.output, static_cast<std::uint16_t>(atDefault != 0 ? -1 : currentCode));
    }
    if (buffers.input != nullptr) {
        const std::int16_t code = inputWord(buffers);
        const bool valid = code >= 0 && code <= 2;
        apply(valid ? code : -1);
        atDefault = valid ? 0 : 1;
    }
    return 1;
}

} // namespace

std::int16_t GWin16PrintDriver::queryEscapeSupport(const GEscapeBuffers& buffers) {
    if (!hasInput(buffers, 2)) {
        return 0;
    }
    const std::int16_t number = inputWord(buffers);
    switch (number) {
    case escape::kNewFrame:
    case escape::kAbortDoc:
    case escape::kNextBand:
    case escape::kQueryEscSupport:
    case escape::kSetAbortProc:
    case escape::kStartDoc:
    case escape::kEndDoc:
    case escape::kGetPhysPageSize:
    case escape::kGetPrintingOffset:
    case escape::kGetScalingFactor:
    case escape::kSetCopyCount:
    case escape::kBandInfo:
    case escape::kResetDevice:
    case escape::kSetAllJustValues:
    case escape::kSetCharSet:
    case escape::kQueryDibSupport:
        return 1;
    case escape::kPassThrough:
        return passThroughTaken() ? 1 : 0;
    case escape::kDrawPatternRect:
        return rasterOnly(0) && !rasterOnly(1) ? 1 : 0;
    case escape::kBeginPath:
    case escape::kEndPath:
        return pathsAllowed() ? 1 : 0;
    case escape::kClipToPath:
        return clipToPathAllowed() && !rasterOnly(0) ? 1 : 0;
    case escape::kGetTechnology:
    case escape::kSetLineCap:
    case escape::kSetLineJoin:
    case escape::kSetMiterLimit:
    case escape::kExtDeviceCaps:
    case escape::kSetArcDirection:
    case escape::kSetPolyMode:
    case escape::kRawPclXl:
        return rasterOnly(0) ? 0 : 1;
    default:
        return escapeModuleQuery(number);
    }
}

std::int16_t GWin16PrintDriver::queryDibSupport(const GEscapeBuffers& buffers) {
    // BITMAPINFOHEADER: planes at 12, bit count at 14, compression at 16.
    if (!hasInput(buffers, 20)) {
        return 0;
    }
    const std::uint16_t planes = kitDecodeU16(buffers.input + 12);
    const std::uint16_t bits = kitDecodeU16(buffers.input + 14);
    const std::uint32_t compression = kitDecodeU32(buffers.input + 16);
    const bool bitsSupported =
        bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    const std::int16_t flags = planes == 1 && bitsSupported && compression <= 2 ? kDibSupported : 0;
    // The flags are the answer, and also go into an output word when there is one.
    if (hasOutput(buffers, 2)) {
        kitEncodeU16(buffers.output, static_cast<std::uint16_t>(flags));
    }
    return flags;
}

namespace {

// The media of the device mode's paper: a user size (flagged) from its own list, else the
// first media of the driver's list with the paper's id at the device mode's orientation and
// resolution; null when there is none.
std::unique_ptr<GMedia> deviceModeMedia(GWin16PrintDriver& driver, bool& userSize) {
    userSize = false;
    const GWin16DeviceMode* mode = driver.deviceMode();
    if (mode == nullptr) {
        return nullptr;
    }
    const GWin16DeviceMode::PublicRecord record = mode->publicRecord();
    std::int16_t sizeId = 0;
    if (!driver.mapSystemToDriverId(record.dmPaperSize, sizeId)) {
        return nullptr;
    }
    if (record.dmPaperSize >= 256 && sizeId >= kFirstUserPaperSize &&
        sizeId <= kLastUserPaperSize) {
        userSize = true;
        return std::unique_ptr<GMedia>(driver.mediaForSizeId(sizeId));
    }
    std::unique_ptr<GMedia> found;
    std::int32_t count = 0;
    driver.enumerateMedia(
        [&](const GMedia& media, std::int16_t) {
            if (media.sizeId() != sizeId) {
                return false;
            }
            found = std::make_unique<GMedia>(media);
            return true;
        },
        record.dmOrientation == 1 ? 0 : 90, static_cast<std::uint16_t>(mode->xResolution()),
        static_cast<std::uint16_t>(mode->yResolution()), false, false, count);
    return found;
}

} // namespace

std::int16_t GWin16PrintDriver::physicalPageSize(const GEscapeBuffers& buffers) {
    if (!hasOutput(buffers, 4)) {
        return 0;
    }
    bool userSize = false;
    const std::unique_ptr<GMedia> media = deviceModeMedia(*this, userSize);
    if (media == nullptr) {
        return -1;
    }
    putPair(buffers, media->paperSize().x, media->paperSize().y);
    return 1;
}

std::int16_t GWin16PrintDriver::printingOffset(const GEscapeBuffers& buffers) {
    if (!hasOutput(buffers, 4)) {
        return 0;
    }
    bool userSize = false;
    const std::unique_ptr<GMedia> media = deviceModeMedia(*this, userSize);
    if (media == nullptr) {
        return -1;
    }
    std::int32_t x = media->imageableOrigin().x;
    std::int32_t y = media->imageableOrigin().y;
    std::int16_t edgeToEdge = 0;
    if (settingValue(settingsRoot(), kEdgeToEdgeId, edgeToEdge) && edgeToEdge == 1 && !userSize) {
        // Margins in ten-thousandths of an inch; portrait takes 0x1F5 across.
        std::int16_t across = 0;
        std::int16_t down = 0;
        settingValue(printerConfiguration(), kHorizontalMarginId, across);
        settingValue(printerConfiguration(), kVerticalMarginId, down);
        if (deviceMode()->publicRecord().dmOrientation != 1) {
            std::swap(across, down);
        }
        x = across * std::int32_t{deviceMode()->xResolution()} / 10000;
        y = down * std::int32_t{deviceMode()->yResolution()} / 10000;
    }
    putPair(buffers, x, y);
    return 1;
}

std::int16_t GWin16PrintDriver::technology(const GEscapeBuffers& buffers) {
    const auto* writer = dynamic_cast<const GPeripheral*>(printingLanguage());
    const GConfiguration* configuration = writer != nullptr ? writer->configuration() : nullptr;
    const auto* text =
        configuration != nullptr
            ? dynamic_cast<const GStringAttribute*>(configuration->findById(kTechnologyTextId))
            : nullptr;
    if (text == nullptr) {
        return 0;
    }
    const std::string& value = text->value();
    if (buffers.output == nullptr) {
        return static_cast<std::int16_t>(value.size());
    }
    if (buffers.outputSize <= value.size()) {
        return 0;
    }
    std::memcpy(buffers.output, value.c_str(), value.size() + 1);
    return 1;
}

std::int16_t GWin16PrintDriver::scalingFactor(const GEscapeBuffers& buffers) {
    if (!hasOutput(buffers, 4)) {
        return 0;
    }
    putPair(buffers, 0, 0);
    return 1;
}

std::int16_t GWin16PrintDriver::drawPatternRect(const GEscapeBuffers& buffers) {
    // DRAWPATRECT: position and size (16-bit x, y each), pattern style, pattern.
    if (!hasInput(buffers, 12)) {
        return 0;
    }
    const auto at = [&](std::size_t offset) {
        return static_cast<std::int16_t>(kitDecodeU16(buffers.input + offset));
    };
    const std::int16_t style = at(8);
    const std::int16_t pattern = at(10);
    // The logical brush: style (0 solid, 2 hatched), colour, hatch index, background.
    std::uint8_t brush[kLogicalBrushSize] = {};
    std::uint32_t colour = 0;
    switch (style) {
    case 0:
        break;
    case 1:
        colour = 0xFFFFFF;
        break;
    case 2: { // the pattern is the percentage of black
        const auto level =
            static_cast<std::uint32_t>(255 - std::clamp<int>(pattern, 0, 100) * 255 / 100);
        colour = level | level << 8 | level << 16;
        break;
    }
    case 3:
        kitEncodeU16(brush, kHatchedBrush);
        kitEncodeU16(brush + 6, static_cast<std::uint16_t>(pattern));
        break;
    default:
        return 0;
    }
    kitEncodeU32(brush + 2, colour);
    kitEncodeU32(brush + 8, 0xFFFFFF); // the hatch's background
    // Copy-pen raster operation over an opaque white background, black text.
    std::uint8_t drawMode[kDrawModeSize] = {};
    kitEncodeU16(drawMode + platform::kDrawModeRop2, kCopyPen);
    kitEncodeU16(drawMode + platform::kDrawModeBkMode, platform::kBkModeOpaque);
    kitEncodeU32(drawMode + 4, 0xFFFFFF);

    const std::uint32_t size = realizeObject(device_, gdi::object::kBrush, brush, nullptr, nullptr);
    if (size == 0) {
        return 0;
    }
    std::vector<std::uint8_t> physical(size);
    if (realizeObject(device_, gdi::object::kBrush, brush, physical.data(), nullptr) == 0) {
        return 0;
    }
    const GPoint corners[2] = {
        {at(0), at(2)},
        {static_cast<std::int16_t>(at(0) + at(4)), static_cast<std::int16_t>(at(2) + at(6))}};
    rectangle(corners, nullptr, physical.data(), drawMode, nullptr);
    // The realised brush goes before its block.
    realizeObject(device_, -gdi::object::kBrush, physical.data(), nullptr, nullptr);
    return 1;
}

std::int16_t GWin16PrintDriver::setLineCap(const GEscapeBuffers& buffers) {
    return lineStyleEscape(buffers, lineCapAtDefault_, capToEscape(lineCap()),
                           [this](std::int16_t code) {
                               setLineStyle(code >= 0 ? capFromEscape(code) : kDefaultLineCap,
                                            lineJoin(), miterLimit());
                           });
}

std::int16_t GWin16PrintDriver::setLineJoin(const GEscapeBuffers& buffers) {
    return lineStyleEscape(buffers, lineJoinAtDefault_, lineJoin(), [this](std::int16_t code) {
        setLineStyle(lineCap(), code >= 0 ? code : kDefaultLineJoin, miterLimit());
    });
}

std::int16_t GWin16PrintDriver::setMiterLimit(const GEscapeBuffers& buffers) {
    if (!optionalFits(buffers.input, buffers.inputSize, 2) ||
        !optionalFits(buffers.output, buffers.outputSize, 2)) {
        return 0;
    }
    if (buffers.output != nullptr) {
        kitEncodeU16(buffers.output,
                     static_cast<std::uint16_t>(static_cast<std::int16_t>(miterLimit())));
    }
    if (buffers.input != nullptr) {
        const std::int16_t limit = inputWord(buffers);
        if (limit == -1) {
            setLineStyle(lineCap(), lineJoin(), kDefaultMiterLimit);
        } else if (limit <= 0) {
            return 0;
        } else {
            setLineStyle(lineCap(), lineJoin(), static_cast<float>(limit));
        }
    }
    return 1;
}

std::int16_t GWin16PrintDriver::setArcDirection(const GEscapeBuffers& buffers) {
    if (!optionalFits(buffers.input, buffers.inputSize, 2)) {
        return 0;
    }
    const std::int16_t previous = arcDirection() == 0 ? 1 : 0;
    if (buffers.input != nullptr) {
        setArcDirection(static_cast<std::int16_t>(inputWord(buffers) == 1 ? 0 : 1));
    }
    return previous;
}

std::int16_t GWin16PrintDriver::setPolyMode(const GEscapeBuffers& buffers) {
    if (!hasInput(buffers, 2)) {
        return 0;
    }
    const std::int16_t mode = inputWord(buffers);
    if (mode < 1 || mode > 3) {
        return 0;
    }
    const std::int16_t previous = polygonMode_;
    polygonMode_ = mode;
    return previous;
}

std::int16_t GWin16PrintDriver::extDeviceCaps(const GEscapeBuffers& buffers) {
    if (!hasInput(buffers, 2) || !hasOutput(buffers, 4)) {
        return 0;
    }
    std::uint32_t value = 0;
    switch (inputWord(buffers)) {
    case 1:
        value = 0xFFFF;
        if (const GCapabilities* styles = printerCapabilities(kPenStyleCapsId)) {
            std::uint16_t mask = styles->isSet(0) || styles->isSet(2) ? 0x2 : 0;
            if (styles->isSet(1)) {
                mask |= 0x4;
            }
            for (std::uint16_t bit = 3; bit <= 14; ++bit) {
                if (styles->isSet(bit)) {
                    mask |= static_cast<std::uint16_t>(0x10u << (bit - 3));
                }
            }
            value = static_cast<std::uint32_t>(
                static_cast<std::int32_t>(static_cast<std::int16_t>(mask)));
        }
        break;
    case 2:
        value = 0x80008;
        break;
    case 3:
        if (capabilityComposite() != nullptr && pathsAllowed()) {
            value = clipToPathAllowed() ? 15 : 3;
        }
        break;
    case 4:
        value = 0xFFFF;
        break;
    case 5:
        value = 1;
        break;
    case 7:
        value = 7;
        break;
    default:
        return 0;
    }
    kitEncodeU32(buffers.output, value);
    return 1;
}

std::int16_t GWin16PrintDriver::refreshQueryConfiguration(const GEscapeBuffers&) {
    // Only Windows 95 has the query driver refresh its configuration from the printer, and
    // the query drivers do not refresh yet: nothing is refreshed.
    return 0;
}
