// readRow over every row of a 600-dpi Letter page (5100 x 6600), beside memcpy of the same
// bytes: 1-bit rows (aligned and from x1 = 3), 8-bit rows, and 24-bit rows delivered as gray.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "image/GBitmap.h"
#include "image/HugeMemory.h"

namespace {

constexpr std::int16_t kWidth = 5100;
constexpr std::int16_t kHeight = 6600;

// A page of the given depth with patterned owned bits, rows padded to 4 bytes.
GBitmap page(std::uint8_t bitsPerPixel) {
    const std::uint32_t rowBytes = (std::uint32_t(kWidth) * bitsPerPixel + 31) / 32 * 4;
    const std::uint32_t size = rowBytes * kHeight;
    std::uint8_t* bits = allocateBitmapMemory(size);
    for (std::uint32_t i = 0; i < size; ++i) {
        bits[i] = static_cast<std::uint8_t>(i * 131 + (i >> 9));
    }
    return GBitmap(1, bits, size, 4, GBox{0, 0, kWidth, kHeight}, bitsPerPixel, 1, 0, 0, nullptr, 0,
                   0, 0, 0, 0, 0, 0, 0, 0);
}

void readPage(benchmark::State& state, std::uint8_t bitsPerPixel, std::int16_t x1,
              std::uint16_t readKind) {
    const GBitmap bitmap = page(bitsPerPixel);
    std::vector<std::uint8_t> row(bitmap.rowBytes(0, kWidth));
    std::int64_t bytes = 0;
    for (auto _ : state) {
        for (std::int16_t y = 0; y < kHeight; ++y) {
            bytes += bitmap.readRow(row.data(), x1, kWidth, y, readKind);
            benchmark::DoNotOptimize(row.data());
        }
    }
    state.SetBytesProcessed(bytes);
}

// memcpy of each stored row of the page into one row buffer.
void copyPage(benchmark::State& state, std::uint8_t bitsPerPixel) {
    const GBitmap bitmap = page(bitsPerPixel);
    const std::size_t rowBytes = bitmap.imp()->rowBytes();
    const std::size_t stride = bitmap.imp()->paddedRowBytes();
    std::vector<std::uint8_t> row(rowBytes);
    for (auto _ : state) {
        for (std::int16_t y = 0; y < kHeight; ++y) {
            std::memcpy(row.data(), bitmap.bits() + y * stride, rowBytes);
            benchmark::DoNotOptimize(row.data());
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * rowBytes * kHeight);
}

void Memcpy1Bit(benchmark::State& state) {
    copyPage(state, 1);
}
void ReadRow1Bit(benchmark::State& state) {
    readPage(state, 1, 0, GBitmap::kReadGray);
}
void ReadRow1BitShifted(benchmark::State& state) {
    readPage(state, 1, 3, GBitmap::kReadGray);
}
void Memcpy8Bit(benchmark::State& state) {
    copyPage(state, 8);
}
void ReadRow8Bit(benchmark::State& state) {
    readPage(state, 8, 0, GBitmap::kReadGray);
}
void Memcpy24Bit(benchmark::State& state) {
    copyPage(state, 24);
}
void ReadRow24BitGray(benchmark::State& state) {
    readPage(state, 24, 0, GBitmap::kReadGray);
}

BENCHMARK(Memcpy1Bit)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadRow1Bit)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadRow1BitShifted)->Unit(benchmark::kMillisecond);
BENCHMARK(Memcpy8Bit)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadRow8Bit)->Unit(benchmark::kMillisecond);
BENCHMARK(Memcpy24Bit)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadRow24BitGray)->Unit(benchmark::kMillisecond);

} // namespace
