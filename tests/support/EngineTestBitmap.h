// Memory bitmaps for the raster engine's tests: a header over storage of exactly its rows (one
// segment) filed in the far-reference table, the physical brush realised for it, and a drawing
// mode.
#pragma once

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/gdi/DrawMode.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "raster/engine/DrawingMode.h"
#include "raster/engine/PhysicalBrush.h"
#include "tests/support/HexBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace enginetest {

using namespace rasterengine;

inline platform::FarReferenceTable& table() {
    return platform::FarReferenceTable::global();
}

// A memory bitmap over storage of exactly its rows (one segment), filed in the reference table.
struct TestBitmap {
    TestBitmap(std::int16_t width, std::int16_t height, std::uint16_t widthBytes,
               std::uint8_t planes, std::uint8_t bitsPixel, std::uint8_t fill)
        : bits(std::size_t(height) * widthBytes * planes, fill) {
        kitEncodeU16(header.data() + pdevice::kWidthOffset, static_cast<std::uint16_t>(width));
        kitEncodeU16(header.data() + pdevice::kHeightOffset, static_cast<std::uint16_t>(height));
        kitEncodeU16(header.data() + pdevice::kWidthBytesOffset, widthBytes);
        header[pdevice::kPlanesOffset] = planes;
        header[pdevice::kBitsPixelOffset] = bitsPixel;
        bitsReference = table().add(bits.data(), pdevice::kBitmapBitsReferenceKind, bits.size());
        kitEncodeU32(header.data() + pdevice::kBitsOffset, bitsReference);
        headerReference = table().add(header.data(), pdevice::kDeviceBlockKind, header.size());
    }
    // A 1-bit bitmap whose bytes repeat the given ones.
    TestBitmap(std::int16_t width, std::string_view row, std::int16_t height = 1)
        : TestBitmap(width, height, static_cast<std::uint16_t>((width + 15) / 16 * 2), 1, 1, 0) {
        const std::vector<std::uint8_t> bytes = hexBytes(row);
        for (std::size_t i = 0; i < bits.size(); ++i) {
            bits[i] = bytes[i % bytes.size()];
        }
    }
    ~TestBitmap() {
        table().remove(bitsReference);
        table().remove(headerReference);
    }
    std::string hex(std::size_t from = 0, std::size_t count = std::string::npos) const {
        const std::size_t end = count == std::string::npos ? bits.size() : from + count;
        return hexString({bits.begin() + from, bits.begin() + end});
    }
    const std::uint8_t* data() const { return header.data(); }

    std::array<std::uint8_t, 32> header{};
    std::vector<std::uint8_t> bits;
    FARREF bitsReference = 0;
    FARREF headerReference = 0;
};

// The physical brush realised for the destination without a scale, as BitBlt does.
inline std::vector<std::uint8_t> realize(const std::uint8_t* destination,
                                         const std::array<std::uint8_t, 8>& logical) {
    const std::uint32_t size =
        realizeObjectOnBitmap(destination, 0, 0, 0, kObjectBrush, logical.data(), nullptr);
    std::vector<std::uint8_t> physical(size);
    EXPECT_EQ(
        realizeObjectOnBitmap(destination, 0, 0, 0, kObjectBrush, logical.data(), physical.data()),
        1u);
    return physical;
}

inline std::array<std::uint8_t, 32> drawMode(std::int16_t backgroundMode, std::uint32_t background,
                                             std::uint32_t text) {
    std::array<std::uint8_t, 32> mode{};
    kitEncodeU16(mode.data() + platform::kDrawModeRop2, kRop2CopyPen);
    kitEncodeU16(mode.data() + platform::kDrawModeBkMode,
                 static_cast<std::uint16_t>(backgroundMode));
    kitEncodeU32(mode.data() + platform::kDrawModeLbkColor, background);
    kitEncodeU32(mode.data() + platform::kDrawModeLTextColor, text);
    return mode;
}

// Golden bytes as hexString writes them.
inline std::string spaced(std::string_view bytes) {
    return hexString(hexBytes(bytes));
}

} // namespace enginetest
