// The rectangle-reducing filter on pages of 1000 copy rectangles in four shapes: disjoint,
// each overlapping the one before, 999 under one that covers the page, and disjoint with an
// outline (none reducible: each passes on, the filter noting its attributes). Counts the
// rectangles per second and those that leave per page.
#include <benchmark/benchmark.h>

#include "command/GDocumentStart.h"
#include "command/GPageEnd.h"
#include "tests/support/ReducingRectangles.h"

#include <vector>

namespace {

constexpr int kPerPage = 1000;

std::vector<SolidRect> pageOf(int shape) {
    std::vector<SolidRect> page;
    for (int k = 0; k < kPerPage; ++k) {
        SolidRect r;
        r.outline = shape == 3;
        r.colour = k % 2 == 0 ? 0x0000FF : 0xFF0000;
        const auto at = [](int v) { return static_cast<std::int16_t>(v); };
        if (shape == 0 || shape == 3) {
            r.box = {at(k % 40 * 100), at(k / 40 * 100), at(k % 40 * 100 + 90),
                     at(k / 40 * 100 + 90)};
        } else if (shape == 1) {
            r.box = {at(k * 4), at(k * 3), at(k * 4 + 60), at(k * 3 + 60)};
        } else if (k + 1 < kPerPage) {
            r.box = {at(k % 40 * 100), at(k / 40 * 100), at(k % 40 * 100 + 90),
                     at(k / 40 * 100 + 90)};
        } else {
            r.box = {0, 0, 5100, 6600};
        }
        page.push_back(r);
    }
    return page;
}

void reducePage(benchmark::State& state) {
    const std::vector<SolidRect> page = pageOf(static_cast<int>(state.range(0)));
    GReducingFilter filter("Reducing", nullptr, nullptr, GReducingFilter::kClassId);
    filter.processCommand(GCommandPtr(new GDocumentStart("Job", "job", "", nullptr, nullptr, 0)));
    RectangleRecorder recorder;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<GCommandPtr> commands;
        for (const SolidRect& r : page) {
            commands.emplace_back(newRectangle(r));
        }
        recorder.seen.clear();
        state.ResumeTiming();
        for (GCommandPtr& command : commands) {
            recorder.processCommand(filter.processCommand(std::move(command)));
        }
        recorder.processCommand(filter.processCommand(GCommandPtr(new GPageEnd(nullptr, 0))));
    }
    state.SetItemsProcessed(state.iterations() * kPerPage);
    state.counters["leaving"] = static_cast<double>(recorder.seen.size() - 1);
}
BENCHMARK(reducePage)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

} // namespace
