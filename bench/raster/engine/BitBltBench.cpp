// BitBlt over whole 600-dpi Letter pages (5100 x 6600: 638-byte rows, 4.2 MB at 1 bit, 33.7 MB
// at 8 bits) beside memcpy of the destination's bytes: copies, pattern fills, general
// ternary operations with source and pattern, the transparent copy of a 1-bit page onto 8
// bits, and the same work as one call per row.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/DrawMode.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "raster/engine/BitBlt.h"
#include "raster/engine/EngineBitmap.h"
#include "raster/engine/PhysicalBrush.h"
#include "raster/engine/WorkBitmap.h"

namespace {

constexpr std::int16_t kWidth = 5100;
constexpr std::int16_t kHeight = 6600;

struct Page {
    explicit Page(std::uint8_t bitsPixel)
        : header(rasterengine::createWorkBitmap(kWidth, kHeight, bitsPixel, 1, 0)),
          bitmap(*rasterengine::readBitmapHeader(header)) {
        // Something other than white, so that the operations have bits to combine.
        for (std::size_t i = 0; i < bitmap.bitsSize; ++i) {
            bitmap.bits[i] = static_cast<std::uint8_t>(i * 37 >> 3);
        }
    }
    ~Page() { rasterengine::deleteWorkBitmap(header); }
    std::size_t bytes() const { return std::size_t{bitmap.rowStride()} * kHeight; }

    std::uint8_t* header;
    rasterengine::EngineBitmap bitmap;
};

// A diagonal-cross hatch realised for the page.
std::vector<std::uint8_t> hatchFor(const Page& page) {
    std::array<std::uint8_t, platform::kLogBrushSize> logical{};
    kitEncodeU16(logical.data() + platform::kLogBrushStyle, platform::kBrushHatched);
    kitEncodeU16(logical.data() + platform::kLogBrushHatch, 5);
    std::vector<std::uint8_t> physical(rasterengine::realizeObjectOnBitmap(
        page.header, 0, 0, 0, rasterengine::kObjectBrush, logical.data(), nullptr));
    rasterengine::realizeObjectOnBitmap(page.header, 0, 0, 0, rasterengine::kObjectBrush,
                                        logical.data(), physical.data());
    return physical;
}

void memcpyPage(benchmark::State& state, std::uint8_t bitsPixel) {
    Page from(bitsPixel);
    std::vector<std::uint8_t> to(from.bytes());
    for (auto _ : state) {
        std::memcpy(to.data(), from.bitmap.bits, to.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(to.size()));
}
void BM_Memcpy1BitPage(benchmark::State& state) {
    memcpyPage(state, 1);
}
void BM_Memcpy8BitPage(benchmark::State& state) {
    memcpyPage(state, 8);
}
BENCHMARK(BM_Memcpy1BitPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy8BitPage)->Unit(benchmark::kMillisecond);

// Arguments: ROP3 index, destination bits per pixel, source bits per pixel (0: none), rows per
// call, background mode.
void BM_BitBltPage(benchmark::State& state) {
    const auto index = static_cast<std::uint32_t>(state.range(0));
    Page destination(static_cast<std::uint8_t>(state.range(1)));
    const std::int64_t sourceDepth = state.range(2);
    Page source(static_cast<std::uint8_t>(sourceDepth != 0 ? sourceDepth : 1));
    const auto rows = static_cast<std::int16_t>(state.range(3));
    std::array<std::uint8_t, platform::kDrawModeSize> drawMode{};
    kitEncodeU16(drawMode.data() + platform::kDrawModeBkMode,
                 static_cast<std::uint16_t>(state.range(4)));
    kitEncodeU32(drawMode.data() + platform::kDrawModeLbkColor, 0xFFFFFF);
    const std::vector<std::uint8_t> hatch = hatchFor(destination);
    for (auto _ : state) {
        for (std::int16_t y = 0; y < kHeight; y = static_cast<std::int16_t>(y + rows)) {
            rasterengine::bitBltOnBitmap(
                destination.header, 0, y, sourceDepth != 0 ? source.header : nullptr, 0, y, kWidth,
                rows, index << 16, hatch.data(), hatch.size(), drawMode.data(), 1);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(destination.bytes()));
}
constexpr std::int64_t kOpaque = platform::kBkModeOpaque;
constexpr std::int64_t kTransparent = platform::kBkModeTransparent;
BENCHMARK(BM_BitBltPage)
    ->ArgNames({"rop", "bpp", "src", "rows", "bk"})
    ->Args({0xCC, 1, 1, kHeight, kOpaque})
    ->Args({0xCC, 1, 1, 1, kOpaque})
    ->Args({0xF0, 1, 0, kHeight, kOpaque})
    ->Args({0xF0, 1, 0, 1, kOpaque})
    ->Args({0xB8, 1, 1, kHeight, kOpaque})
    ->Args({0xB8, 1, 1, 1, kOpaque})
    ->Args({0x96, 1, 1, kHeight, kOpaque})
    ->Args({0x1A, 1, 1, kHeight, kOpaque})
    ->Args({0xB8, 8, 8, kHeight, kOpaque})
    ->Args({0x96, 8, 8, kHeight, kOpaque})
    ->Args({0x1A, 8, 8, kHeight, kOpaque})
    ->Args({0xCC, 8, 1, kHeight, kTransparent})
    ->Args({0xCC, 8, 1, 1, kTransparent})
    ->Unit(benchmark::kMillisecond);

} // namespace
