// Scan-line addressing over a 600-dpi 1-bit Letter page held as a segmented work bitmap (one
// row of 638 bytes, 102 rows per segment): walking down the page by row steps, as the drawing
// operations do, beside addressing each row afresh and beside a flat walk of the same rows.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "raster/engine/EngineBitmap.h"
#include "raster/engine/WorkBitmap.h"

namespace {

constexpr std::int16_t kWidth600 = 5100;
constexpr std::int16_t kHeight600 = 6600;

struct Page {
    Page() : header(rasterengine::createWorkBitmap(kWidth600, kHeight600, 1, 1, 0)) {
        bitmap = *rasterengine::readBitmapHeader(header);
    }
    ~Page() { rasterengine::deleteWorkBitmap(header); }
    std::uint8_t* header;
    rasterengine::EngineBitmap bitmap;
};

void BM_StepScanlineDownAPage(benchmark::State& state) {
    Page page;
    const std::int32_t stride = static_cast<std::int32_t>(page.bitmap.rowStride());
    for (auto _ : state) {
        std::uint8_t* row = rasterengine::scanlineAddress(page.bitmap, 0);
        for (std::int16_t y = 1; y < kHeight600; ++y) {
            row = rasterengine::stepScanline(page.bitmap, row, stride);
            *row ^= 1;
        }
        benchmark::DoNotOptimize(row);
    }
    state.SetItemsProcessed(state.iterations() * kHeight600);
}
BENCHMARK(BM_StepScanlineDownAPage);

void BM_ScanlineAddressOfEveryRow(benchmark::State& state) {
    Page page;
    for (auto _ : state) {
        for (std::int16_t y = 0; y < kHeight600; ++y) {
            std::uint8_t* row = rasterengine::scanlineAddress(page.bitmap, y);
            *row ^= 1;
            benchmark::DoNotOptimize(row);
        }
    }
    state.SetItemsProcessed(state.iterations() * kHeight600);
}
BENCHMARK(BM_ScanlineAddressOfEveryRow);

// The floor: the same rows of a flat buffer.
void BM_FlatRowWalk(benchmark::State& state) {
    Page page;
    const std::uint32_t stride = page.bitmap.rowStride();
    for (auto _ : state) {
        std::uint8_t* row = page.bitmap.bits;
        for (std::int16_t y = 0;
             y < kHeight600 && row + stride <= page.bitmap.bits + page.bitmap.bitsSize;
             ++y, row += stride) {
            *row ^= 1;
        }
        benchmark::DoNotOptimize(row);
    }
    state.SetItemsProcessed(state.iterations() * kHeight600);
}
BENCHMARK(BM_FlatRowWalk);

} // namespace
