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
#include <type_traits>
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
INT16 bitBltOnBand(GWin16PrintDriver& driver, BYTE* band, INT16 destinationX, INT16 destinationY,
                   BYTE* source, INT16 sourceX, INT16 sourceY, INT16 width, INT16 height,
                   DWORD rasterOperation, const BYTE* brush, const BYTE* drawMode) {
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
    return bitBltOnBitmap(band, destinationX, destinationY, source, sourceX, sourceY, width, height,
                          rasterOperation, brush, drawMode, 1);
}

// The band path of OUTPUT.
INT16 outputOnBand(GWin16BandHandler& band, BYTE* bitmap, INT16 style, INT16 count, GPoint* points,
                   const BYTE* pen, const BYTE* brush, const BYTE* drawMode, const GBox* clip) {
    if (points == nullptr || count < 1) {
        return 1;
    }
    // The engine draws scan lines only. Every other figure goes back to the graphics interface,
    // which breaks it into scan lines that each meet the band test: dropped here for a first
    // point outside the band, it would be lost on the bands it crosses.
    if (style != gdi::output::kScanLines) {
        return -1;
    }
    INT16 firstY = points[0].y;
    bool scaled = false;
    if (!band.clipFirstPointY(firstY, scaled)) {
        return 1;
    }
    // The further points of scan lines are scaled into a copy.
    if (scaled) {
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

// Text forced to black for the raster engine: a text colour other than white becomes black
// while the call runs, both the physical colour and the logical one that the engine draws with.
class BlackText {
public:
    BlackText(const GWin16PrintDriver& driver, BYTE* drawMode) {
        if (drawMode != nullptr && driver.textAsBlack()) {
            const DWORD colour = kitDecodeU32(drawMode + platform::kDrawModeTextColor);
            if ((colour & kWhite) != kWhite) {
                drawMode_ = drawMode;
                colour_ = colour;
                logicalColour_ = kitDecodeU32(drawMode + platform::kDrawModeLTextColor);
                kitEncodeU32(drawMode + platform::kDrawModeTextColor, 0);
                kitEncodeU32(drawMode + platform::kDrawModeLTextColor, 0);
            }
        }
    }
    ~BlackText() {
        if (drawMode_ != nullptr) {
            kitEncodeU32(drawMode_ + platform::kDrawModeTextColor, colour_);
            kitEncodeU32(drawMode_ + platform::kDrawModeLTextColor, logicalColour_);
        }
    }
    BlackText(const BlackText&) = delete;
    BlackText& operator=(const BlackText&) = delete;

private:
    BYTE* drawMode_ = nullptr;
    DWORD colour_ = 0;
    DWORD logicalColour_ = 0;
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

// The answer without a driver of an export whose raster engine also serves a memory bitmap
// that belongs to no driver: the engine's call on the bitmap, 0 for anything else.
template <class ToEngine> auto onEngineWithoutDriver(const ToEngine& toEngine) {
    return [&toEngine](BYTE* device) -> INT16 {
        return device != nullptr && pdevice::isMemoryBitmap(device)
                   ? toEngine(nullptr, device, Route::MemoryBitmap)
                   : INT16{0};
    };
}

// The prologue and dispatch that the drawing exports share, inside the floating-point
// bracket: the print driver of the device (a memory bitmap's is that of its device), the route
// of the call, and the call on that route.
// - routing: the kind of call, routed by routeCall; or a function (driver, device) -> Route
//   for an export that routes in its own way;
// - noDriver: the answer without a print driver (a null device has none), or a function of
//   the device that gives it;
// - dropped: the answer of a call that the band does not take;
// - toDriver(driver, device): the driver object's call;
// - toEngine(driver, device, route): the raster engine's call, for a memory bitmap or the
//   band (the device is then the band bitmap); nullptr where the export has none, which
//   answers `dropped`.
template <class Answer, class Routing, class NoDriver, class ToDriver, class ToEngine>
Answer dispatchDrawing(BYTE* device, Routing routing, NoDriver noDriver, Answer dropped,
                       const ToDriver& toDriver, const ToEngine& toEngine) {
    FloatingPointBracket bracket;
    GWin16PrintDriver* driver = driverFromDevice(device);
    if (driver == nullptr) {
        if constexpr (std::is_invocable_v<NoDriver, BYTE*>) {
            return noDriver(device);
        } else {
            return noDriver;
        }
    }
    Route route = Route::Dropped;
    if constexpr (std::is_same_v<Routing, CallKind>) {
        route = routeCall(driver, device, routing);
    } else {
        route = routing(*driver, device);
    }
    switch (route) {
    case Route::Driver:
        return toDriver(*driver, device);
    case Route::MemoryBitmap:
    case Route::Band:
        if constexpr (!std::is_null_pointer_v<ToEngine>) {
            return toEngine(driver, device, route);
        }
        break;
    case Route::Dropped:
        break;
    }
    return dropped;
}

} // namespace

PD_EXPORT INT16 BITBLT(BYTE* destination, INT16 destinationX, INT16 destinationY, BYTE* source,
                       INT16 sourceX, INT16 sourceY, INT16 width, INT16 height,
                       DWORD rasterOperation, const BYTE* brush, const BYTE* drawMode) {
    // A bitmap without bits is no source.
    if (source != nullptr && pdevice::isMemoryBitmap(source) &&
        pdevice::bitsReference(source) == 0) {
        source = nullptr;
    }
    return dispatchDrawing(
        destination, CallKind::Graphics, INT16{0}, INT16{1},
        [&](GWin16PrintDriver& driver, BYTE* device) {
            return driver.bitBlt(device, destinationX, destinationY, source, sourceX, sourceY,
                                 width, height, rasterOperation, brush, drawMode);
        },
        [&](GWin16PrintDriver* driver, BYTE* device, Route route) {
            return route == Route::MemoryBitmap
                       ? bitBltOnBitmap(device, destinationX, destinationY, source, sourceX,
                                        sourceY, width, height, rasterOperation, brush, drawMode, 1)
                       : bitBltOnBand(*driver, device, destinationX, destinationY, source, sourceX,
                                      sourceY, width, height, rasterOperation, brush, drawMode);
        });
}

PD_EXPORT DWORD COLORINFO(BYTE* device, DWORD color, BYTE* physicalColor) {
    // The raster engine's colours also without a driver; no device leaves the colour as it is.
    const auto onEngine = [&](BYTE* bitmap) {
        return bitmap != nullptr ? colorInfoFor(bitmap, color, physicalColor) : color;
    };
    return dispatchDrawing(
        device, CallKind::Object, onEngine, color,
        [&](GWin16PrintDriver& driver, BYTE* target) {
            return driver.colorInfo(target, color, physicalColor);
        },
        [&](GWin16PrintDriver*, BYTE* bitmap, Route) { return onEngine(bitmap); });
}

PD_EXPORT INT16 ENUMDFONTS(BYTE* device, const char* faceName, platform::EnumFontCallback callback,
                           void* clientData) {
    return dispatchDrawing(
        device, CallKind::TextQuery, INT16{0}, INT16{0},
        [&](GWin16PrintDriver& driver, BYTE* target) {
            return driver.enumDFonts(target, faceName, callback, clientData);
        },
        [&](GWin16PrintDriver*, BYTE*, Route) {
            return platform::graphicsInterface().engineEnumerateFont(faceName, callback,
                                                                     clientData);
        });
}

PD_EXPORT INT16 ENUMOBJ(BYTE* device, INT16 style, platform::EnumObjCallback callback,
                        void* clientData) {
    return dispatchDrawing(
        device, CallKind::Object, INT16{0}, INT16{0},
        [&](GWin16PrintDriver& driver, BYTE* target) {
            return driver.enumObj(target, style, callback, clientData);
        },
        [&](GWin16PrintDriver*, BYTE* bitmap, Route) {
            return platform::graphicsInterface().dmEnumObj(bitmap, style, callback, clientData);
        });
}

PD_EXPORT INT16 OUTPUT(BYTE* device, INT16 style, INT16 count, GPoint* points, DWORD pointsSize,
                       const BYTE* pen, const BYTE* brush, const BYTE* drawMode, const GBox* clip) {
    return dispatchDrawing(
        device, CallKind::Graphics, INT16{0}, INT16{1},
        [&](GWin16PrintDriver& driver, BYTE* target) {
            return driver.output(target, style, count, points, pointsSize, pen, brush, drawMode,
                                 clip);
        },
        [&](GWin16PrintDriver* driver, BYTE* bitmap, Route route) -> INT16 {
            // The raster engine reads `count` points: a count beyond the points draws nothing.
            if (count < 0 || static_cast<DWORD>(count) > pointsSize / sizeof(GPoint)) {
                return 1;
            }
            if (route == Route::MemoryBitmap) {
                return outputOnBitmap(bitmap, style, count, points, pen, brush, drawMode, clip);
            }
            return outputOnBand(driver->bandHandler(), bitmap, style, count, points, pen, brush,
                                drawMode, clip);
        });
}

PD_EXPORT DWORD PIXEL(BYTE* device, INT16 x, INT16 y, DWORD physicalColor, const BYTE* drawMode) {
    return dispatchDrawing(
        device, CallKind::Graphics, kTextNotDone, DWORD{1},
        [&](GWin16PrintDriver& driver, BYTE* target) {
            return driver.pixel(target, x, y, physicalColor, drawMode);
        },
        [&](GWin16PrintDriver* driver, BYTE* bitmap, Route route) -> DWORD {
            bool scaled = false;
            if (route == Route::Band && !driver->bandHandler().clipPoint(x, y, scaled)) {
                return 1;
            }
            return pixelOnBitmap(bitmap, x, y, physicalColor, drawMode);
        });
}

PD_EXPORT DWORD REALIZEOBJECT(BYTE* device, INT16 style, const BYTE* logicalObject,
                              BYTE* physicalObject, const BYTE* textTransform) {
    // Without a driver the raster engine realises the object for a memory bitmap.
    const auto withoutDriver = [&](BYTE* bitmap) -> DWORD {
        if (bitmap == nullptr || !pdevice::isMemoryBitmap(bitmap)) {
            return 0;
        }
        BitmapBrush brush;
        buildBitmapBrush(brush, bitmap, logicalObject, physicalObject != nullptr);
        return realizeObjectOnBitmap(bitmap, kPatternSize, kPatternSize, 1, style,
                                     bitmapBrushDescriptor(brush), physicalObject, textTransform);
    };
    // A font realisation under way takes every object; fonts are routed as text queries.
    const auto routing = [&](GWin16PrintDriver& driver, BYTE*& target) {
        if (driver.isRealizingFont()) {
            return Route::Driver;
        }
        return routeCall(&driver, target,
                         style == gdi::object::kFont || style == -gdi::object::kFont
                             ? CallKind::TextQuery
                             : CallKind::Object);
    };
    return dispatchDrawing(
        device, routing, withoutDriver, DWORD{0},
        [&](GWin16PrintDriver& driver, BYTE* target) {
            return driver.realizeObject(target, style, logicalObject, physicalObject,
                                        textTransform);
        },
        [&](GWin16PrintDriver* driver, BYTE* bitmap, Route) {
            return driver->realizeBitmapObject(bitmap, style, logicalObject, physicalObject,
                                               textTransform);
        });
}

PD_EXPORT INT16 SCANLR(BYTE* device, INT16 x, INT16 y, DWORD physicalColor, INT16 style) {
    return dispatchDrawing(
        device, CallKind::Graphics, INT16{-1}, INT16{-1},
        [&](GWin16PrintDriver& driver, BYTE* target) {
            return driver.scanLR(target, x, y, physicalColor, style);
        },
        [&](GWin16PrintDriver* driver, BYTE* bitmap, Route route) -> INT16 {
            bool scaled = false;
            if (route == Route::Band && !driver->bandHandler().clipPoint(x, y, scaled)) {
                return -1;
            }
            return platform::graphicsInterface().dmScanLR(bitmap, x, y, physicalColor, style);
        });
}

PD_EXPORT DWORD STRBLT(BYTE* device, INT16 x, INT16 y, const GBox* clip, const char* string,
                       DWORD stringSize, INT16 count, const BYTE* font, BYTE* drawMode,
                       const BYTE* textTransform) {
    if (!GWin16PrintDriver::textFits(count, 0, stringSize, nullptr, 0)) {
        return kTextNotDone;
    }
    return dispatchDrawing(
        device, count < 0 ? CallKind::TextQuery : CallKind::Text, kTextNotDone, DWORD{1},
        [&](GWin16PrintDriver& driver, BYTE* target) {
            return driver.strBlt(target, x, y, clip, string, stringSize, count, font, drawMode,
                                 textTransform);
        },
        [&](GWin16PrintDriver* driver, BYTE* bitmap, Route route) -> DWORD {
            bool scaled = false;
            if (route == Route::Band && count >= 0 &&
                !driver->bandHandler().clipStrBltRect(x, y, clip, scaled)) {
                return 1;
            }
            return extTextOutOnBitmap(bitmap, x, y, clip, string, count, font, drawMode,
                                      textTransform, nullptr, nullptr, 0, 1.0f, 1.0f);
        });
}

PD_EXPORT DWORD EXTTEXTOUT(BYTE* device, INT16 x, INT16 y, const GBox* clip, const char* string,
                           DWORD stringSize, INT16 count, const BYTE* font, BYTE* drawMode,
                           const BYTE* textTransform, const INT16* widths, DWORD widthsSize,
                           const GBox* opaque, UINT16 options) {
    if (!GWin16PrintDriver::textFits(count, options, stringSize, widths, widthsSize)) {
        return kTextNotDone;
    }
    // The driver's text hook takes every call.
    const auto routing = [&](GWin16PrintDriver& driver, BYTE*& target) {
        return driver.textHookFlag() == 1
                   ? Route::Driver
                   : routeCall(&driver, target, count < 0 ? CallKind::TextQuery : CallKind::Text);
    };
    return dispatchDrawing(
        device, routing, kTextNotDone, DWORD{1},
        [&](GWin16PrintDriver& driver, BYTE* target) {
            return driver.extTextOut(target, x, y, clip, string, stringSize, count, font, drawMode,
                                     textTransform, widths, widthsSize, opaque, options);
        },
        [&](GWin16PrintDriver* driver, BYTE* bitmap, Route route) -> DWORD {
            if (route == Route::Band && count == 0) {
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
            return extTextOutOnBitmap(bitmap, x, y, clip, string, count, font, drawMode,
                                      textTransform, widths, opaque, options, xScale, yScale);
        });
}

PD_EXPORT INT16 GETCHARWIDTH(BYTE* device, INT16* widths, DWORD widthsSize, UINT16 first,
                             UINT16 last, const BYTE* font, const BYTE* drawMode,
                             const BYTE* fontTransform) {
    return dispatchDrawing(
        device, CallKind::TextQuery, INT16{0}, INT16{0},
        [&](GWin16PrintDriver& driver, BYTE* target) {
            return driver.getCharWidth(target, widths, widthsSize, first, last, font, drawMode,
                                       fontTransform);
        },
        nullptr);
}

PD_EXPORT INT16 FASTBORDER(const GBox* rectangle, INT16 horizontalBorder, INT16 verticalBorder,
                           DWORD rasterOperation, BYTE* device, const BYTE* brush,
                           const BYTE* drawMode, const GBox* clip) {
    return dispatchDrawing(
        device, CallKind::Graphics, INT16{0}, INT16{0},
        [&](GWin16PrintDriver& driver, BYTE* target) {
            return driver.fastBorder(rectangle, horizontalBorder, verticalBorder, rasterOperation,
                                     target, brush, drawMode, clip);
        },
        // Nothing is drawn: the graphics interface draws the border itself.
        [](GWin16PrintDriver*, BYTE*, Route) { return INT16{1}; });
}

PD_EXPORT INT16 SETATTRIBUTE(BYTE* device, INT16 state, INT16 index, INT16 attribute) {
    return dispatchDrawing(
        device, CallKind::Graphics, INT16{0}, INT16{0},
        [&](GWin16PrintDriver& driver, BYTE* target) {
            return driver.setAttribute(target, state, index, attribute);
        },
        nullptr);
}

PD_EXPORT INT16 STRETCHDIB(BYTE* device, INT16 getSet, INT16 destinationX, INT16 destinationY,
                           INT16 destinationWidth, INT16 destinationHeight, INT16 sourceX,
                           INT16 sourceY, INT16 sourceWidth, INT16 sourceHeight, const BYTE* bits,
                           DWORD bitsSize, const BYTE* bitmapInfo, DWORD bitmapInfoSize,
                           const BYTE* conversionInfo, DWORD rasterOperation, const BYTE* brush,
                           const BYTE* drawMode, const GBox* clip) {
    const auto onEngine = [&](GWin16PrintDriver* driver, BYTE* target, Route route) {
        GBox scaled{};
        if (route == Route::Band && !scaledTransferRunning) {
            const GWin16BandHandler& band = driver->bandHandler();
            scaleExtent(band, destinationX, destinationY, destinationWidth, destinationHeight);
            clip = scaledClip(band, clip, scaled);
        }
        return stretchDIBits(driver, target, getSet, destinationX, destinationY, destinationWidth,
                             destinationHeight, sourceX, sourceY, sourceWidth, sourceHeight, bits,
                             bitsSize, bitmapInfo, bitmapInfoSize, conversionInfo, rasterOperation,
                             brush, drawMode, clip, route == Route::Band ? 1 : 0);
    };
    return dispatchDrawing(
        device, CallKind::Graphics, onEngineWithoutDriver(onEngine), INT16{0},
        [&](GWin16PrintDriver& driver, BYTE* target) {
            return driver.stretchDIB(target, getSet, destinationX, destinationY, destinationWidth,
                                     destinationHeight, sourceX, sourceY, sourceWidth, sourceHeight,
                                     bits, bitsSize, bitmapInfo, bitmapInfoSize, conversionInfo,
                                     rasterOperation, brush, drawMode, clip);
        },
        onEngine);
}

PD_EXPORT INT16 SETDIBITSTODEVICE(BYTE* device, INT16 x, INT16 y, UINT16 firstScan,
                                  UINT16 scanCount, const GBox* clip, const BYTE* drawMode,
                                  const BYTE* bits, DWORD bitsSize, const BYTE* bitmapInfo,
                                  DWORD bitmapInfoSize, const BYTE* conversionInfo) {
    const auto onEngine = [&](GWin16PrintDriver* driver, BYTE* target, Route route) -> INT16 {
        if (route == Route::Band && driver->bandHandler().isScaled() && !scaledTransferRunning &&
            bitmapInfo != nullptr && bitmapInfoSize >= kDibWidth + 4) {
            const GWin16BandHandler& band = driver->bandHandler();
            const auto dibWidth = static_cast<INT16>(kitDecodeU32(bitmapInfo + kDibWidth));
            // The supplied scans' rows of the bitmap, scaled.
            INT16 scaledX = x;
            INT16 scaledY = static_cast<INT16>(y + firstScan);
            INT16 width = dibWidth;
            INT16 height = static_cast<INT16>(scanCount);
            scaleExtent(band, scaledX, scaledY, width, height);
            GBox scaled{};
            const GBox* scaledClipBox = scaledClip(band, clip, scaled);
            scaledTransferRunning = true;
            const INT16 result =
                setDIBitsOntoBox(driver, target,
                                 GBox{scaledX, scaledY, static_cast<INT16>(scaledX + width),
                                      static_cast<INT16>(scaledY + height)},
                                 firstScan, scanCount, scaledClipBox, drawMode, bits, bitsSize,
                                 bitmapInfo, bitmapInfoSize, 1);
            scaledTransferRunning = false;
            return result;
        }
        return setDIBitsToTarget(driver, target, x, y, firstScan, scanCount, clip, drawMode, bits,
                                 bitsSize, bitmapInfo, bitmapInfoSize, conversionInfo,
                                 route == Route::Band ? 1 : 0);
    };
    return dispatchDrawing(
        device, CallKind::Graphics, onEngineWithoutDriver(onEngine), INT16{0},
        [&](GWin16PrintDriver& driver, BYTE* target) {
            return driver.setDIBitsToDevice(target, x, y, firstScan, scanCount, clip, drawMode,
                                            bits, bitsSize, bitmapInfo, bitmapInfoSize,
                                            conversionInfo);
        },
        onEngine);
}

PD_EXPORT INT16 DEVICEBITMAPBITS(BYTE* bitmap, INT16 getSet, UINT16 firstScan, UINT16 scanCount,
                                 BYTE* bits, DWORD bitsSize, BYTE* bitmapInfo, DWORD bitmapInfoSize,
                                 const BYTE* drawMode, const BYTE* conversionInfo) {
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
