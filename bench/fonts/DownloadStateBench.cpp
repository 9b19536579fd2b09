// Font download bookkeeping: the pool's eviction, the downloaded-code test and the printer
// memory budget.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "fonts/GDLStatePool.h"
#include "fonts/GDriverWorkSpace.h"

namespace {
// Times three kinds of bookkeeping, each on objects of its own. The eviction case fills a pool of
// 200 entries once, then has each pass evict one entry and refresh it, so the pool neither shrinks
// nor runs out of entries with bytes to free. The code test and the budget case likewise set up
// once and then repeat a cheap call with changing arguments.
class BenchState : public GDLState {
public:
    BenchState() : GDLState(new GDLStateImp(nullptr)) {}
    explicit BenchState(GDLStateImp& body) : GDLState(&body) {}
    std::unique_ptr<GDLState> clone() const override {
        return std::make_unique<BenchState>(body());
    }
};

class BenchPool : public GDLStatePool {
public:
    GDLState* findState(GFont&) override { return nullptr; }
};

// 200 downloaded fonts; each eviction frees the oldest, which is sent again as the newest.
void DownloadStateEvictOne(benchmark::State& state) {
    BenchPool pool;
    for (std::uint32_t i = 0; i < 200; ++i) {
        auto added = std::make_unique<BenchState>();
        added->setType(i % 2 == 0 ? 2 : 3);
        added->setLastUse(i);
        added->addDownloadedBytes(1000 + i);
        pool.addState(GFontSignature{}, GFontTransform{}, std::move(added));
    }
    std::uint32_t useCounter = 200;
    std::size_t oldest = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pool.evictOne());
        // The index stands in for the evicted entry: last uses were given in order of adding, so
        // node 0 goes first, gets 200, and node 1 is next. This holds only while the nodes keep
        // their order and evictOne leaves them in place.
        GDLState& evicted = *pool.nodes()[oldest].state;
        evicted.setLastUse(useCounter++);
        evicted.addDownloadedBytes(1000);
        oldest = (oldest + 1) % pool.nodes().size();
    }
}
BENCHMARK(DownloadStateEvictOne);

void DownloadStateIsCharacterDownloaded(benchmark::State& state) {
    BenchState font;
    for (std::uint32_t code = 32; code < 256; code += 3) {
        // Adds 32, 35 and so on up to 254, 75 codes in all. The loop asks for 32 to 287, so it
        // meets both hits and misses.
        font.addDownloadedCharacter(code);
    }
    std::uint32_t code = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(font.isCharacterDownloaded(32 + (code++ & 0xFF)));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DownloadStateIsCharacterDownloaded);

void DownloadStateBudgetReserveRelease(benchmark::State& state) {
    GDriverWorkSpace budget;
    std::uint32_t bytes = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(budget.reserve(bytes));
        benchmark::DoNotOptimize(budget.release(bytes));
        // Sizes run 1, 6, 31, 156 and on, masked to stay below 1,048,576.
        bytes = (bytes * 5 + 1) & 0xFFFFF;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DownloadStateBudgetReserveRelease);
} // namespace
