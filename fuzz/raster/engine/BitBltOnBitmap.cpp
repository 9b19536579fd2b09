// Brush and pen realisation on a memory bitmap of fuzzed header and block size, with a fuzzed
// logical object (a pattern brush may name a fuzzed pattern bitmap), pattern size and scale:
// the brush record, the size call, the call with a buffer and the drawing-time re-colouring.
// Then BitBlt onto that bitmap from a fuzzed source bitmap (or the bitmap itself, or none)
// with fuzzed rectangle, raster operation, drawing mode and flag, and with the realised brush
// (perhaps with a fuzzed byte), a fuzzed brush block of fuzzed size, or none.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "fuzz/support/FuzzedBitmap.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "raster/engine/BitBlt.h"
#include "raster/engine/BitmapBrush.h"
#include "raster/engine/PhysicalBrush.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput f(data, size);
    const auto kind = static_cast<std::int16_t>(static_cast<std::int8_t>(f.byte()) % 4);
    const std::int16_t width = f.signedWord();
    const std::int16_t height = f.signedWord();
    const auto scale = static_cast<std::int16_t>(static_cast<std::int8_t>(f.byte()));
    const auto flags = f.byte();
    std::array<std::uint8_t, platform::kLogPenSize> object = f.bytes<platform::kLogPenSize>();
    fuzz::FuzzedBitmap destination(f);
    fuzz::FuzzedBitmap pattern(f);
    if ((flags & 1) != 0) {
        kitEncodeU32(object.data() + platform::kLogBrushPattern, pattern.headerReference);
    }
    rasterengine::BitmapBrush record;
    const bool fill = (flags & 2) != 0;
    std::vector<std::uint8_t> physical;
    if (rasterengine::buildBitmapBrush(record, destination.header.data(), object.data(), fill)) {
        const std::uint8_t* logical = kind == rasterengine::kObjectBrush
                                          ? rasterengine::bitmapBrushDescriptor(record)
                                          : object.data();
        const std::uint32_t objectSize = rasterengine::realizeObjectOnBitmap(
            destination.header.data(), width, height, scale, kind, logical, nullptr);
        if (objectSize != 0 && objectSize <= 0xFFFF) {
            physical.resize(objectSize);
            if (rasterengine::realizeObjectOnBitmap(destination.header.data(), width, height, scale,
                                                    kind, logical, physical.data()) == 1) {
                rasterengine::recolorHatch(physical.data(), kitDecodeU32(object.data()));
                rasterengine::recolorMonoPattern(physical.data(), kitDecodeU32(object.data() + 2),
                                                 kitDecodeU32(object.data() + 6));
            } else {
                physical.clear();
            }
        }
    }
    rasterengine::freeBitmapBrush(record);

    fuzz::FuzzedBitmap source(f);
    const std::uint8_t choices = f.byte();
    std::array<std::int16_t, 6> rectangle{};
    for (std::int16_t& value : rectangle) {
        value = f.signedWord();
    }
    const std::uint32_t rop = f.dword();
    const std::int16_t bltFlag = f.signedWord();
    std::array<std::uint8_t, 32> drawMode = f.bytes<32>();
    // The brush: the realised one (perhaps with one byte changed), a fuzzed block that may
    // carry the tag, or none.
    std::vector<std::uint8_t> brush;
    switch (choices & 3) {
    case 0:
        brush = physical;
        if (!brush.empty() && (choices & 4) != 0) {
            brush[f.word() % brush.size()] = f.byte();
        }
        break;
    case 1:
        brush = f.bytes(f.byte() * 2u);
        if (brush.size() >= 10 && (choices & 4) != 0) {
            brush[6] = 'H';
            brush[7] = 'B';
            brush[8] = 'M';
            brush[9] = 'B';
        }
        break;
    default:
        break;
    }
    const std::uint8_t* sourceHeader = (choices & 8) != 0    ? nullptr
                                       : (choices & 16) != 0 ? destination.header.data()
                                                             : source.header.data();
    const auto blt = [&](std::int16_t down) {
        rasterengine::bitBltOnBitmap(
            destination.header.data(), rectangle[0], static_cast<std::int16_t>(rectangle[1] + down),
            sourceHeader, rectangle[2], static_cast<std::int16_t>(rectangle[3] + down),
            rectangle[4], rectangle[5], rop, brush.empty() ? nullptr : brush.data(), brush.size(),
            (choices & 32) != 0 ? nullptr : drawMode.data(), bltFlag);
    };
    blt(0);
    // The next rows with the same inputs, as a rectangle drawn one row per call comes, perhaps
    // after the graphics interface rewrote one byte of a header, the brush or the drawing mode
    // in place.
    const std::uint8_t again = f.byte();
    if ((again & 1) != 0) {
        const std::uint16_t at = f.word();
        const std::uint8_t value = f.byte();
        switch (again >> 1 & 3) {
        case 0:
            destination.header[at % destination.header.size()] = value;
            break;
        case 1:
            source.header[at % source.header.size()] = value;
            break;
        case 2:
            if (!brush.empty()) {
                brush[at % brush.size()] = value;
            }
            break;
        default:
            drawMode[at % drawMode.size()] = value;
            break;
        }
    }
    blt(static_cast<std::int16_t>(rectangle[5]));
    return 0;
}
