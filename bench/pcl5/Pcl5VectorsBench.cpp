// The PCL 5e writer's GL/2 output, to a writer without a channel (its bytes are discarded after
// the first delivery): large polygons, brush-only rectangles with the fill already selected, and
// the arcs of ellipses as Bezier points.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "command/GBrush.h"
#include "command/GColorPaint.h"
#include "command/GPen.h"
#include "command/GPolygonGraphic.h"
#include "command/GRectangleGraphic.h"
#include "image/GRGBColor.h"
#include "pcl5/GPcl5e.h"
#include "pcl5/PclGeometry.h"

// Counted by the allocation counter that the template benchmarks bring into the binary.
extern std::atomic<std::uint64_t> gAllocations;

namespace {
// Points whose steps come in runs: 7 of every 10 steps small, the others up to 900 dots.
std::vector<GPoint> walk(std::size_t count, std::int32_t start) {
    std::vector<GPoint> points(count);
    std::int32_t x = start;
    std::int32_t y = start;
    for (std::size_t i = 0; i < count; ++i) {
        const bool small = (i / 10) % 10 < 7;
        x = (x + (small ? static_cast<std::int32_t>(i % 200) - 100 : 900)) % 30000;
        y = (y + (small ? 3 : -700)) % 30000;
        points[i] = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    }
    return points;
}

// A writer with a black brush and no pen.
void fillOnly(GPcl5e& writer) {
    GBrush brush(new GColorPaint(new GRGBColor(0, 0, 0, 0)), 0);
    writer.visitBrush(brush);
    GNoPen pen;
    writer.visitNoPen(pen);
}

// 1,000,000 points per iteration in 16 polygons of 62,500; two polygons in turn, so that none
// is a repeat of the cached one.
void Pcl5Polygon(benchmark::State& state) {
    constexpr std::uint16_t kPerShape = 62500;
    constexpr int kShapes = 16;
    std::vector<GPoint> first = walk(kPerShape, 0);
    std::vector<GPoint> second = walk(kPerShape, 7);
    GPolygonGraphic a(GPointArray(first.data(), kPerShape, false, 0), nullptr, 0);
    GPolygonGraphic b(GPointArray(second.data(), kPerShape, false, 0), nullptr, 0);
    GPcl5e writer;
    fillOnly(writer);
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = gAllocations;
        for (int i = 0; i < kShapes; ++i) {
            benchmark::DoNotOptimize(writer.visitPolygonGraphic(i % 2 == 0 ? a : b));
        }
        allocations += gAllocations - before;
    }
    state.SetItemsProcessed(state.iterations() * kShapes * kPerShape);
    state.counters["allocations/shape"] = benchmark::Counter(
        static_cast<double>(allocations) / kShapes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(Pcl5Polygon)->Unit(benchmark::kMillisecond);

// 100,000 brush-only rectangles per iteration.
void Pcl5FilledRectangles(benchmark::State& state) {
    constexpr int kShapes = 100000;
    std::vector<GRectangleGraphic> rectangles;
    rectangles.reserve(100);
    for (std::int16_t i = 0; i < 100; ++i) {
        rectangles.emplace_back(
            GBox{i, std::int16_t(2 * i), std::int16_t(i + 300), std::int16_t(3 * i + 200)}, nullptr,
            0);
    }
    GPcl5e writer;
    fillOnly(writer);
    writer.visitRectangleGraphic(rectangles[0]);
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = gAllocations;
        for (int i = 0; i < kShapes; ++i) {
            benchmark::DoNotOptimize(writer.visitRectangleGraphic(rectangles[i % 100]));
        }
        allocations += gAllocations - before;
    }
    state.SetItemsProcessed(state.iterations() * kShapes);
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(Pcl5FilledRectangles)->Unit(benchmark::kMillisecond);

// 1,000,000 arcs per iteration over changing boxes and end points.
void PclEllipseArc(benchmark::State& state) {
    constexpr int kArcs = 1000000;
    for (auto _ : state) {
        for (int i = 0; i < kArcs; ++i) {
            const auto d = static_cast<std::int16_t>(i % 1000);
            const GBox box{d, d, static_cast<std::int16_t>(d + 2000),
                           static_cast<std::int16_t>(d + 1200 + d)};
            const PclBezierPoints arc = pclEllipseArc(box, {static_cast<std::int16_t>(d * 3), 0},
                                                      {0, static_cast<std::int16_t>(d * 2)},
                                                      static_cast<std::int16_t>(i & 1));
            benchmark::DoNotOptimize(arc);
        }
    }
    state.SetItemsProcessed(state.iterations() * kArcs);
}
BENCHMARK(PclEllipseArc)->Unit(benchmark::kMillisecond);
} // namespace
