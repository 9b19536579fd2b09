// The PCL 5e writer's text into a channel that discards its bytes: runs of 40 characters in one
// downloaded and selected TrueType soft font, and the same runs glyph by glyph through the
// block fonts with every glyph already downloaded. `ninja pcl5-text` runs them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/DiscardingChannel.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GPageStart.h"
#include "command/GState.h"
#include "command/GTextStringGraphic.h"
#include "fonts/GBitmapFontManager95.h"
#include "fonts/GDataBlock.h"
#include "fonts/GTTFont.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/GTTFontFilePool95.h"
#include "foundation/GConfiguration.h"
#include "foundation/SettingIds.h"
#include "media/GMedia.h"
#include "pcl5/GPcl5e.h"
#include "tests/support/ChannelDriverLayer.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/TrueTypeBuilder.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace {

// Every glyph an 8 x 8 block standing on the baseline.
class BlockGlyphs : public GBitmapFontManager95 {
public:
    std::uint32_t glyphBitmap(const platform::FontInfo*, std::uint16_t, std::int16_t, GAngle,
                              std::int16_t, float, float, GGlyphBox& box,
                              std::unique_ptr<GDataBlock>& out, std::int16_t) override {
        box = GGlyphBox{0, 8, 8, 8, 10};
        auto* bytes = new std::uint8_t[32]();
        out = std::make_unique<GDataBlock>(bytes, 32, true);
        return 32;
    }
    std::int16_t glyphBox(const platform::FontInfo*, std::uint16_t, GAngle,
                          GGlyphBox& box) override {
        box = GGlyphBox{0, 8, 8, 8, 10};
        return 1;
    }
};

// A Letter page at 600 dpi of a PCL 5e writer on a discarding channel, and a TrueType font.
class TextJob {
public:
    TextJob() {
        services_.rendererMaker = []() -> GBitmapFontManager* { return new BlockGlyphs; };
        GTTFontFilePool95::setBodyCreator(
            [](std::uint32_t key) -> GTTFontFileImp* { return new TrueTypeFileDouble(key); });
        TrueTypeFileDouble::useFont(truetype_test::TrueTypeBuilder::sample().bytes());
        GTTFontFilePool::createGlobalPool();
        channel_.open("bench");
        writer_ = std::make_unique<GPcl5e>("PCL", nullptr, new GConfiguration(kConfigurationId),
                                           kLanguageWriterId, kAddOnSettingId,
                                           GPeripheral::kAddOnKind, GPeripheral::kNoAddOns);
        auto* start =
            new GDocumentStart("bench", "job", "LPT1:", nullptr, new GState(kDocumentSetId), 0);
        start->setOutputChannel(&channel_);
        writer_->processCommand(GCommandPtr(start));
        auto* page = new GState(kPageSetId);
        page->insert(new GMedia("Letter", {5100, 6600}, {4800, 6400}, {150, 100}, 0, 1, 600, 600,
                                kDefaultMediaId, 0, nullptr, nullptr));
        writer_->processCommand(GCommandPtr(new GPageStart(page, 0)));
    }
    ~TextJob() {
        writer_->processCommand(GCommandPtr(new GDocumentEnd()));
        writer_.reset();
        GTTFontFilePool95::setBodyCreator(previous_);
    }

    // 40 characters "ABAB...", 20 dots apart, in a font that asks for the weight.
    std::unique_ptr<GTextStringGraphic> run(std::uint16_t requestedWeight) {
        GFontSignature signature;
        signature.vertRes = 600;
        signature.horzRes = 600;
        signature.ascent = 40;
        signature.weight = 400;
        signature.height = 50;
        signature.maxWidth = 20;
        signature.encoding = kWesternEncoding;
        signature.firstChar = 32;
        signature.lastChar = 126;
        signature.faceName = "Test Sans";
        GFontTransform transform;
        transform.requestedWeight = requestedWeight;
        std::string codes;
        for (int i = 0; i < 40; ++i) {
            codes += i % 2 == 0 ? 'A' : 'B';
        }
        const std::vector<std::int16_t> advances(codes.size(), 20);
        auto command = std::make_unique<GTextStringGraphic>(
            new GTTFont(&info_, signature, transform, nullptr), kWesternEncoding, codes.data(),
            advances.data(), 0, static_cast<std::uint16_t>(codes.size()), GPoint{600, 1000},
            nullptr, nullptr);
        command->ownData();
        return command;
    }
    GPcl5e& writer() { return *writer_; }

private:
    ChannelDriverLayer layer_;
    FontServicesDouble services_;
    GTTFontFilePool95::BodyCreator previous_ = GTTFontFilePool95::bodyCreator();
    FontInfoImage image_{"Sample"};
    platform::FontInfo info_ = image_.info();
    DiscardingChannel channel_;
    std::unique_ptr<GPcl5e> writer_;
};

void textRuns(benchmark::State& state, std::uint16_t requestedWeight) {
    TextJob job;
    auto run = job.run(requestedWeight);
    // The first run downloads and selects the font.
    job.writer().visitTextStringGraphic(*run);
    for (auto _ : state) {
        benchmark::DoNotOptimize(job.writer().visitTextStringGraphic(*run));
    }
    state.SetItemsProcessed(state.iterations());
}

// A downloaded, selected soft font: 500,000 runs a second wanted.
void Pcl5TextSoftFont(benchmark::State& state) {
    textRuns(state, 400);
}

// Bold asked of a regular font without the large-font capability: glyph by glyph, every glyph
// known; 200,000 runs a second wanted.
void Pcl5TextGlyphs(benchmark::State& state) {
    textRuns(state, 700);
}

BENCHMARK(Pcl5TextSoftFont)->Iterations(100000);
BENCHMARK(Pcl5TextGlyphs)->Iterations(100000);

} // namespace
