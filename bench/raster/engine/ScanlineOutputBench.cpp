// OUTPUT of scan lines over a 600-dpi 1-bit Letter page (5100 x 6600), one full-width run per
// row and one call per row, as the graphics interface breaks a filled page into scan lines:
// PATCOPY with a solid and with a hatched brush, and XOR. `ninja raster-scan` runs them beside
// memcpy of the page (BM_Memcpy1BitPage).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/DrawMode.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "raster/engine/EngineBitmap.h"
#include "raster/engine/PhysicalBrush.h"
#include "raster/engine/ScanlineOutput.h"
#include "raster/engine/WorkBitmap.h"

namespace {

constexpr std::int16_t kWidth = 5100;
constexpr std::int16_t kHeight = 6600;
constexpr std::int16_t kScanLines = 4;

// Arguments: ROP2, brush style (0 solid gray, 2 diagonal-cross hatch).
void BM_ScanlineOutputPage(benchmark::State& state) {
    std::uint8_t* page = rasterengine::createWorkBitmap(kWidth, kHeight, 1, 1, 0);
    const rasterengine::EngineBitmap bitmap = *rasterengine::readBitmapHeader(page);
    std::array<std::uint8_t, platform::kLogBrushSize> logical{};
    kitEncodeU16(logical.data() + platform::kLogBrushStyle,
                 static_cast<std::uint16_t>(state.range(1)));
    kitEncodeU32(logical.data() + platform::kLogBrushColor, 0x808080);
    kitEncodeU16(logical.data() + platform::kLogBrushHatch, 5);
    std::vector<std::uint8_t> brush(rasterengine::realizeObjectOnBitmap(
        page, 0, 0, 0, rasterengine::kObjectBrush, logical.data(), nullptr));
    rasterengine::realizeObjectOnBitmap(page, 0, 0, 0, rasterengine::kObjectBrush, logical.data(),
                                        brush.data());
    std::array<std::uint8_t, platform::kDrawModeSize> drawMode{};
    kitEncodeU16(drawMode.data() + platform::kDrawModeRop2,
                 static_cast<std::uint16_t>(state.range(0)));
    kitEncodeU16(drawMode.data() + platform::kDrawModeBkMode, platform::kBkModeOpaque);
    kitEncodeU32(drawMode.data() + platform::kDrawModeLbkColor, 0xFFFFFF);
    for (auto _ : state) {
        for (std::int16_t y = 0; y < kHeight; ++y) {
            const GPoint points[] = {{0, y}, {0, kWidth}};
            rasterengine::outputOnBitmap(page, kScanLines, 2, points, nullptr, 0, brush.data(),
                                         brush.size(), drawMode.data(), nullptr);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bitmap.rowStride() * kHeight);
    rasterengine::deleteWorkBitmap(page);
}
BENCHMARK(BM_ScanlineOutputPage)
    ->ArgNames({"rop2", "style"})
    ->Args({13, platform::kBrushSolid})
    ->Args({13, platform::kBrushHatched})
    ->Args({7, platform::kBrushSolid})
    ->Unit(benchmark::kMillisecond);

} // namespace
