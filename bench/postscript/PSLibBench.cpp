// The PostScript library's formatting speed into a client that discards every buffer: integer
// tokens, hexadecimal, ASCII85 and quoted data blocks of 1 MB, and a hexadecimal string of
// 1 MB in lines beside memcpy of the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/DiscardingPSLibClient.h"
#include "postscript/PSLibContext.h"
#include "postscript/PSLibData.h"
#include "postscript/PSLibOutput.h"
#include "postscript/PSLibTokens.h"

namespace {

// Pseudo-random bytes: the hardest case for quoting (one byte in 28 is quoted) and for ASCII85
// (no zero groups).
std::vector<std::uint8_t> imageData() {
    std::vector<std::uint8_t> data(1 << 20);
    std::uint32_t seed = 12345;
    for (std::uint8_t& b : data) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(seed >> 16);
    }
    return data;
}

void PSLibIntegerTokens(benchmark::State& state) {
    DiscardingPSLibClient client;
    PSLibContext context;
    psLibCreate(&context, &client);
    constexpr std::int32_t kTokens = 10'000'000;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = gAllocations;
        for (std::int32_t k = 0; k < kTokens; ++k) {
            psLibWriteInt(&context, k % 20000 - 10000);
        }
        psLibFlush(&context);
        allocations += gAllocations - before;
    }
    state.SetItemsProcessed(state.iterations() * kTokens);
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(PSLibIntegerTokens)->Unit(benchmark::kMillisecond);

void dataBlocks(benchmark::State& state, bool binary, bool ascii85) {
    DiscardingPSLibClient client;
    PSLibContext context;
    psLibCreate(&context, &client);
    context.binaryMode = binary;
    context.ascii85 = ascii85;
    const std::vector<std::uint8_t> data = imageData();
    constexpr std::uint32_t kRow = 4096; // written a row at a time, as an image is
    for (auto _ : state) {
        psLibBeginDataBlock(&context, 0, true);
        for (std::size_t at = 0; at < data.size(); at += kRow) {
            psLibWriteDataBlock(&context, data.data() + at, kRow);
        }
        psLibEndDataBlock(&context, 0, true);
        psLibFlush(&context);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}

void PSLibHexDataBlock(benchmark::State& state) {
    dataBlocks(state, false, false);
}
void PSLibAscii85DataBlock(benchmark::State& state) {
    dataBlocks(state, false, true);
}
void PSLibQuotedDataBlock(benchmark::State& state) {
    dataBlocks(state, true, false);
}
BENCHMARK(PSLibHexDataBlock);
BENCHMARK(PSLibAscii85DataBlock);
BENCHMARK(PSLibQuotedDataBlock);

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// psLibWriteHexString of 1 MB, and apart from the timing a memcpy of the same bytes each
// iteration: the counter "x_memcpy" is the writer's time in such memcpys.
void PSLibHexString(benchmark::State& state) {
    DiscardingPSLibClient client;
    PSLibContext context;
    psLibCreate(&context, &client);
    const std::vector<std::uint8_t> data = imageData();
    std::vector<std::uint8_t> copy(data.size());
    const auto count = static_cast<std::uint32_t>(data.size());
    double hexSeconds = 0;
    double copySeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        psLibWriteHexString(&context, data.data(), count);
        psLibFlush(&context);
        hexSeconds += secondsSince(start);

        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        std::memcpy(copy.data(), data.data(), data.size());
        benchmark::DoNotOptimize(copy.data());
        copySeconds += secondsSince(start);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
    state.counters["x_memcpy"] = hexSeconds / copySeconds;
}
BENCHMARK(PSLibHexString);

} // namespace
