// What the row-pipeline benchmarks share: pulling a whole page through the top stage of a
// chain, and memcpy of a page row by row, the yardstick the stages are measured against.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "image/GBitmap.h"
#include "image/HugeMemory.h"
#include "raster/pipeline/GBitmapStrategy.h"

// Pulls the rows of the top stage's box into the buffer (maxRowBytes bytes) and drops them;
// the bytes delivered.
inline std::int64_t pullPage(GBitmapStrategy& top, std::vector<std::uint8_t>& buffer) {
    const GBox box = top.bounds();
    std::int64_t bytes = 0;
    for (std::int32_t rows = 0; rows < box.bottom - box.top;) {
        std::uint16_t rowIndex, byteCount;
        std::uint8_t repeatCount, rowsPerUse;
        top.nextRow(buffer, rowIndex, byteCount, repeatCount, rowsPerUse);
        benchmark::DoNotOptimize(buffer.data());
        bytes += byteCount;
        rows += repeatCount * rowsPerUse;
    }
    return bytes;
}

inline std::int64_t pullPage(GBitmapStrategy& top) {
    std::vector<std::uint8_t> buffer(top.maxRowBytes());
    return pullPage(top, buffer);
}

// memcpy of each row of a page of the size and depth into one row buffer.
inline void copyRows(benchmark::State& state, std::int16_t width, std::int16_t height,
                     std::uint8_t depth) {
    const std::size_t rowBytes = (std::size_t(width) * depth + 7) / 8;
    std::vector<std::uint8_t> pageBytes(rowBytes * height, 0x5A);
    std::vector<std::uint8_t> row(rowBytes);
    for (auto _ : state) {
        for (std::int16_t y = 0; y < height; ++y) {
            std::memcpy(row.data(), pageBytes.data() + y * rowBytes, rowBytes);
            benchmark::DoNotOptimize(row.data());
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * rowBytes * height);
}

// A Letter page at 600 dpi of the depth: text-like stripes on white.
constexpr std::int16_t kPageWidth = 5100;
constexpr std::int16_t kPageHeight = 6600;
inline GBitmap letterPage(std::uint8_t depth) {
    const std::uint32_t stride = (std::uint32_t(kPageWidth) * depth + 31) / 32 * 4;
    const std::uint32_t size = stride * std::uint32_t(kPageHeight);
    std::uint8_t* bits = allocateBitmapMemory(size);
    for (std::uint32_t y = 0; y < std::uint32_t(kPageHeight); y += 3) {
        std::memset(bits + y * stride + (y % 97), depth == 1 ? 0xF0 : 0x80, stride / 3);
    }
    return GBitmap(1, bits, size, 4, GBox{0, 0, kPageWidth, kPageHeight}, depth, 1, 0, 0, nullptr,
                   0, 0, 0, 0, 0, 0, 0, 0, 0);
}
