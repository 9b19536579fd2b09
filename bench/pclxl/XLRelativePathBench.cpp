// Poly-lines and Bezier curves through the PCL XL writer's shape visits, to a writer without a
// channel (its bytes are discarded after the first delivery).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "command/GPolyBezierGraphic.h"
#include "command/GPolyLineGraphic.h"
#include "pclxl/GSaltor.h"

namespace {
// Points whose steps come in runs: 7 of every 10 steps within -127..127, the others larger.
std::vector<GPoint> walk(std::size_t count) {
    std::vector<GPoint> points(count);
    std::int32_t x = 0;
    std::int32_t y = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const bool small = (i / 10) % 10 < 7;
        const std::int32_t step = small ? static_cast<std::int32_t>(i % 200) - 100 : 900;
        x = (x + step) % 30000;
        y = (y + (small ? 3 : -700)) % 30000;
        points[i] = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    }
    return points;
}

// 1,000,000 points per iteration in 16 poly-lines of 62,500.
void BM_XLPolyLine(benchmark::State& state) {
    constexpr std::uint16_t kPerShape = 62500;
    constexpr int kShapes = 16;
    std::vector<GPoint> points = walk(kPerShape);
    GPolyLineGraphic line(GPointArray(points.data(), kPerShape, false, 0), nullptr, 0);
    GSaltor writer;
    for (auto _ : state) {
        for (int i = 0; i < kShapes; ++i) {
            benchmark::DoNotOptimize(writer.visitPolyLineGraphic(line));
        }
    }
    state.SetItemsProcessed(state.iterations() * kShapes * (kPerShape - 1));
}
BENCHMARK(BM_XLPolyLine)->Unit(benchmark::kMillisecond);

// 300,000 segments per iteration in 15 curves of 20,000.
void BM_XLBezier(benchmark::State& state) {
    constexpr std::uint16_t kSegments = 20000;
    constexpr int kShapes = 15;
    std::vector<GPoint> points = walk(1 + 3 * kSegments);
    GPolyBezierGraphic curve(
        GPointArray(points.data(), static_cast<std::uint16_t>(points.size()), false, 0), nullptr,
        0);
    GSaltor writer;
    for (auto _ : state) {
        for (int i = 0; i < kShapes; ++i) {
            benchmark::DoNotOptimize(writer.visitPolyBezierGraphic(curve));
        }
    }
    state.SetItemsProcessed(state.iterations() * kShapes * kSegments);
}
BENCHMARK(BM_XLBezier)->Unit(benchmark::kMillisecond);
} // namespace
