// The PCL XL writer's font download: finding a font's download state among 200 states (the
// match is the newest, so the whole pool is walked), and the first download of a font of 1,000
// glyphs (header, default character and 1,000 characters), in bytes charged to the printer
// memory per second.
// The writer has no channel: the stream is built and dropped.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fonts/GCompactMapper.h"
#include "fonts/GTTFont.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/GTTFontFilePool95.h"
#include "fonts/GTextString.h"
#include "fonts/TextEncoding.h"
#include "foundation/SettingIds.h"
#include "pclxl/GSaltor.h"
#include "pclxl/GXLDLState.h"
#include "tests/support/TrueTypeBuilder.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace {

using truetype_test::TrueTypeBuilder;

// Apart from the face name, all signatures made here are equal, so the face alone tells the fonts
// of XLFontsFindState apart.
GFontSignature signatureOf(const std::string& face) {
    GFontSignature signature;
    signature.faceName = face;
    signature.height = 40;
    signature.encoding = kWesternEncoding;
    signature.firstChar = 0;
    signature.lastChar = 0xFFFF;
    return signature;
}

std::unique_ptr<GSaltor> newWriter() {
    return std::make_unique<GSaltor>("XL", nullptr, nullptr, 101, kAddOnSettingId,
                                     GPeripheral::kAddOnKind, GPeripheral::kNoAddOns);
}

void XLFontsFindState(benchmark::State& state) {
    auto writer = newWriter();
    const std::vector<std::uint8_t> physicalBytes(platform::FontInfo::kHeaderSize, 0);
    // Holds a pointer to the zero-filled header bytes, so the vector has to outlive this object.
    const platform::FontInfo physical{physicalBytes.data(), physicalBytes.size()};
    for (int i = 0; i < 200; ++i) {
        GTTFont keys(&physical, signatureOf("Face " + std::to_string(i)), GFontTransform(),
                     nullptr);
        auto entry = std::make_unique<GXLDLState>(writer.get());
        entry->setType(GDLStateImp::kDownloadedTrueTypeFont);
        // The pool takes over the entry; the loop keeps no pointer to it.
        writer->downloadStatePool()->addState(*keys.description(), *keys.transformRecord(),
                                              std::move(entry));
    }
    // Has the same signature as the entry added last, at i = 199.
    GTTFont request(&physical, signatureOf("Face 199"), GFontTransform(), nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(writer->downloadStatePool()->findState(request));
    }
}

// 1,000 rectangles, codes 1 to 1,000 mapped to glyphs 1 to 1,000.
std::vector<std::uint8_t> thousandGlyphFont() {
    // Glyph 0 is empty and has its own metric of width 500, so that from here on an index in both
    // lists is the glyph number.
    std::vector<truetype_test::Bytes> glyphs{{}};
    std::vector<std::pair<std::uint16_t, std::int16_t>> metrics{{500, 0}};
    truetype_test::Segment codes{1, 1000, 0};
    for (std::int16_t i = 1; i <= 1000; ++i) {
        // The same i % 50 goes into the outline and into its metric, so the two agree: glyph 123
        // gets 23 in both.
        glyphs.push_back(truetype_test::rectangleGlyph(std::int16_t(i % 50), 0, 600, 700));
        metrics.push_back({600, std::int16_t(i % 50)});
    }
    TrueTypeBuilder font = TrueTypeBuilder::sample();
    // 1001 is the 1,000 rectangles plus glyph 0. It has to match the length of both lists if the
    // count of glyphs is changed.
    font.metricHeader("hhea", 1001).metrics("hmtx", metrics).maxp(1001).glyphs(glyphs, true);
    // A delta of 0 makes each code its own glyph number. Format 4 needs a last segment that ends
    // at 0xFFFF; its delta of 1 wraps 0xFFFF to glyph 0.
    font.cmapRecords({{3, 1, truetype_test::format4({codes, {0xFFFF, 0xFFFF, 1}})}});
    return font.bytes();
}

void XLFontsFirstDownload(benchmark::State& state) {
    // The creator is global to the process, so it is saved here and put back at the end for
    // benchmarks that run later.
    const GTTFontFilePool95::BodyCreator previous = GTTFontFilePool95::bodyCreator();
    GTTFontFilePool95::setBodyCreator(
        [](std::uint32_t key) -> GTTFontFileImp* { return new TrueTypeFileDouble(key); });
    TrueTypeFileDouble::useFont(thousandGlyphFont());
    GTTFontFilePool::createGlobalPool();
    FontInfoImage image{"Thousand"};
    const platform::FontInfo info = image.info();
    GCodeArray codes(1000);
    for (std::uint16_t i = 0; i < 1000; ++i) {
        // Index 0 holds code 1 and index 999 holds code 1000, so the text uses each rectangle of
        // the font once and never asks for glyph 0.
        codes.setAt(i, static_cast<std::uint16_t>(i + 1));
    }
    const GTextString text(codes, kUnicodeEncoding);
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new writer and font for each iteration keep every measured download a first one;
        // building them is not timed.
        auto writer = newWriter();
        GTTFont font(&info, signatureOf("Thousand"), GFontTransform(), nullptr);
        state.ResumeTiming();
        GXLDLState* download = writer->createFontDownload(font, 2, kUnicodeEncoding);
        writer->downloadTrueTypeCharacters(font, text, text);
        // Read after the characters are sent, so that they are in the sum, and before the reset
        // below destroys the writer that returned the state.
        bytes += download->downloadedBytes();
        state.PauseTiming();
        // Destroyed by hand while the clock is stopped; at the end of the loop body the writer's
        // teardown would be timed.
        writer.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    GTTFontFilePool95::setBodyCreator(previous);
}

BENCHMARK(XLFontsFindState);
BENCHMARK(XLFontsFirstDownload)->Unit(benchmark::kMillisecond);

} // namespace
