// The PostScript writer's font download: finding a font's download state among 200 states
// (the match is the newest, so the whole pool is walked), and 10,000 Type 3 characters of
// 32 x 32 pixels repacked from 32-bit rows and written in hexadecimal, in bitmap bytes per
// second. The writer has no channel: the text is built and dropped.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fonts/GBitmapFont.h"
#include "fonts/GDataBlock.h"
#include "fonts/GGlyphBox.h"
#include "fonts/GTextString.h"
#include "fonts/TextEncoding.h"
#include "foundation/SettingIds.h"
#include "postscript/GPSDLState.h"
#include "postscript/GPostScript.h"

namespace {

constexpr std::uint32_t kGlyphBytes = 32 * 4;

GFontSignature signatureOf(const std::string& face) {
    GFontSignature signature;
    signature.faceName = face;
    signature.height = 32;
    signature.encoding = kWesternEncoding;
    signature.firstChar = 0;
    signature.lastChar = 0xFFFF;
    return signature;
}

std::unique_ptr<GPostScript> newWriter() {
    return std::make_unique<GPostScript>("PS", nullptr, nullptr, 101, kAddOnSettingId,
                                         GPeripheral::kAddOnKind, GPeripheral::kNoAddOns);
}

// Every glyph 32 x 32 of a fixed pattern.
class SquareFont : public GBitmapFont {
public:
    using GBitmapFont::GBitmapFont;
    std::uint32_t glyphBitmap(std::uint16_t, std::int16_t, GGlyphBox& box,
                              std::unique_ptr<GDataBlock>& out) const override {
        box = GGlyphBox{0, 32, 32, 32, 34};
        out = GDataBlock::allocate(kGlyphBytes);
        if (out == nullptr) {
            return 0;
        }
        for (std::uint32_t i = 0; i < kGlyphBytes; ++i) {
            out->data()[i] = static_cast<std::uint8_t>(i * 37);
        }
        return kGlyphBytes;
    }
};

void PSFontsFindState(benchmark::State& state) {
    auto writer = newWriter();
    for (int i = 0; i < 200; ++i) {
        GBitmapFont keys(nullptr, signatureOf("Face " + std::to_string(i)), GFontTransform(),
                         nullptr);
        auto entry = std::make_unique<GPSDLState>(writer.get());
        entry->setType(GDLStateImp::kDownloadedBitmapFont);
        writer->downloadStatePool()->addState(*keys.description(), *keys.transformRecord(),
                                              std::move(entry));
    }
    GBitmapFont request(nullptr, signatureOf("Face 199"), GFontTransform(), nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(writer->downloadStatePool()->findState(request));
        delete request.takeDownloadState();
    }
}
BENCHMARK(PSFontsFindState);

// 10,000 characters: 40 runs of 250 distinct codes, each in a font of its own.
void PSFontsType3(benchmark::State& state) {
    GByteArray bytes(250);
    for (std::uint16_t i = 0; i < 250; ++i) {
        bytes.setAt(i, static_cast<std::uint8_t>(i + 1));
    }
    const GTextString text(bytes, kWesternEncoding);
    for (auto _ : state) {
        state.PauseTiming();
        auto writer = newWriter();
        std::vector<std::unique_ptr<SquareFont>> fonts;
        for (int i = 0; i < 40; ++i) {
            fonts.push_back(std::make_unique<SquareFont>(
                nullptr, signatureOf("Square " + std::to_string(i)), GFontTransform(), nullptr));
            writer->createDownloadState(*fonts.back(), 2, kWesternEncoding);
        }
        state.ResumeTiming();
        for (auto& font : fonts) {
            writer->downloadType3Chars(*font, text, text);
        }
    }
    state.SetBytesProcessed(state.iterations() * 10000 * std::int64_t(kGlyphBytes));
}
BENCHMARK(PSFontsType3)->Unit(benchmark::kMillisecond);

} // namespace
