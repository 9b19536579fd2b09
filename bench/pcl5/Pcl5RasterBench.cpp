// A 600-dpi letter page of 1-bit text-like rows as PCL raster graphics, through the writer's
// raster image (read, dither, PackBits, blocks) to a writer without a channel, beside the same
// pipeline and encoder alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/RowPages.h"
#include "image/GPaletteTable.h"
#include "image/HugeMemory.h"
#include "pcl5/GPcl5e.h"
#include "raster/compress/GRLECompress.h"
#include "raster/pipeline/GBitmapProcessor.h"
#include "raster/pipeline/GBitmapRead.h"

namespace {
constexpr std::int16_t kWidth = 5100;
constexpr std::int16_t kHeight = 6600;
constexpr std::uint32_t kStride = (kWidth + 31) / 32 * 4;

// Lines of "text": runs of black in bands, white between them; index 0 black.
GBitmap textPage() {
    const std::uint32_t size = kStride * kHeight;
    std::uint8_t* bits = allocateBitmapMemory(size);
    for (std::uint32_t y = 0; y < std::uint32_t(kHeight); ++y) {
        for (std::uint32_t x = 0; x < kStride; ++x) {
            const bool ink = y % 100 < 60 && (x * 7 + y / 3) % 11 < 4;
            bits[y * kStride + x] = ink ? static_cast<std::uint8_t>(0x0F ^ (x + y)) : 0xFF;
        }
    }
    KitPtrOrderedVector<GColor> colors;
    colors.append(new GRGBColor(0, 0, 0, 255));
    colors.append(new GRGBColor(255, 255, 255, 255));
    auto* palette = new GPaletteTable(colors);
    colors.clearAndDestroy();
    return GBitmap(1, bits, size, 4, GBox{0, 0, kWidth, kHeight}, 1, 1, 0, 0, palette, 0, 0, 0, 0,
                   0, 0, 0, 0, 0);
}

void Pcl5RasterOneBitPage(benchmark::State& state) {
    const GBitmap page = textPage();
    GPcl5e writer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(writer.rasterImage(page, nullptr, page.bounds(),
                                                    {0, 0, kWidth, kHeight}, false, 0, false));
    }
    state.SetItemsProcessed(state.iterations() * kHeight);
}
BENCHMARK(Pcl5RasterOneBitPage)->Unit(benchmark::kMillisecond);

// The writer's pipeline for the same page: inverted gray, dithered, PackBits.
void Pcl5RasterPipelineAlone(benchmark::State& state) {
    const GBitmap page = textPage();
    for (auto _ : state) {
        GBox destination{0, 0, kWidth, kHeight};
        GBitmapProcessor processor(0, 0, kWidth, kHeight, &destination, nullptr, page,
                                   GBitmapRead::kReadInvertedGray, 1, nullptr,
                                   new GRLECompress(1, 0), 1, nullptr);
        benchmark::DoNotOptimize(pullPage(processor));
    }
    state.SetItemsProcessed(state.iterations() * kHeight);
}
BENCHMARK(Pcl5RasterPipelineAlone)->Unit(benchmark::kMillisecond);
} // namespace
