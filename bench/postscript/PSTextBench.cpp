// PostScript text into a channel that discards its bytes: runs of 40 8-bit codes, and 16-bit
// runs over three subfonts, through the writer's text visit in one downloaded font whose
// characters are on the printer already, each with its escapements. `ninja ps-text` runs them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/DiscardingChannel.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GPageStart.h"
#include "command/GState.h"
#include "command/GTextStringGraphic.h"
#include "foundation/GConfiguration.h"
#include "foundation/SettingIds.h"
#include "media/GMedia.h"
#include "postscript/GPSDLState.h"
#include "postscript/GPostScript.h"
#include "tests/support/ChannelDriverLayer.h"
#include "tests/support/TestFontKinds.h"

namespace {

constexpr int kRuns = 100000;

// A writer inside a Letter page at 600 dpi, and a font of its Type 1 kind.
class TextJob {
public:
    TextJob() {
        channel_.open("bench");
        writer_ = std::make_unique<GPostScript>("PS", nullptr, new GConfiguration(kConfigurationId),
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
        GFontSignature signature = testSignature();
        signature.faceName = "Bench";
        signature.height = 50;
        font_ = std::make_unique<TestFont>(new TestFontImp(nullptr, signature, GFontTransform()),
                                           nullptr);
        auto* state = new GPSDLState(writer_.get());
        state->setName("0TTBench");
        state->setType(GDLStateImp::kDownloadedTrueTypeFont);
        state->setEncoding(kCompactEncoding);
        font_->setDownloadState(state);
    }
    ~TextJob() { writer_->processCommand(GCommandPtr(new GDocumentEnd())); }

    // A run of the codes (16-bit for the Unicode and compact encodings), 24 dots a character.
    std::unique_ptr<GTextStringGraphic> run(const void* codes, std::uint16_t count,
                                            std::int16_t encoding) {
        const std::vector<std::int16_t> advances(count, 24);
        return std::make_unique<GTextStringGraphic>(font_->copy(), encoding, codes, advances.data(),
                                                    0, count, GPoint{300, 600}, nullptr, nullptr);
    }
    GPostScript& writer() { return *writer_; }

private:
    ChannelDriverLayer layer_;
    DiscardingChannel channel_;
    std::unique_ptr<GPostScript> writer_;
    std::unique_ptr<TestFont> font_;
};

void PSTextByteRuns(benchmark::State& state) {
    TextJob job;
    std::vector<std::uint8_t> codes(40);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        codes[i] = static_cast<std::uint8_t>('A' + i % 26);
    }
    // Text in the state's own encoding is shown as it is.
    const auto run = job.run(codes.data(), 40, kCompactEncoding);
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            benchmark::DoNotOptimize(job.writer().visitTextStringGraphic(*run));
        }
    }
    state.counters["runs/s"] =
        benchmark::Counter(double(kRuns), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(PSTextByteRuns)->Unit(benchmark::kMillisecond);

void PSTextWideRuns(benchmark::State& state) {
    TextJob job;
    std::vector<std::uint16_t> codes(40);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        codes[i] = static_cast<std::uint16_t>(0x100 * (i % 3) + 0x41 + i);
    }
    const auto run = job.run(codes.data(), 40, kUnicodeEncoding);
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            benchmark::DoNotOptimize(job.writer().visitTextStringGraphic(*run));
        }
    }
    state.counters["runs/s"] =
        benchmark::Counter(double(kRuns), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(PSTextWideRuns)->Unit(benchmark::kMillisecond);

} // namespace
