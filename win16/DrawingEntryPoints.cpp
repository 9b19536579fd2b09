// The drawing entry points. Each wears the floating-point bracket, finds the print driver of
// its PDEVICE and routes the call: to the driver object, to the raster engine for a memory
// bitmap or the current band, or nowhere. Without a driver each answers its default; a call
// that the current band does not take answers its dropped value.
#include "platform/win16/gdi/DriverEntryPoints.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/DrawMode.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/RasterOperations.h"
#include "win16/CallRouting.h"
#include "win16/DibTransferSeam.h"
#include "win16/FloatingPointBracket.h"
#include "win16/GWin16PrintDriver.h"
#include "win16/PDevice.h"
#include "win16/RasterEngineSeam.h"

#include <algorithm>
#include <vector>

namespace {

constexpr DWORD kTextNotDone = 0x80000000u;
constexpr DWORD kWhite = 0xFFFFFFu;
// Pattern of the raster engine's brushes for memory bitmaps.
constexpr INT16 kPatternSize = 16;
// Size of the bitmap info that copyBitmapToDib writes: header and two palette entries.
constexpr DWORD kDibCopyInfoSize = 48;
// The width field of a device-independent bitmap's info header.
constexpr std::size_t kDibWidth = 4;

// Set while SETDIBITSTODEVICE stretches onto a scaled band: a call arriving meanwhile takes the
// unscaled path.
bool scaledTransferRunning = false;

// Scales a rectangle given by a corner and its extents on the band.
void scaleExtent(const GWin16BandHandler& band, INT16& x, INT16& y, INT16& width, INT16& height) {
    INT16 right = static_cast<INT16>(x + width);
    INT16 bottom = static_cast<INT16>(y + height);
    band.scalePoint(x, y);
    band.scalePoint(right, bottom);
    width = static_cast<INT16>(right - x);
    height = static_cast<INT16>(bottom - y);
}

// A scaled copy of a clip rectangle, or null without one.
const GBox* scaledClip(const GWin16BandHandler& band, const GBox* clip, GBox& copy) {
    if (clip == nullptr) {
        return nullptr;
    }
    copy = *clip;
    band.scaleRect(copy);
    return &copy;
}

// The band path of BITBLT.
INT16 bitBltOnBand(GWin16PrintDriver& driver, BYTE* band, INT16 destinationX,
                   INT16 destinationY, BYTE* source, INT16 sourceX, INT16 sourceY, INT16 width,
                   INT16 height, DWORD rasterOperation, const BYTE* brush, const BYTE* drawMode) {
    GWin16BandHandler& handler = driver.bandHandler();
    bool scaled = false;
    const bool readsSource = source != nullptr && pdevice::isMemoryBitmap(source) &&
                             ropUsesSource(static_cast<std::uint8_t>(rasterOperation >> 16));
    if (handler.isScaled() && readsSource) {
        BYTE* bits = nullptr;
        BYTE* copy = copyBitmapToDib(source, bits);
        if (copy == nullptr) {
            return 1;
        }
        const auto copyWidth = static_cast<INT16>(kitDecodeU16(source + pdevice::kWidthOffset));
        const auto copyHeight = static_cast<INT16>(kitDecodeU16(source + pdevice::kHeightOffset));
        width = std::min<INT16>(width, static_cast<INT16>(copyWidth - sourceX));
        height = std::min<INT16>(height, static_cast<INT16>(copyHeight - sourceY));
        const DWORD bitsSize =
            static_cast<DWORD>(copyHeight) * ((static_cast<DWORD>(copyWidth) + 31) / 32 * 4);
        deviceBitmapBits(&driver, source, 1, 0, static_cast<UINT16>(copyHeight), bits, bitsSize,
                         copy, kDibCopyInfoSize, drawMode, nullptr);
        INT16 x = destinationX;
        INT16 y = destinationY;
        INT16 scaledWidth = width;
        INT16 scaledHeight = height;
        scaleExtent(handler, x, y, scaledWidth, scaledHeight);
        if (scaledWidth != 0 && scaledHeight != 0) {
            // The copy's rows run bottom-up.
            stretchDIBits(&driver, band, 0, x, y, scaledWidth, scaledHeight, sourceX,
                          static_cast<INT16>(copyHeight - sourceY - height), width, height, bits,
                          bitsSize, copy, kDibCopyInfoSize, nullptr, rasterOperation, brush,
                          drawMode, nullptr, 1);
        }
        freeDibCopy(copy);
        return 1;
    }
    if (!handler.clipBlt(destinationX, destinationY, sourceY, width, height, scaled)) {
        return 1;
    }
    if (handler.isScaled()) {
        width = width == 0 ? INT16{1} : width;
        height = height == 0 ? INT16{1} : height;
    }
    return bitBltOnBitmap(band, destinationX, destinationY, source, sourceX, sourceY, width,
                          height, rasterOperation, brush, drawMode, 1);
}

// The band path of OUTPUT.
INT16 outputOnBand(GWin16BandHandler& band, BYTE* bitmap, INT16 style, INT16 count,
                   GPoint* points, const BYTE* pen, const BYTE* brush, const BYTE* drawMode,
                   const GBox* clip) {
    if (points == nullptr || count < 1) {
        return 1;
    }
    INT16 firstY = points[0].y;
    bool scaled = false;
    if (!band.clipFirstPointY(firstY, scaled)) {
        return 1;
    }
    // Scan lines and polylines: the further points are scaled into a copy.
    if (scaled && (style == gdi::output::kScanLines || style == gdi::output::kPolyline)) {
        std::vector<GPoint> copy(points, points + count);
        copy[0].y = firstY;
        for (std::size_t i = 1; i < copy.size(); ++i) {
            band.scalePoint(copy[i].x, copy[i].y);
        }
        return outputOnBitmap(bitmap, style, count, copy.data(), pen, brush, drawMode, clip);
    }
    const INT16 callersY = points[0].y;
    points[0].y = firstY;
    const INT16 result = outputOnBitmap(bitmap, style, count, points, pen, brush, drawMode, clip);
    points[0].y = callersY;
    return result;
}

// Text forced to black for the raster engine: a text colour other than white becomes 0 while
// the call runs.
class BlackText {
public:
    BlackText(const GWin16PrintDriver& driver, BYTE* drawMode) {
        if (drawMode != nullptr && driver.textAsBlack()) {
            const DWORD colour = kitDecodeU32(drawMode + platform::kDrawModeTextColor);
            if ((colour & kWhite) != kWhite) {
                drawMode_ = drawMode;
                colour_ = colour;
                kitEncodeU32(drawMode + platform::kDrawModeTextColor, 0);
            }
        }
    }
    ~BlackText() {
        if (drawMode_ != nullptr) {
            kitEncodeU32(drawMode_ + platform::kDrawModeTextColor, colour_);
        }
    }
    BlackText(const BlackText&) = delete;
    BlackText& operator=(const BlackText&) = delete;

private:
    BYTE* drawMode_ = nullptr;
    DWORD colour_ = 0;
};

// The physical colour of the raster engine, written as 4 bytes where given.
DWORD colorInfoFor(const BYTE* bitmap, DWORD color, BYTE* physicalColor) {
    std::uint32_t physical = 0;
    const DWORD answer =
        colorInfoOnBitmap(bitmap, color, physicalColor != nullptr ? &physical : nullptr);
    if (physicalColor != nullptr) {
        kitEncodeU32(physicalColor, physical);
    }
    return answer;
}

} // namespace

PD_EXPORT INT16 BITBLT(BYTE* destination, INT16 destinationX, INT16 destinationY, BYTE* source,
                       INT16 sourceX, INT16 sourceY, INT16 width, INT16 height,
                       DWORD rasterOperation, const BYTE* brush, const BYTE* drawMode) {
    FloatingPointBracket bracket;
    GWin16PrintDriver* driver = driverFromDevice(destination);
    if (driver == nullptr) {
        return 0;
    }
    // A bitmap without bits is no source.
    if (source != nullptr && pdevice::isMemoryBitmap(source) && pdevice::bitsReference(source) == 0) {
        source = nullptr;
    }
    switch (routeCall(driver, destination, CallKind::Graphics)) {
    case Route::Driver:
        return driver->bitBlt(destination, destinationX, destinationY, source, sourceX, sourceY,
                              width, height, rasterOperation, brush, drawMode);
    case Route::MemoryBitmap:
        return bitBltOnBitmap(destination, destinationX, destinationY, source, sourceX, sourceY,
                              width, height, rasterOperation, brush, drawMode, 1);
    case Route::Band:
        return bitBltOnBand(*driver, destination, destinationX, destinationY, source, sourceX,
                            sourceY, width, height, rasterOperation, brush, drawMode);
    case Route::Dropped:
        break;
    }
    return 1;
}

PD_EXPORT DWORD COLORINFO(BYTE* device, DWORD color, BYTE* physicalColor) {
    FloatingPointBracket bracket;
    if (device == nullptr) {
        return color;
    }
    GWin16PrintDriver* driver = driverFromDevice(device);
    if (driver == nullptr) {
        return colorInfoFor(device, color, physicalColor);
    }
    switch (routeCall(driver, device, CallKind::Object)) {
    case Route::Driver:
        return driver->colorInfo(device, color, physicalColor);
    case Route::MemoryBitmap:
    case Route::Band:
        return colorInfoFor(device, color, physicalColor);
    case Route::Dropped:
        break;
    }
    return color;
}

PD_EXPORT INT16 ENUMDFONTS(BYTE* device, const char* faceName,
                           platform::EnumFontCallback callback, void* clientData) {
    FloatingPointBracket bracket;
    GWin16PrintDriver* driver = driverFromDevice(device);
    if (driver == nullptr) {
        return 0;
    }
    switch (routeCall(driver, device, CallKind::TextQuery)) {
    case Route::Driver:
        return driver->enumDFonts(device, faceName, callback, clientData);
    case Route::MemoryBitmap:
    case Route::Band:
        return platform::graphicsInterface().engineEnumerateFont(faceName, callback, clientData);
    case Route::Dropped:
        break;
    }
    return 0;
}

PD_EXPORT INT16 ENUMOBJ(BYTE* device, INT16 style, platform::EnumObjCallback callback,
                        void* clientData) {
    FloatingPointBracket bracket;
    GWin16PrintDriver* driver = driverFromDevice(device);
    if (driver == nullptr) {
        return 0;
    }
    switch (routeCall(driver, device, CallKind::Object)) {
    case Route::Driver:
        return driver->enumObj(device, style, callback, clientData);
    case Route::MemoryBitmap:
    case Route::Band:
        return platform::graphicsInterface().dmEnumObj(device, style, callback, clientData);
    case Route::Dropped:
        break;
    }
    return 0;
}

PD_EXPORT INT16 OUTPUT(BYTE* device, INT16 style, INT16 count, GPoint* points, DWORD pointsSize,
                       const BYTE* pen, const BYTE* brush, const BYTE* drawMode,
                       const GBox* clip) {
    FloatingPointBracket bracket;
    GWin16PrintDriver* driver = driverFromDevice(device);
    if (driver == nullptr) {
        return 0;
    }
    const Route route = routeCall(driver, device, CallKind::Graphics);
    if (route == Route::Driver) {
        return driver->output(device, style, count, points, pointsSize, pen, brush, drawMode,
                              clip);
    }
    // The raster engine reads `count` points: a count beyond the points draws nothing.
    if (route == Route::Dropped || count < 0 ||
        static_cast<DWORD>(count) > pointsSize / sizeof(GPoint)) {
        return 1;
    }
    if (route == Route::MemoryBitmap) {
        return outputOnBitmap(device, style, count, points, pen, brush, drawMode, clip);
    }
    return outputOnBand(driver->bandHandler(), device, style, count, points, pen, brush,
                        drawMode, clip);
}

PD_EXPORT DWORD PIXEL(BYTE* device, INT16 x, INT16 y, DWORD physicalColor, const BYTE* drawMode) {
    FloatingPointBracket bracket;
    GWin16PrintDriver* driver = driverFromDevice(device);
    if (driver == nullptr) {
        return kTextNotDone;
    }
    bool scaled = false;
    switch (routeCall(driver, device, CallKind::Graphics)) {
    case Route::Driver:
        return driver->pixel(device, x, y, physicalColor, drawMode);
    case Route::Band:
        if (!driver->bandHandler().clipPoint(x, y, scaled)) {
            break;
        }
        [[fallthrough]];
    case Route::MemoryBitmap:
        return pixelOnBitmap(device, x, y, physicalColor, drawMode);
    case Route::Dropped:
        break;
    }
    return 1;
}

PD_EXPORT DWORD REALIZEOBJECT(BYTE* device, INT16 style, const BYTE* logicalObject,
                              BYTE* physicalObject, const BYTE* textTransform) {
    FloatingPointBracket bracket;
    if (device == nullptr) {
        return 0;
    }
    GWin16PrintDriver* driver = driverFromDevice(device);
    if (driver == nullptr) {
        if (!pdevice::isMemoryBitmap(device)) {
            return 0;
        }
        // The raster engine realises the object for the memory bitmap.
        BitmapBrush brush;
        buildBitmapBrush(brush, device, logicalObject, physicalObject != nullptr);
        return realizeObjectOnBitmap(device, kPatternSize, kPatternSize, 1, style,
                                     bitmapBrushDescriptor(brush), physicalObject, textTransform);
    }
    if (driver->isRealizingFont()) {
        return driver->realizeObject(device, style, logicalObject, physicalObject, textTransform);
    }
    const CallKind kind = style == gdi::object::kFont || style == -gdi::object::kFont
                              ? CallKind::TextQuery
                              : CallKind::Object;
    switch (routeCall(driver, device, kind)) {
    case Route::Driver:
        return driver->realizeObject(device, style, logicalObject, physicalObject, textTransform);
    case Route::MemoryBitmap:
    case Route::Band:
        return driver->realizeBitmapObject(device, style, logicalObject, physicalObject,
                                           textTransform);
    case Route::Dropped:
        break;
    }
    return 0;
}

PD_EXPORT INT16 SCANLR(BYTE* device, INT16 x, INT16 y, DWORD physicalColor, INT16 style) {
    FloatingPointBracket bracket;
    GWin16PrintDriver* driver = driverFromDevice(device);
    if (driver == nullptr) {
        return -1;
    }
    bool scaled = false;
    switch (routeCall(driver, device, CallKind::Graphics)) {
    case Route::Driver:
        return driver->scanLR(device, x, y, physicalColor, style);
    case Route::Band:
        if (!driver->bandHandler().clipPoint(x, y, scaled)) {
            break;
        }
        [[fallthrough]];
    case Route::MemoryBitmap:
        return platform::graphicsInterface().dmScanLR(device, x, y, physicalColor, style);
    case Route::Dropped:
        break;
    }
    return -1;
}

PD_EXPORT DWORD STRBLT(BYTE* device, INT16 x, INT16 y, const GBox* clip, const char* string,
                       INT16 count, const BYTE* font, BYTE* drawMode, const BYTE* textTransform) {
    FloatingPointBracket bracket;
    GWin16PrintDriver* driver = driverFromDevice(device);
    if (driver == nullptr) {
        return kTextNotDone;
    }
    bool scaled = false;
    switch (routeCall(driver, device, count < 0 ? CallKind::TextQuery : CallKind::Text)) {
    case Route::Driver:
        return driver->strBlt(device, x, y, clip, string, count, font, drawMode, textTransform);
    case Route::Band:
        if (count >= 0 && !driver->bandHandler().clipStrBltRect(x, y, clip, scaled)) {
            break;
        }
        [[fallthrough]];
    case Route::MemoryBitmap:
        return extTextOutOnBitmap(device, x, y, clip, string, count, font, drawMode,
                                  textTransform, nullptr, nullptr, 0, 1.0f, 1.0f);
    case Route::Dropped:
        break;
    }
    return 1;
}

PD_EXPORT DWORD EXTTEXTOUT(BYTE* device, INT16 x, INT16 y, const GBox* clip, const char* string,
                           INT16 count, const BYTE* font, BYTE* drawMode,
                           const BYTE* textTransform, const INT16* widths, const GBox* opaque,
                           UINT16 options) {
    FloatingPointBracket bracket;
    GWin16PrintDriver* driver = driverFromDevice(device);
    if (driver == nullptr) {
        return kTextNotDone;
    }
    const Route route =
        driver->textHookFlag() == 1
            ? Route::Driver
            : routeCall(driver, device, count < 0 ? CallKind::TextQuery : CallKind::Text);
    if (route == Route::Driver) {
        return driver->extTextOut(device, x, y, clip, string, count, font, drawMode,
                                  textTransform, widths, opaque, options);
    }
    if (route == Route::Dropped || (route == Route::Band && count == 0)) {
        return 1;
    }
    const BlackText black(*driver, drawMode);
    float xScale = 1.0f;
    float yScale = 1.0f;
    if (route == Route::Band && count > 0) {
        GWin16BandHandler& band = driver->bandHandler();
        band.clipText(x, y, clip, opaque);
        xScale = band.xScale();
        yScale = band.yScale();
    }
    return extTextOutOnBitmap(device, x, y, clip, string, count, font, drawMode, textTransform,
                              widths, opaque, options, xScale, yScale);
}

PD_EXPORT INT16 GETCHARWIDTH(BYTE* device, INT16* widths, UINT16 first, UINT16 last,
                             const BYTE* font, const BYTE* drawMode, const BYTE* fontTransform) {
    FloatingPointBracket bracket;
    GWin16PrintDriver* driver = driverFromDevice(device);
    if (driver != nullptr && routeCall(driver, device, CallKind::TextQuery) == Route::Driver) {
        return driver->getCharWidth(device, widths, first, last, font, drawMode, fontTransform);
    }
    return 0;
}

PD_EXPORT INT16 FASTBORDER(const GBox* rectangle, INT16 horizontalBorder, INT16 verticalBorder,
                           DWORD rasterOperation, BYTE* device, const BYTE* brush,
                           const BYTE* drawMode, const GBox* clip) {
    FloatingPointBracket bracket;
    GWin16PrintDriver* driver = driverFromDevice(device);
    if (driver == nullptr) {
        return 0;
    }
    switch (routeCall(driver, device, CallKind::Graphics)) {
    case Route::Driver:
        return driver->fastBorder(rectangle, horizontalBorder, verticalBorder, rasterOperation,
                                  device, brush, drawMode, clip);
    case Route::MemoryBitmap:
    case Route::Band:
        // Nothing is drawn: the graphics interface draws the border itself.
        return 1;
    case Route::Dropped:
        break;
    }
    return 0;
}

PD_EXPORT INT16 SETATTRIBUTE(BYTE* device, INT16 state, INT16 index, INT16 attribute) {
    FloatingPointBracket bracket;
    GWin16PrintDriver* driver = driverFromDevice(device);
    if (driver != nullptr && routeCall(driver, device, CallKind::Graphics) == Route::Driver) {
        return driver->setAttribute(device, state, index, attribute);
    }
    return 0;
}

PD_EXPORT INT16 STRETCHDIB(BYTE* device, INT16 getSet, INT16 destinationX, INT16 destinationY,
                           INT16 destinationWidth, INT16 destinationHeight, INT16 sourceX,
                           INT16 sourceY, INT16 sourceWidth, INT16 sourceHeight,
                           const BYTE* bits, DWORD bitsSize, const BYTE* bitmapInfo,
                           DWORD bitmapInfoSize, const BYTE* conversionInfo,
                           DWORD rasterOperation, const BYTE* brush, const BYTE* drawMode,
                           const GBox* clip) {
    FloatingPointBracket bracket;
    if (device == nullptr) {
        return 0;
    }
    GWin16PrintDriver* driver = driverFromDevice(device);
    const Route route = driver != nullptr ? routeCall(driver, device, CallKind::Graphics)
                        : pdevice::isMemoryBitmap(device) ? Route::MemoryBitmap
                                                          : Route::Dropped;
    if (route == Route::Driver) {
        return driver->stretchDIB(device, getSet, destinationX, destinationY, destinationWidth,
                                  destinationHeight, sourceX, sourceY, sourceWidth, sourceHeight,
                                  bits, bitsSize, bitmapInfo, bitmapInfoSize, conversionInfo,
                                  rasterOperation, brush, drawMode, clip);
    }
    if (route == Route::Dropped) {
        return 0;
    }
    GBox scaled{};
    if (route == Route::Band && !scaledTransferRunning) {
        const GWin16BandHandler& band = driver->bandHandler();
        scaleExtent(band, destinationX, destinationY, destinationWidth, destinationHeight);
        clip = scaledClip(band, clip, scaled);
    }
    return stretchDIBits(driver, device, getSet, destinationX, destinationY, destinationWidth,
                         destinationHeight, sourceX, sourceY, sourceWidth, sourceHeight, bits,
                         bitsSize, bitmapInfo, bitmapInfoSize, conversionInfo, rasterOperation,
                         brush, drawMode, clip, route == Route::Band ? 1 : 0);
}

PD_EXPORT INT16 SETDIBITSTODEVICE(BYTE* device, INT16 x, INT16 y, UINT16 firstScan,
                                  UINT16 scanCount, const GBox* clip, const BYTE* drawMode,
                                  const BYTE* bits, DWORD bitsSize, const BYTE* bitmapInfo,
                                  DWORD bitmapInfoSize, const BYTE* conversionInfo) {
    FloatingPointBracket bracket;
    if (device == nullptr) {
        return 0;
    }
    GWin16PrintDriver* driver = driverFromDevice(device);
    const Route route = driver != nullptr ? routeCall(driver, device, CallKind::Graphics)
                        : pdevice::isMemoryBitmap(device) ? Route::MemoryBitmap
                                                          : Route::Dropped;
    if (route == Route::Driver) {
        return driver->setDIBitsToDevice(device, x, y, firstScan, scanCount, clip, drawMode, bits,
                                         bitsSize, bitmapInfo, bitmapInfoSize, conversionInfo);
    }
    if (route == Route::Dropped) {
        return 0;
    }
    if (route == Route::Band && driver->bandHandler().isScaled() && !scaledTransferRunning &&
        bitmapInfo != nullptr && bitmapInfoSize >= kDibWidth + 4) {
        const GWin16BandHandler& band = driver->bandHandler();
        const auto dibWidth = static_cast<INT16>(kitDecodeU32(bitmapInfo + kDibWidth));
        INT16 scaledX = x;
        INT16 scaledY = y;
        INT16 width = dibWidth;
        INT16 height = static_cast<INT16>(scanCount);
        scaleExtent(band, scaledX, scaledY, width, height);
        GBox scaled{};
        clip = scaledClip(band, clip, scaled);
        scaledTransferRunning = true;
        const INT16 result = stretchDIBits(
            driver, device, 0, scaledX, scaledY, width, height, 0, static_cast<INT16>(firstScan),
            dibWidth, static_cast<INT16>(scanCount), bits, bitsSize, bitmapInfo, bitmapInfoSize,
            conversionInfo, gdi::rop::kSourceCopy, nullptr, drawMode, clip, 1);
        scaledTransferRunning = false;
        return result;
    }
    return setDIBitsToTarget(driver, device, x, y, firstScan, scanCount, clip, drawMode, bits,
                             bitsSize, bitmapInfo, bitmapInfoSize, conversionInfo,
                             route == Route::Band ? 1 : 0);
}

PD_EXPORT INT16 DEVICEBITMAPBITS(BYTE* bitmap, INT16 getSet, UINT16 firstScan, UINT16 scanCount,
                                 BYTE* bits, DWORD bitsSize, BYTE* bitmapInfo,
                                 DWORD bitmapInfoSize, const BYTE* drawMode,
                                 const BYTE* conversionInfo) {
    FloatingPointBracket bracket;
    if (bitmap == nullptr || !pdevice::isMemoryBitmap(bitmap)) {
        return 0;
    }
    return deviceBitmapBits(driverFromDevice(bitmap), bitmap, getSet, firstScan, scanCount, bits,
                            bitsSize, bitmapInfo, bitmapInfoSize, drawMode, conversionInfo);
}

PD_EXPORT INT16 DEVICEBITMAP(BYTE* /*device*/, INT16 /*command*/, BYTE* /*bitmap*/,
                             BYTE* /*bits*/) {
    FloatingPointBracket bracket;
    return 0;
}
