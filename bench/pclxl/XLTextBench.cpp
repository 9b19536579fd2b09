// The PCL XL writer's text runs: runs of 40 characters in one downloaded TrueType font,
// alternating two sizes (a SetFont for every run) or all at one size (no SetFont), in runs per
// second. The writer has no channel: the stream is built and dropped.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "command/GTextStringGraphic.h"
#include "fonts/GTTFont.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/GTTFontFilePool95.h"
#include "fonts/TextEncoding.h"
#include "foundation/SettingIds.h"
#include "pclxl/GSaltor.h"
#include "tests/support/TrueTypeBuilder.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace {

constexpr int kRuns = 100000;

// Both runs are built whatever `alternate` says, so the two benchmarks share the same setup and
// differ only in which run each visit takes.
void xlText(benchmark::State& state, bool alternate) {
    const GTTFontFilePool95::BodyCreator previous = GTTFontFilePool95::bodyCreator();
    GTTFontFilePool95::setBodyCreator(
        [](std::uint32_t key) -> GTTFontFileImp* { return new TrueTypeFileDouble(key); });
    TrueTypeFileDouble::useFont(truetype_test::TrueTypeBuilder::sample().bytes());
    GTTFontFilePool::createGlobalPool();
    FontInfoImage image{"Sample"};
    const platform::FontInfo info = image.info();
    std::string codes;
    for (int i = 0; i < 40; ++i) {
        // Cycles through A, B and C, so 40 codes hold just three different characters and the loop
        // measures text runs rather than character downloads.
        codes += static_cast<char>('A' + i % 3);
    }
    const std::vector<std::int16_t> advances(codes.size(), 20);
    // One writer serves all iterations, so what it has set up for the font carries over from one
    // to the next.
    GSaltor writer("XL", nullptr, nullptr, 101, kAddOnSettingId, GPeripheral::kAddOnKind,
                   GPeripheral::kNoAddOns);
    // Declared after the codes, the advances and the font info, so the runs are destroyed before
    // the data they were built from.
    std::vector<std::unique_ptr<GTextStringGraphic>> runs;
    for (std::int16_t height : {40, 90}) {
        GFontSignature signature;
        signature.faceName = "Sample";
        signature.height = height;
        signature.encoding = kWesternEncoding;
        signature.firstChar = 32;
        signature.lastChar = 126;
        runs.push_back(std::make_unique<GTextStringGraphic>(
            new GTTFont(&info, signature, GFontTransform(), nullptr), kWesternEncoding,
            codes.data(), advances.data(), 0, static_cast<std::uint16_t>(codes.size()),
            GPoint{100, 100}, nullptr, nullptr));
        runs.back()->ownData();
    }
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            // Alternating takes height 40 for even i and 90 for odd i. As kRuns is even, an
            // iteration ends on 90 and the next begins on 40, so the size also changes between
            // iterations. Otherwise every visit takes the run of height 40.
            benchmark::DoNotOptimize(writer.visitTextStringGraphic(*runs[alternate ? i & 1 : 0]));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRuns);
    GTTFontFilePool95::setBodyCreator(previous);
}

void XLTextAlternatingSizes(benchmark::State& state) {
    xlText(state, true);
}
void XLTextOneSize(benchmark::State& state) {
    xlText(state, false);
}

BENCHMARK(XLTextAlternatingSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(XLTextOneSize)->Unit(benchmark::kMillisecond);

} // namespace
