// The template engine's speed in buffer mode, into an 8192-byte buffer whose client discards
// every flush: a cursor position with changing coordinates, and GL/2 encoded points.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/AllocationCounter.h"
#include "bench/support/DiscardingStreamClient.h"
#include "language/OutputBuffer.h"
#include "pcl5/PclTemplate.h"

namespace {

// Runs `text` a million times per iteration; `vary` changes the slots before each run.
template <typename Vary> void runTemplate(benchmark::State& state, const char* text, Vary vary) {
    DiscardingStreamClient client;
    OutputStreamContext* buffer = outputBufferCreate(8192, &client, 0);
    PclTemplateContext context;
    pclTemplateInit(&context);
    context.outputBuffer = buffer;
    constexpr std::int32_t kRuns = 1'000'000;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = gAllocations;
        for (std::int32_t k = 0; k < kRuns; ++k) {
            vary(context, k);
            context.templatePosition = text;
            pclTemplateRun(&context);
        }
        outputBufferFlush(buffer);
        allocations += gAllocations - before;
    }
    state.SetItemsProcessed(state.iterations() * kRuns);
    state.counters["allocations"] = static_cast<double>(allocations);
    outputBufferDestroy(buffer);
}

void PclTemplateCursorPosition(benchmark::State& state) {
    runTemplate(state, "#1B*p%fA%A0x%fB%A0Y", [](PclTemplateContext& c, std::int32_t k) {
        c.slots[pclSlot('A')] = k % 5100;
        c.slots[pclSlot('B')] = 6600 - k % 6600;
    });
}
BENCHMARK(PclTemplateCursorPosition)->Unit(benchmark::kMillisecond);

// One run writes one point of an encoded polyline.
void PclTemplateEncodedPoint(benchmark::State& state) {
    runTemplate(state, "%fA%G0%fB%G0", [](PclTemplateContext& c, std::int32_t k) {
        c.slots[pclSlot('A')] = k % 2000 - 1000;
        c.slots[pclSlot('B')] = 500 - k % 1000;
    });
}
BENCHMARK(PclTemplateEncodedPoint)->Unit(benchmark::kMillisecond);

} // namespace
