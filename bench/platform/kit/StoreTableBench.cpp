// The reference table of one recursive store: a page's objects entered by first appearance
// and each looked up again, as a page store's save does for every object it writes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/kit/KitReferenceTables.h"

namespace {

void StoreTableEnterAndFind(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    // Objects as the heap places them: 48 bytes apart.
    std::vector<std::uint8_t> heap(count * 48);
    for (auto _ : state) {
        KitStoreTable table;
        for (std::size_t i = 0; i < count; ++i) {
            const void* object = heap.data() + i * 48;
            if (table.find(object) < 0) {
                table.add(object);
            }
        }
        long sum = 0;
        for (std::size_t i = 0; i < count; ++i) {
            sum += table.find(heap.data() + i * 48);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(StoreTableEnterAndFind)->Arg(400)->Arg(4000);

} // namespace
