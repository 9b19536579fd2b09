#include "win16/RasterEngineSeam.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/GlobalMemory.h"
#include "platform/win16/gdi/DrawMode.h"
#include "win16/PDevice.h"

namespace {

// The device-independent copy: header, two palette entries, the bits 52 bytes in.
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kDibBitsOffset = 52;
constexpr std::uint32_t kDibExtraBytes = 76;

struct CallRecord {
    bool on = false;
    std::vector<RasterEngineCall> calls;
};

CallRecord& callRecord() {
    static CallRecord record;
    return record;
}

// The record of a call, or null while calls are not recorded.
RasterEngineCall* record(const char* operation, const std::uint8_t* bitmap,
                         const std::uint8_t* drawMode) {
    if (!callRecord().on) {
        return nullptr;
    }
    RasterEngineCall call;
    call.operation = operation;
    call.bitmap = bitmap;
    if (drawMode != nullptr) {
        call.drawMode.assign(drawMode, drawMode + platform::kDrawModeSize);
    }
    return &callRecord().calls.emplace_back(std::move(call));
}

std::optional<GBox> boxOf(const GBox* box) {
    return box != nullptr ? std::optional<GBox>(*box) : std::nullopt;
}

} // namespace

void recordRasterEngineCalls(bool on) {
    callRecord().on = on;
    if (!on) {
        callRecord().calls = {};
    }
}

std::vector<RasterEngineCall>& rasterEngineCalls() { return callRecord().calls; }

std::int16_t bitBltOnBitmap(std::uint8_t* destination, std::int16_t destX, std::int16_t destY,
                            const std::uint8_t* source, std::int16_t sourceX,
                            std::int16_t sourceY, std::int16_t width, std::int16_t height,
                            std::uint32_t rop, const std::uint8_t* brush,
                            const std::uint8_t* drawMode, std::int16_t flag) {
    RasterEngineCall* call = record("bitBltOnBitmap", destination, drawMode);
    if (call != nullptr) {
        call->values = {destX, destY, sourceX, sourceY, width, height, rop, flag};
        call->blocks = {source, brush};
    }
    return 1;
}

std::uint32_t colorInfoOnBitmap(const std::uint8_t* bitmap, std::uint32_t colour,
                                std::uint32_t* physical) {
    const std::uint32_t cleared = colour & 0x00FFFFFF;
    if (physical == nullptr) {
        return cleared;
    }
    const bool indexed = bitmap != nullptr && bitmap[pdevice::kPlanesOffset] == 1 && bitmap[pdevice::kBitsPixelOffset] <= 8;
    *physical = indexed ? cleared : colour;
    return *physical;
}

std::int16_t outputOnBitmap(std::uint8_t* bitmap, std::int16_t style, std::int16_t count,
                            const GPoint* points, const std::uint8_t* pen,
                            const std::uint8_t* brush, const std::uint8_t* drawMode,
                            const GBox* clip) {
    RasterEngineCall* call = record("outputOnBitmap", bitmap, drawMode);
    if (call != nullptr) {
        call->values = {style, count};
        call->blocks = {pen, brush};
        if (points != nullptr && count > 0) {
            call->points.assign(points, points + count);
        }
        call->clip = boxOf(clip);
    }
    return 1;
}

std::uint32_t pixelOnBitmap(std::uint8_t* bitmap, std::int16_t x, std::int16_t y,
                            std::uint32_t colour, const std::uint8_t* drawMode) {
    RasterEngineCall* call = record("pixelOnBitmap", bitmap, drawMode);
    if (call != nullptr) {
        call->values = {x, y, colour};
    }
    return 0;
}

std::uint32_t extTextOutOnBitmap(std::uint8_t* bitmap, std::int16_t x, std::int16_t y,
                                 const GBox* clip, const char* text, std::int16_t count,
                                 const std::uint8_t* font, const std::uint8_t* drawMode,
                                 const std::uint8_t* textTransform, const std::int16_t* widths,
                                 const GBox* opaque, std::uint16_t options, float xScale,
                                 float yScale) {
    RasterEngineCall* call = record("extTextOutOnBitmap", bitmap, drawMode);
    if (call != nullptr) {
        call->values = {x, y, count, options};
        call->blocks = {font, textTransform, widths};
        if (text != nullptr && count > 0) {
            call->text.assign(text, static_cast<std::size_t>(count));
        }
        call->clip = boxOf(clip);
        call->opaque = boxOf(opaque);
        call->xScale = xScale;
        call->yScale = yScale;
    }
    return 1;
}

std::uint32_t realizeObjectOnBitmap(std::uint8_t* bitmap, std::int16_t patternWidth,
                                    std::int16_t patternHeight, std::int16_t scale,
                                    std::int16_t kind, const std::uint8_t* object,
                                    std::uint8_t* physical, const std::uint8_t* textTransform) {
    RasterEngineCall* call = record("realizeObjectOnBitmap", bitmap, nullptr);
    if (call != nullptr) {
        call->values = {patternWidth, patternHeight, scale, kind};
        call->blocks = {object, physical, textTransform};
    }
    return 1;
}

BitmapBrush::~BitmapBrush() { freeBitmapBrush(*this); }

void buildBitmapBrush(BitmapBrush& brush, const std::uint8_t* bitmap,
                      const std::uint8_t* logicalObject, bool physicalWanted) {
    RasterEngineCall* call = record("buildBitmapBrush", bitmap, nullptr);
    if (call != nullptr) {
        call->values = {physicalWanted ? 1 : 0};
        call->blocks = {logicalObject};
    }
    brush.descriptor = logicalObject;
}

const std::uint8_t* bitmapBrushDescriptor(const BitmapBrush& brush) { return brush.descriptor; }

void freeBitmapBrush(BitmapBrush& brush) { brush.descriptor = nullptr; }

bool ropUsesSource(std::uint8_t index) {
    // Bits of the index by operand: pattern 0xF0, source 0xCC, destination 0xAA. The result
    // ignores the source when each bit equals the bit two places up (source set).
    return ((index >> 2) & 0x33) != (index & 0x33);
}

std::uint8_t* copyBitmapToDib(const std::uint8_t* bitmap, std::uint8_t*& bits) {
    bits = nullptr;
    if (bitmap == nullptr) {
        return nullptr;
    }
    const std::uint32_t width = kitDecodeU16(bitmap + pdevice::kWidthOffset);
    const std::uint32_t height = kitDecodeU16(bitmap + pdevice::kHeightOffset);
    const std::uint32_t rowBytes = (width + 31) / 32 * 4;
    const platform::HGLOBAL handle = platform::GlobalAlloc(
        platform::GMEM_DDESHARE | platform::GMEM_MOVEABLE | platform::GMEM_ZEROINIT,
        height * rowBytes + kDibExtraBytes);
    if (handle == 0) {
        return nullptr;
    }
    auto* block = static_cast<std::uint8_t*>(platform::GlobalLock(handle));
    if (block == nullptr) {
        platform::GlobalFree(handle);
        return nullptr;
    }
    kitEncodeU32(block, kInfoHeaderSize);
    kitEncodeU32(block + 4, width);
    kitEncodeU32(block + 8, height);
    kitEncodeU16(block + 12, 1);
    kitEncodeU16(block + 14, 1);
    kitEncodeU32(block + 32, 2);
    kitEncodeU32(block + 36, 2);
    // Palette: black, then white (blue, green, red, reserved).
    kitEncodeU32(block + kInfoHeaderSize + 4, 0x00FFFFFF);
    bits = block + kDibBitsOffset;
    return block;
}

void freeDibCopy(std::uint8_t* block) {
    const platform::HGLOBAL handle = platform::GlobalHandle(block);
    if (handle != 0) {
        platform::GlobalUnlock(handle);
        platform::GlobalFree(handle);
    }
}
