#include "win16/RasterEngineSeam.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/DrawMode.h"
#include "raster/engine/BitBlt.h"
#include "raster/engine/ColorModel.h"
#include "raster/engine/PhysicalBrush.h"
#include "raster/engine/WorkBitmap.h"

namespace {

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

std::vector<RasterEngineCall>& rasterEngineCalls() {
    return callRecord().calls;
}

std::int16_t bitBltOnBitmap(std::uint8_t* destination, std::int16_t destX, std::int16_t destY,
                            const std::uint8_t* source, std::int16_t sourceX, std::int16_t sourceY,
                            std::int16_t width, std::int16_t height, std::uint32_t rop,
                            const std::uint8_t* brush, const std::uint8_t* drawMode,
                            std::int16_t flag) {
    // The graphics interface keeps a physical brush in a block of the size its realisation
    // answered, which the brush's size field holds.
    const std::size_t brushBlockSize =
        brush != nullptr ? kitDecodeU16(brush + rasterengine::physbrush::kSize) : 0;
    return rasterengine::bitBltOnBitmap(destination, destX, destY, source, sourceX, sourceY, width,
                                        height, rop, brush, brushBlockSize, drawMode, flag);
}

std::uint32_t colorInfoOnBitmap(const std::uint8_t* bitmap, std::uint32_t colour,
                                std::uint32_t* physical) {
    return rasterengine::colorInfoOnBitmap(bitmap, colour, physical);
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
                                    std::uint8_t* physical, const std::uint8_t* /*textTransform*/) {
    return rasterengine::realizeObjectOnBitmap(bitmap, patternWidth, patternHeight, scale, kind,
                                               object, physical);
}

void buildBitmapBrush(BitmapBrush& brush, const std::uint8_t* bitmap,
                      const std::uint8_t* logicalObject, bool physicalWanted) {
    rasterengine::buildBitmapBrush(brush.record, bitmap, logicalObject, physicalWanted);
}

const std::uint8_t* bitmapBrushDescriptor(const BitmapBrush& brush) {
    return rasterengine::bitmapBrushDescriptor(brush.record);
}

void freeBitmapBrush(BitmapBrush& brush) {
    rasterengine::freeBitmapBrush(brush.record);
}

bool ropUsesSource(std::uint8_t index) {
    return rasterengine::ropUsesSource(index) != 0;
}

std::uint8_t* copyBitmapToDib(const std::uint8_t* bitmap, std::uint8_t*& bits) {
    return rasterengine::makeMonoDib(bitmap, bits);
}

void freeDibCopy(std::uint8_t* block) {
    rasterengine::freeMonoDib(block);
}
