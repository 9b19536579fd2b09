// The row stages over whole Letter pages, each beside memcpy of the rows it delivers: a
// 300-dpi 1-bit page replicated to 600 dpi (repeated rows are counts, so half the output rows
// are never produced), the read stage over a 600-dpi 8-bit page, the clip stage cutting 3
// pixels off a 600-dpi 1-bit page, the pass-through scale stage, and the ordered dither of a
// 600-dpi 8-bit page with a 16 x 16 matrix, gray and indexed (beside memcpy of the 8-bit
// page), and the conversion of 1-, 4- and 8-bit indexed pages to 8-bit gray (beside memcpy of
// the 8-bit page it writes). A discarding final stage pulls the rows, as an encoder would.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/RowPages.h"
#include "command/GClipToSingleRectangle.h"
#include "image/GBitmap.h"
#include "image/GPaletteTable.h"
#include "image/GRGBColor.h"
#include "image/HugeMemory.h"
#include "image/ThresholdTable.h"
#include "raster/pipeline/GBitmapClip.h"
#include "raster/pipeline/GBitmapRead.h"
#include "raster/pipeline/GDitherMatrix.h"
#include "raster/pipeline/GMono8Conv.h"
#include "raster/pipeline/GMonoOrderedDither.h"
#include "raster/pipeline/GReplicationScale.h"

namespace {

constexpr std::int16_t kWidth600 = 5100;
constexpr std::int16_t kHeight600 = 6600;
constexpr std::int16_t kWidth300 = 2550;
constexpr std::int16_t kHeight300 = 3300;

// A page of the given size and depth with patterned owned bits, rows padded to 4 bytes, and
// the palette (adopted) if any.
GBitmap page(std::int16_t width, std::int16_t height, std::uint8_t bitsPerPixel,
             GPaletteTable* palette = nullptr) {
    const std::uint32_t rowBytes = (std::uint32_t(width) * bitsPerPixel + 31) / 32 * 4;
    const std::uint32_t size = rowBytes * height;
    std::uint8_t* bits = allocateBitmapMemory(size);
    for (std::uint32_t i = 0; i < size; ++i) {
        bits[i] = static_cast<std::uint8_t>(i * 131 + (i >> 9));
    }
    return GBitmap(1, bits, size, 4, GBox{0, 0, width, height}, bitsPerPixel, 1, 0, 0, palette, 0,
                   0, 0, 0, 0, 0, 0, 0, 0);
}

// The 600-dpi 1-bit page: the output of the scale stage and the input of the clip stage.
void Memcpy1BitPage(benchmark::State& state) {
    copyRows(state, kWidth600, kHeight600, 1);
}

// Pulls a page through read -> the stage that makeStage makes, both made afresh for each pass
// as a writer makes them per image.
template <class MakeStage>
void pullThrough(benchmark::State& state, const GBitmap& bitmap, MakeStage makeStage) {
    const GBox box = bitmap.bounds();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        GBitmapRead read(GBitmap::kReadGray, box.left, box.top, box.right, box.bottom, bitmap);
        auto stage = makeStage();
        stage.setNext(&read);
        stage.start();
        bytes += pullPage(stage);
    }
    state.SetBytesProcessed(bytes);
}

void ScaleOneBit300To600(benchmark::State& state) {
    pullThrough(state, page(kWidth300, kHeight300, 1), [] {
        return GReplicationScale(GPoint{0, 0}, GPoint{kWidth600, kHeight600});
    });
}

void Memcpy8BitPage(benchmark::State& state) {
    copyRows(state, kWidth600, kHeight600, 8);
}

void Read8BitPage(benchmark::State& state) {
    const GBitmap bitmap = page(kWidth600, kHeight600, 8);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        GBitmapRead read(GBitmap::kReadGray, 0, 0, kWidth600, kHeight600, bitmap);
        bytes += pullPage(read);
    }
    state.SetBytesProcessed(bytes);
}

void ClipOneBitShifted(benchmark::State& state) {
    const GClipToSingleRectangle region(GBox{3, 0, kWidth600, kHeight600},
                                        GClippingRegion::kInterior, GClippingRegion::kWinding, 0);
    pullThrough(state, page(kWidth600, kHeight600, 1), [&] { return GBitmapClip(&region); });
}

void NoScaleOneBit(benchmark::State& state) {
    pullThrough(state, page(kWidth600, kHeight600, 1), [] {
        return GBitmapNoScale(GPoint{0, 0}, GPoint{kWidth600, kHeight600});
    });
}

void ditherPage(benchmark::State& state, GPaletteTable* palette) {
    const GDitherMatrix matrix(16, 16, kThresholdTable16.data(), 600);
    pullThrough(state, page(kWidth600, kHeight600, 8, palette), [&] {
        return GMonoOrderedDither(GBox{0, 0, kWidth600, kHeight600}, &matrix, nullptr);
    });
}

void DitherGray8BitPage(benchmark::State& state) {
    ditherPage(state, nullptr);
}

// 256 entries of a colour ramp, so that the gray map is no identity.
void DitherIndexed8BitPage(benchmark::State& state) {
    auto* palette = new GPaletteTable(KitPtrOrderedVector<GColor>{});
    for (unsigned i = 0; i < 256; ++i) {
        palette->append(new GRGBColor(std::uint8_t(i), std::uint8_t(255 - i), 90, 255));
    }
    ditherPage(state, palette);
}

// A palette of the depth's entries, colours whose grays are no identity.
GPaletteTable* colourRamp(std::uint8_t bitsPerPixel) {
    auto* palette = new GPaletteTable(KitPtrOrderedVector<GColor>{});
    const unsigned entries = 1u << bitsPerPixel;
    for (unsigned i = 0; i < entries; ++i) {
        const auto level = std::uint8_t(i * 255 / (entries - 1));
        palette->append(new GRGBColor(level, std::uint8_t(255 - level), 90, 255));
    }
    return palette;
}

void toGrayPage(benchmark::State& state, std::uint8_t bitsPerPixel, GPaletteTable* palette) {
    pullThrough(state, page(kWidth600, kHeight600, bitsPerPixel, palette), [] {
        return GMono8Conv(GBox{0, 0, kWidth600, kHeight600}, nullptr);
    });
}

void ToGray1BitPage(benchmark::State& state) {
    toGrayPage(state, 1, colourRamp(1));
}

void ToGray4BitPage(benchmark::State& state) {
    toGrayPage(state, 4, colourRamp(4));
}

void ToGray8BitPage(benchmark::State& state) {
    toGrayPage(state, 8, colourRamp(8));
}

// The palette of the 256 grays in order, as a gray band is sent.
void ToGrayGray8BitPage(benchmark::State& state) {
    auto* palette = new GPaletteTable(KitPtrOrderedVector<GColor>{});
    for (unsigned i = 0; i < 256; ++i) {
        palette->append(new GRGBColor(std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 255));
    }
    toGrayPage(state, 8, palette);
}

BENCHMARK(Memcpy1BitPage)->Unit(benchmark::kMillisecond);
BENCHMARK(ScaleOneBit300To600)->Unit(benchmark::kMillisecond);
BENCHMARK(Memcpy8BitPage)->Unit(benchmark::kMillisecond);
BENCHMARK(Read8BitPage)->Unit(benchmark::kMillisecond);
BENCHMARK(ClipOneBitShifted)->Unit(benchmark::kMillisecond);
BENCHMARK(NoScaleOneBit)->Unit(benchmark::kMillisecond);
BENCHMARK(DitherGray8BitPage)->Unit(benchmark::kMillisecond);
BENCHMARK(DitherIndexed8BitPage)->Unit(benchmark::kMillisecond);
BENCHMARK(ToGray1BitPage)->Unit(benchmark::kMillisecond);
BENCHMARK(ToGray4BitPage)->Unit(benchmark::kMillisecond);
BENCHMARK(ToGray8BitPage)->Unit(benchmark::kMillisecond);
BENCHMARK(ToGrayGray8BitPage)->Unit(benchmark::kMillisecond);

} // namespace
