// The writer's image data into a stream whose client discards the bytes: the block rules over
// scripted rows, and whole Letter pages at 600 dpi through the row pipeline, each beside a
// memcpy of the same page for scale.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/support/DiscardingStreamClient.h"
#include "bench/support/RowPages.h"
#include "image/GrayConversion.h"
#include "image/HugeMemory.h"
#include "pclxl/XLImageBlocks.h"
#include "raster/compress/GNoCompress.h"
#include "raster/compress/GRLECompress.h"
#include "raster/pipeline/GBitmapProcessor.h"
#include "tests/support/ScriptedRowSource.h"

namespace {

void XLRasterBlocks(benchmark::State& state) {
    std::vector<ScriptedRow> rows(6600);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].bytes.assign(640, static_cast<std::uint8_t>(i));
    }
    DiscardingStreamClient client;
    OutputStreamContext* stream = outputBufferCreate(8192, &client, 0);
    for (auto _ : state) {
        ScriptedRowSource source(rows, 5120, 6600, 1);
        xlSendImageBlocks(stream, source, false, 0);
    }
    outputBufferDestroy(stream);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 6600 * 640);
}
BENCHMARK(XLRasterBlocks)->Unit(benchmark::kMillisecond);

// The page through the pipeline with the encoder and the block rules; the counter "memcpy"
// is the time of one copy of the page's bits.
template <class Encoder>
void pageThroughPipeline(benchmark::State& state, std::uint8_t depth, std::uint16_t ditherMode,
                         std::uint16_t compressMode) {
    const GBitmap page = letterPage(depth);
    std::vector<std::uint8_t> copy(page.byteSize());
    DiscardingStreamClient client;
    OutputStreamContext* stream = outputBufferCreate(8192, &client, 0);
    double copySeconds = 0;
    for (auto _ : state) {
        GBox box{0, 0, kPageWidth, kPageHeight};
        GBitmapProcessor pipeline(0, 0, kPageWidth, kPageHeight, &box, nullptr, page, 0, ditherMode,
                                  nullptr, new Encoder(4, 0), 0, &defaultGray);
        xlSendImageBlocks(stream, pipeline, false, compressMode);
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(copy.data(), page.bits(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        copySeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    outputBufferDestroy(stream);
    state.counters["memcpy_ms"] =
        benchmark::Counter(copySeconds * 1000, benchmark::Counter::kAvgIterations);
}

void XLRasterPageRunLength(benchmark::State& state) {
    pageThroughPipeline<GRLECompress>(state, 1, 0, 1);
}
void XLRasterPageUncompressed(benchmark::State& state) {
    pageThroughPipeline<GNoCompress>(state, 1, 0, 0);
}
void XLRasterGrayPageHalftoned(benchmark::State& state) {
    pageThroughPipeline<GRLECompress>(state, 8, 2, 1);
}
BENCHMARK(XLRasterPageRunLength)->Unit(benchmark::kMillisecond);
BENCHMARK(XLRasterPageUncompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(XLRasterGrayPageHalftoned)->Unit(benchmark::kMillisecond);
} // namespace
