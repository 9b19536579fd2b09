// The PostScript writer's Type 1 download: 1,000 DejaVu Sans outlines already in the glyph
// cache turned into charstrings, encrypted, gathered in batches and written as eexec
// hexadecimal, in bytes of plain batch text per second. The writer has no channel: the text
// is built and dropped.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fonts/GDataBlock.h"
#include "fonts/GTTFont.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/GTextString.h"
#include "fonts/TextEncoding.h"
#include "foundation/SettingIds.h"
#include "postscript/GPSCompactMapper.h"
#include "postscript/GPSDLState.h"
#include "postscript/GPostScript.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/RealisedFontImage.h"

namespace {

// Setup walks the character codes upward, builds the charstring of each glyph it finds and keeps
// the codes that pass a size test, which also leaves their outlines cached before any timing. The
// kept codes are then mapped one for one to download codes, so the two texts handed to the writer
// run in step. Each iteration makes a fresh writer and download state with the clock stopped,
// times the download alone, and takes the state off the font again so that the next iteration
// starts alike.
constexpr std::uint16_t kCharacters = 1000;

// The length and the indexes are narrowed to 16 bits, so a list must stay within 65,535 codes; the
// callers here pass at most 1,000.
GTextString textOf(const std::vector<std::uint16_t>& codes) {
    GCodeArray array(static_cast<std::uint16_t>(codes.size()));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        array.setAt(static_cast<std::uint16_t>(i), codes[i]);
    }
    return GTextString(array, kUnicodeEncoding);
}

void PSType1Download(benchmark::State& state) {
    // Checked before any font is asked for, so a missing file ends in a reported error. The return
    // is needed because SkipWithError does not leave the function.
    if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) {
        state.SkipWithError("DejaVu Sans is absent (package fonts-dejavu-core)");
        return;
    }
    FontServicesDouble services;
    GTTFontFilePool::createGlobalPool();
    RealisedFontImage sans("DejaVu Sans", 400, 0, -2048);
    const platform::FontInfo info = sans.info();
    GFontSignature signature;
    signature.faceName = "DejaVu Sans";
    signature.encoding = kUnicodeEncoding;
    signature.lastChar = 0xFFFF;
    GTTFont font(&info, signature, GFontTransform(), nullptr);
    // The first 1,000 codes with a glyph that has contours, their outlines cached.
    std::vector<std::uint16_t> drawn;
    std::uint64_t plainBytes = 0;
    // The counter is 32 bits wide and is narrowed only when used. A font with too few suitable
    // glyphs just gives a shorter list, and the byte count covers exactly the codes kept.
    for (std::uint32_t code = 0x21; code < 0xFFFF && drawn.size() < kCharacters; ++code) {
        const std::uint16_t glyph = font.glyphIndex(std::uint16_t(code), kUnicodeEncoding);
        std::string entry;
        // Glyph 0 stands for a missing character in TrueType, so the test stops there and no
        // charstring is built for it.
        if (glyph != 0 &&
            GPostScript::buildCharstring(font, glyph, std::uint16_t(code), std::uint16_t(code),
                                         entry, kUnicodeEncoding) > 40) {
            drawn.push_back(std::uint16_t(code));
            plainBytes += entry.size();
        }
    }
    GPSCompactMapper mapper;
    std::vector<std::uint16_t> codes;
    for (const std::uint16_t code : drawn) {
        // One mapper serves the whole list in order, so codes[i] is the download code of drawn[i].
        codes.push_back(mapper.map(code));
    }
    const GTextString text = textOf(drawn);
    const GTextString download = textOf(codes);
    for (auto _ : state) {
        state.PauseTiming();
        auto writer =
            std::make_unique<GPostScript>("PS", nullptr, nullptr, 101, kAddOnSettingId,
                                          GPeripheral::kAddOnKind, GPeripheral::kNoAddOns);
        writer->createDownloadState(font, 2, kUnicodeEncoding);
        state.ResumeTiming();
        writer->downloadType1Chars(font, text, download);
        state.PauseTiming();
        // Deleted while the writer still exists, since a download state is constructed with a
        // pointer to its writer.
        delete font.takeDownloadState();
        writer.reset();
        state.ResumeTiming();
    }
    // The size comes from the charstrings built in setup, so the longer hexadecimal output does
    // not inflate the rate.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(plainBytes));
}
BENCHMARK(PSType1Download)->Unit(benchmark::kMillisecond);

} // namespace
