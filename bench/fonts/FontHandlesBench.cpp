// Font handles: the widths of a 40-code run once the engine's width table exists, and a
// handle's copy and destruction.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "fonts/GFontMetrics95.h"
#include "fonts/GTextString.h"
#include "platform/win16/GraphicsInterface.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/TestFontKinds.h"

namespace {
// Times a font handle's width lookup and its copying, with the widths supplied by this stub
// routine instead of a real engine. Fonts installs the stub and the metrics maker before it
// creates the font, and puts the graphics routines back when it goes, so each benchmark starts
// from its own setup.
INT16 engineWidths(const void*, UINT16 first, UINT16 last, INT16* widths) {
    // The counter is wider than the codes: with last at 65535 a 16-bit counter would wrap to 0 and
    // never end. Code 65 gets width 65 % 23 + 5 = 24.
    for (std::uint32_t code = first; code <= last; ++code) {
        widths[code - first] = static_cast<INT16>(code % 23 + 5);
    }
    return 1;
}

struct Fonts {
    Fonts() {
        platform::GraphicsInterface routines;
        routines.engineGetCharWidthEx = &engineWidths;
        platform::setGraphicsInterface(routines);
        services.metricsMaker = []() -> GFontMetrics* { return new GFontMetrics95; };
        GFontSignature signature = testSignature();
        signature.firstChar = 0;
        signature.lastChar = 255;
        font = new TestFont(new TestFontImp(&physical, signature, GFontTransform()), nullptr);
    }
    ~Fonts() {
        // Runs before the members are destroyed, so the font goes while the header it was given
        // and the services still exist.
        delete font;
        platform::resetGraphicsInterface();
    }
    FontServicesDouble services;
    std::uint8_t bytes[platform::FontInfo::kHeaderSize] = {};
    platform::FontInfo physical{bytes, sizeof bytes};
    TestFont* font;
};

void FontHandlesTextWidthsOf40Codes(benchmark::State& state) {
    Fonts fonts;
    GByteArray codes(40);
    for (std::uint16_t i = 0; i < 40; ++i) {
        codes.setAt(i, static_cast<std::uint8_t>('A' + i));
    }
    const GTextString run(codes, 3);
    GShortArray widths(40);
    // Called once outside the loop, so that fetching the width table is not timed.
    fonts.font->textWidths(run, widths);
    for (auto _ : state) {
        benchmark::DoNotOptimize(fonts.font->textWidths(run, widths));
        benchmark::DoNotOptimize(widths.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FontHandlesTextWidthsOf40Codes);

void FontHandlesCopyAndDestroy(benchmark::State& state) {
    Fonts fonts;
    for (auto _ : state) {
        // The copy dies at the end of each pass, so its destruction is timed too.
        TestFont copy(*fonts.font);
        benchmark::DoNotOptimize(copy.body());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FontHandlesCopyAndDestroy);
} // namespace
