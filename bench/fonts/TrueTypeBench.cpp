// TrueType font files on DejaVu Sans, read through the font engine, after a preload: metrics, glyph
// data and the glyphs of Unicode codes from the caches, and a whole table copied out of the table
// cache beside a plain copy of the same bytes; and the font engine's text run of 26 letters at
// 50 pixels, drawn. Skipped when the font (fonts-dejavu-core) is absent.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fonts/GTTFontFile.h"
#include "fonts/GTTFontFile95.h"
#include "fonts/TrueTypeTables.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/EngineFonts.h"
#include "tests/support/RealisedFontImage.h"

namespace {

// Times reads from a TrueType file whose tables are already cached, and the layout of a text run
// by the engine. One PreloadedFont is built on first request and shared by the benchmarks; its
// handle stays null when the font file is absent. Each benchmark therefore calls preloaded() first
// and returns at once on null. The engine run uses that call just as a check for the font and
// realises a font of its own, which it deletes at the end.
struct PreloadedFont {
    PreloadedFont() {
        if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) {
            return;
        }
        handle = std::make_unique<GTTFontFile>(new GTTFontFile95);
        handle->preloadTables(&info, 4);
        // The count is needed later as the point where the metrics loop wraps.
        handle->numGlyphs(&info, glyphs);
    }
    RealisedFontImage image{"DejaVu Sans"};
    // Taken from image, so it must stay declared after it. Both are initialised before the
    // constructor body looks for the file.
    platform::FontInfo info = image.info();
    std::unique_ptr<GTTFontFile> handle;
    std::uint16_t glyphs = 0;
};

PreloadedFont* preloaded(benchmark::State& state) {
    // Static, so the preload happens once, outside any timed loop, and survives when the library
    // calls a benchmark again with more iterations.
    static PreloadedFont font;
    if (font.handle == nullptr) {
        // The library expects the benchmark to return after this without running its loop, hence
        // the null result.
        state.SkipWithError("DejaVu Sans is absent (package fonts-dejavu-core)");
        return nullptr;
    }
    return &font;
}

void TrueTypeHorizontalMetrics(benchmark::State& state) {
    PreloadedFont* font = preloaded(state);
    if (font == nullptr) {
        return;
    }
    std::uint16_t glyph = 0;
    for (auto _ : state) {
        std::uint16_t advance = 0;
        std::int16_t bearing = 0;
        benchmark::DoNotOptimize(
            font->handle->horizontalMetrics(&font->info, glyph, advance, bearing));
        // Uses both results, so the compiler can't drop either of them.
        benchmark::DoNotOptimize(advance + bearing);
        // Goes back to 0 after the last glyph; with 3 glyphs the order is 0, 1, 2, 0.
        glyph = static_cast<std::uint16_t>(glyph + 1 == font->glyphs ? 0 : glyph + 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TrueTypeHorizontalMetrics);

void TrueTypeGlyphDataFromTheCache(benchmark::State& state) {
    PreloadedFont* font = preloaded(state);
    if (font == nullptr) {
        return;
    }
    constexpr std::uint16_t kGlyphs = 256;
    for (std::uint16_t glyph = 0; glyph < kGlyphs; ++glyph) {
        // Puts glyphs 0 to 255 into the shared handle's cache before timing, so the loop asks just
        // for glyphs that were cached.
        font->handle->cacheGlyphWithComponents(&font->info, glyph, glyph, 0, 0, nullptr);
    }
    std::uint16_t glyph = 1;
    for (auto _ : state) {
        // A new holder on each pass, so releasing the block is timed as well.
        std::unique_ptr<GDataBlock> block;
        benchmark::DoNotOptimize(font->handle->glyphData(&font->info, true, glyph, block));
        // Wraps to 1, not 0: glyph 0 is cached but never requested.
        glyph = static_cast<std::uint16_t>(glyph + 1 == kGlyphs ? 1 : glyph + 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TrueTypeGlyphDataFromTheCache);

// Glyphs of Unicode text through the font's (3, 1) subtable, the tables from the cache.
void TrueTypeGlyphIndexUnicode(benchmark::State& state) {
    PreloadedFont* font = preloaded(state);
    if (font == nullptr) {
        return;
    }
    std::uint16_t code = 0x20;
    for (auto _ : state) {
        benchmark::DoNotOptimize(font->handle->glyphIndex(&font->info, false, code, 16));
        // Cycles through the 352 codes from 0x20 to 0x17F.
        code = static_cast<std::uint16_t>(code == 0x17F ? 0x20 : code + 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TrueTypeGlyphIndexUnicode);

// The whole "hmtx" table read out of the table cache, and a plain copy of as many bytes.
void TrueTypeWholeTableFromTheCache(benchmark::State& state) {
    PreloadedFont* font = preloaded(state);
    if (font == nullptr) {
        return;
    }
    // The destination is sized from the cached length, so one read covers the whole table.
    const std::uint32_t length = font->handle->cachedTableLength(&font->info, truetype::kHmtx);
    std::vector<std::uint8_t> destination(length);
    for (auto _ : state) {
        benchmark::DoNotOptimize(font->handle->readTableBytes(&font->info, truetype::kHmtx, 0, true,
                                                              destination.data(), length));
        // Makes the compiler treat the written bytes as seen, so the copy can't be optimised away.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * length);
}
BENCHMARK(TrueTypeWholeTableFromTheCache);

void TrueTypeWholeTableMemcpy(benchmark::State& state) {
    PreloadedFont* font = preloaded(state);
    if (font == nullptr) {
        return;
    }
    const std::uint32_t length = font->handle->cachedTableLength(&font->info, truetype::kHmtx);
    // Filler bytes: only the length comes from the table, which is enough to compare throughput.
    const std::vector<std::uint8_t> source(length, 1);
    std::vector<std::uint8_t> destination(length);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), length);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * length);
}
BENCHMARK(TrueTypeWholeTableMemcpy);

void EngineTextRunDrawn(benchmark::State& state) {
    if (preloaded(state) == nullptr) {
        return;
    }
    std::vector<std::uint8_t> logical(platform::kLogFontSize, 0);
    // The height -50 as a little-endian 16-bit value: 0xCE, then 0xFF. A negative height asks for
    // the character height, not the cell height.
    logical[0] = static_cast<std::uint8_t>(-50), logical[1] = 0xFF;
    // The string's copy adds no terminator; the zeroed buffer supplies it.
    std::string("DejaVu Sans")
        .copy(reinterpret_cast<char*>(&logical[platform::kFaceNameOffset]),
              platform::kFaceNameSize);
    std::vector<std::uint8_t> physical(platform::kEngineFontInfoSize, 0);
    // Fills physical, which the font pointer below is taken from, so the buffer must stay alive
    // and undeleted until the loop is done.
    platform::engineRealizeFont(logical.data(), nullptr, physical.data());
    const platform::EnginePhysicalFont* font = platform::engineFontOf(physical.data());
    std::int64_t rows = 0;
    // Captures rows by reference and adds up glyph heights, giving each drawn glyph a small
    // visible effect at little cost.
    const platform::GlyphDrawer count =
        [&](std::int32_t, std::int32_t, const platform::MonoGlyph& glyph) { rows += glyph.rows; };
    const char text[] = "TheQuickBrownFoxJumpsOverT";
    // The run upright, or turned by the argument's tenths of a degree.
    const double angle = static_cast<double>(state.range(0)) / 10.0;
    for (auto _ : state) {
        // The 26 is the number of letters in text and must change with it, as must the factor in
        // the item count.
        benchmark::DoNotOptimize(
            platform::layOutEngineText(*font, text, 26, nullptr, &count, angle));
    }
    benchmark::DoNotOptimize(rows);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 26);
    platform::engineDeleteFont(physical.data());
}
// The arguments are tenths of a degree, so 900 turns the run by 90 degrees.
BENCHMARK(EngineTextRunDrawn)->Arg(0)->Arg(900);

} // namespace
