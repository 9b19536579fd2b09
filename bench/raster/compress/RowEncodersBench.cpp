// The row encoders over a synthetic 600-dpi Letter 1-bit page (5100 x 6600, rows of 638
// bytes, padMultiple 4): text-like strokes on white, and the same page with a 3900 x 1500
// dithered photo block; beside memcpy of the page into one row buffer, in the same run. Rows
// come from a stage that copies them out of the page, as the read stage does. The counter
// "allocations" counts the allocations made while the rows are pulled (none is expected).
// Also the chain read -> dither -> PackBits of an 8-bit gray page through the processor,
// beside memcpy of that page.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/RowPages.h"
#include "image/GBitmap.h"
#include "image/HugeMemory.h"
#include "raster/compress/GAdaptiveCompress.h"
#include "raster/compress/GDeltaRowCompress.h"
#include "raster/compress/GNoCompress.h"
#include "raster/compress/GRLECompress.h"
#include "raster/pipeline/GBitmapProcessor.h"

namespace {

constexpr std::int16_t kWidth = 5100;
constexpr std::int16_t kHeight = 6600;
constexpr std::size_t kRowBytes = (kWidth + 7) / 8;

// Text as 12-point glyphs at 600 dpi: 1-inch margins, a line every 100 rows with glyphs of
// 6-byte cells between rows 15 and 70, words of five glyphs, each glyph one or two vertical
// stems a byte wide and a horizontal bar or two.
std::vector<std::uint8_t> textPage() {
    constexpr std::size_t kMargin = 75;
    constexpr std::size_t kCell = 6;
    std::vector<std::uint8_t> page(kRowBytes * kHeight, 0);
    for (std::size_t y = 600; y + 600 < std::size_t(kHeight); ++y) {
        const std::size_t line = y / 100, inLine = y % 100;
        for (std::size_t cell = 0; kMargin + (cell + 1) * kCell < kRowBytes - kMargin; ++cell) {
            const unsigned shape = unsigned((cell + line * 31) * 2654435761u >> 24);
            const std::size_t top = shape % 3 == 0 ? 15 : 35;
            if (cell % 6 == 5 || inLine < top || inLine >= 70) {
                continue; // a space, or above or below the glyphs
            }
            std::uint8_t* glyph = &page[y * kRowBytes + kMargin + cell * kCell];
            if (inLine == 36 + shape % 4 || inLine == 66 - shape % 3 * 10) {
                std::fill_n(glyph + 1, 4, std::uint8_t(0xFF)); // a bar
                continue;
            }
            glyph[1] = 0x3F; // a stem
            if (shape & 0x10) {
                glyph[4] = 0xFC;
            }
        }
    }
    return page;
}

// The text page with a 3900 x 1500 block of an ordered-dithered gradient with noise.
std::vector<std::uint8_t> photoPage() {
    std::vector<std::uint8_t> page = textPage();
    std::uint32_t seed = 12345;
    for (std::size_t y = 2000; y < 3500; ++y) {
        for (std::size_t x = 75; x < 75 + 3900 / 8; ++x) {
            std::uint8_t byte = 0;
            for (unsigned b = 0; b < 8; ++b) {
                seed = seed * 1103515245u + 12345u;
                const unsigned level =
                    unsigned((x * 8 + b) * 255 / 4000 + (y % 256)) / 2 + (seed >> 27);
                const unsigned threshold = ((x * 8 + b) % 4) * 64 + (y % 4) * 16;
                byte = static_cast<std::uint8_t>(byte << 1 | (level > threshold));
            }
            page[y * kRowBytes + x] = byte;
        }
    }
    return page;
}

// The bottom stage: rows copied out of a page held in memory.
class PageSource : public GBitmapStrategy {
public:
    explicit PageSource(const std::vector<std::uint8_t>& page)
        : page_(page), rowBytes_(kRowBytes) {}
    std::uint16_t nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                          std::uint16_t& byteCount, std::uint8_t& repeatCount,
                          std::uint8_t& rowsPerUse) override {
        rowIndex = row_;
        repeatCount = 1;
        rowsPerUse = 1;
        byteCount = 0;
        if (row_ == kHeight) {
            return kRowDone;
        }
        std::memcpy(buffer.data(), page_.data() + std::size_t(row_++) * rowBytes_, rowBytes_);
        byteCount = static_cast<std::uint16_t>(rowBytes_);
        return kRowDone;
    }
    std::uint16_t maxRowBytes() const override { return kRowBytes; }
    GBox bounds() const override { return GBox{0, 0, kWidth, kHeight}; }
    std::uint8_t bitsPerPixel() const override { return 1; }

private:
    const std::vector<std::uint8_t>& page_;
    // Held, not a constant, so that the copy is the library's memcpy, as in the yardstick and
    // the read stage (a constant size is inlined as a string move, several times slower).
    const std::size_t rowBytes_;
    std::uint16_t row_ = 0;
};

void MemcpyOneBitPage(benchmark::State& state) {
    copyRows(state, kWidth, kHeight, 1);
}

template <class Encoder, class... Arguments>
void encodePage(benchmark::State& state, const std::vector<std::uint8_t>& page,
                Arguments... arguments) {
    std::int64_t encoded = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        PageSource source(page);
        Encoder encoder(arguments...);
        encoder.setNext(&source);
        encoder.start();
        std::vector<std::uint8_t> buffer(encoder.maxRowBytes());
        const std::uint64_t before = gAllocations;
        encoded += pullPage(encoder, buffer);
        allocations += gAllocations - before;
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * page.size()));
    state.counters["encoded"] = double(encoded) / double(state.iterations());
    state.counters["allocations"] = double(allocations);
}

const std::vector<std::uint8_t>& text() {
    static const std::vector<std::uint8_t> page = textPage();
    return page;
}

const std::vector<std::uint8_t>& photo() {
    static const std::vector<std::uint8_t> page = photoPage();
    return page;
}

void NoCompressText(benchmark::State& state) {
    encodePage<GNoCompress>(state, text(), 4, 0);
}
void PackBitsText(benchmark::State& state) {
    encodePage<GRLECompress>(state, text(), 4, 0);
}
void PackBitsPhoto(benchmark::State& state) {
    encodePage<GRLECompress>(state, photo(), 4, 0);
}
void DeltaRowText(benchmark::State& state) {
    encodePage<GDeltaRowCompress>(state, text(), 4, 0, 1);
}
void DeltaRowPhoto(benchmark::State& state) {
    encodePage<GDeltaRowCompress>(state, photo(), 4, 0, 1);
}
void AdaptiveText(benchmark::State& state) {
    encodePage<GAdaptiveCompress>(state, text(), 4, 0);
}
void AdaptivePhoto(benchmark::State& state) {
    encodePage<GAdaptiveCompress>(state, photo(), 4, 0);
}

void Memcpy8BitPage(benchmark::State& state) {
    copyRows(state, kWidth, kHeight, 8);
}

// read -> dither (the shared 600-dpi matrix) -> PackBits of an 8-bit gray page.
void ReadDitherPackBits8BitPage(benchmark::State& state) {
    const std::uint32_t size = std::uint32_t(kWidth) * kHeight;
    std::uint8_t* bits = allocateBitmapMemory(size);
    for (std::uint32_t i = 0; i < size; ++i) {
        bits[i] = static_cast<std::uint8_t>(i % kWidth / 20 + i / kWidth / 26);
    }
    const GBitmap bitmap(1, bits, size, 1, GBox{0, 0, kWidth, kHeight}, 8, 1, 0, 0, nullptr, 0, 0,
                         0, 0, 0, 0, 0, 0, 0);
    for (auto _ : state) {
        GBox destination{0, 0, kWidth, kHeight};
        GBitmapProcessor processor(0, 0, kWidth, kHeight, &destination, nullptr, bitmap,
                                   GBitmap::kReadGray, 1, nullptr, new GRLECompress(4, 0), 0,
                                   nullptr);
        benchmark::DoNotOptimize(pullPage(processor));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * size);
}

BENCHMARK(MemcpyOneBitPage)->Unit(benchmark::kMillisecond);
BENCHMARK(NoCompressText)->Unit(benchmark::kMillisecond);
BENCHMARK(PackBitsText)->Unit(benchmark::kMillisecond);
BENCHMARK(PackBitsPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(DeltaRowText)->Unit(benchmark::kMillisecond);
BENCHMARK(DeltaRowPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(AdaptiveText)->Unit(benchmark::kMillisecond);
BENCHMARK(AdaptivePhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(Memcpy8BitPage)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadDitherPackBits8BitPage)->Unit(benchmark::kMillisecond);

} // namespace
