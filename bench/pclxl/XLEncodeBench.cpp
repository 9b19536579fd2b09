// The XL stream encoder on its hot paths, into an 8192-byte context whose client discards the
// bytes.
#include "pclxl/XLEncode.h"
#include "pclxl/XLRunLength.h"

#include "bench/support/DiscardingStreamClient.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// 10^7 pairs of a sint16 XY value and its attribute per iteration.
void BM_XLEncodeSInt16XYAttribute(benchmark::State& state) {
    DiscardingStreamClient client;
    OutputStreamContext* context = outputBufferCreate(8192, &client, 0);
    constexpr int kPairs = 10'000'000;
    for (auto _ : state) {
        for (int i = 0; i < kPairs; ++i) {
            xlSInt16XY(context, static_cast<std::int16_t>(i), static_cast<std::int16_t>(i >> 3));
            xlAttribute(context, 0x4C);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPairs);
    outputBufferDestroy(context);
}
BENCHMARK(BM_XLEncodeSInt16XYAttribute)->Unit(benchmark::kMillisecond);

// 64 MiB per iteration in 32 KiB calls, alternately a uint16 array and raw bytes.
void BM_XLEncodeBulk(benchmark::State& state) {
    DiscardingStreamClient client;
    OutputStreamContext* context = outputBufferCreate(8192, &client, 0);
    constexpr std::size_t kCall = 32 * 1024;
    constexpr std::size_t kTotal = 64 * 1024 * 1024;
    const std::vector<std::uint16_t> words(kCall / 2, 0x1234);
    const std::vector<std::uint8_t> bytes(kCall, 0x5A);
    for (auto _ : state) {
        for (std::size_t done = 0; done < kTotal; done += 2 * kCall) {
            xlUInt16Array(context, words.data(), kCall / 2);
            outputBufferWrite(context, bytes.data(), kCall);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
    outputBufferDestroy(context);
}
BENCHMARK(BM_XLEncodeBulk)->Unit(benchmark::kMillisecond);

// About 64 MiB of 1-bit page rows (640 bytes each) through the run-length row encoder: long white
// runs, short black runs and stretches of text-like noise.
void BM_XLEncodeRLERows(benchmark::State& state) {
    DiscardingStreamClient client;
    OutputStreamContext* context = outputBufferCreate(8192, &client, 0);
    constexpr std::size_t kRow = 640;
    constexpr std::size_t kPage = kRow * 13107; // just below 8 MiB
    constexpr std::size_t kTotal = 8 * kPage;
    std::vector<std::uint8_t> page(kPage);
    std::uint32_t seed = 1;
    for (std::size_t i = 0; i < kPage;) {
        seed = seed * 1103515245 + 12345;
        const std::size_t length = std::min<std::size_t>(1 + (seed >> 16) % 200, kPage - i);
        const unsigned kind = (seed >> 8) % 4;
        for (std::size_t k = 0; k < length; ++k, ++i) {
            page[i] = kind < 2 ? 0x00 : kind == 2 ? 0xFF : static_cast<std::uint8_t>(seed >> k);
        }
    }
    for (auto _ : state) {
        for (std::size_t done = 0; done < kTotal; done += kPage) {
            for (std::size_t row = 0; row < kPage; row += kRow) {
                std::uint32_t size = 0;
                xlWriteRLE(context, 0, page.data() + row, kRow, &size);
                benchmark::DoNotOptimize(size);
            }
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
    outputBufferDestroy(context);
}
BENCHMARK(BM_XLEncodeRLERows)->Unit(benchmark::kMillisecond);

} // namespace
