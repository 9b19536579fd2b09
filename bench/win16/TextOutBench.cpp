// The print driver's text calls: EXTTEXTOUT of 40 characters in one TrueType font (DejaVu as
// "Arial", 12 points at 300 dpi), each a text graphic with its text state sent to a chain that
// drops every command; and GETCHARWIDTH of the codes 32 to 255.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "command/GPeripheral.h"
#include "fonts/GTTFontFilePool.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/EngineFonts.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/gdi/DrawMode.h"
#include "tests/support/RecordingDeviceTree.h"
#include "tests/support/TestServicesFactory.h"
#include "win16/GWin95PrintDriver.h"

namespace {

// Both realizeObject calls in TextJob pass this same value, so the size asked for first belongs to
// the font written second.
constexpr std::int16_t kFontStyle = 3;

// The chain's end: takes every command and keeps nothing.
class DiscardingEnd : public GPeripheral {
public:
    DiscardingEnd() { setObjectId(765); }
    DiscardingEnd* newSpecies() const override { return new DiscardingEnd; }
    DiscardingEnd* copy() const override { return new DiscardingEnd(*this); }
    std::uint32_t pipelineTraits() const override { return 0; }
};

// The services factory and the font file pool, made once before the first driver.
struct Services {
    // Runs for each TextJob, but the function-local static makes the factory once, and the null
    // test keeps a second job from replacing the pool.
    Services() {
        static TestServicesFactory* factory = new TestServicesFactory(); // the holder owns it
        benchmark::DoNotOptimize(factory);
        if (GTTFontFilePool::instance() == nullptr) {
            GTTFontFilePool::createGlobalPool();
        }
        platform::setEngineResolution(300, 300);
    }
};

// A driver in a job with one realised physical font.
struct TextJob {
    TextJob() : driver("Office", "Test Model", "LPT1:") {
        driver.setDeviceTree(RecordingDeviceTree(new DiscardingEnd()).tree);
        driver.startJob();
        driver.setJobState(GPrintDriver::kStarted);
        std::array<std::uint8_t, platform::kLogFontSize> logical{};
        // The height is 12 points at 300 dpi: 12 * 300 / 72 = 50 pixels. It is negative, which in
        // a Windows logical font means character height rather than cell height, and is stored as
        // the 16-bit pattern 0xFFCE.
        kitEncodeU16(logical.data(), static_cast<std::uint16_t>(-50));
        kitEncodeU16(logical.data() + 8, 400);
        const std::string face = "Arial";
        // Copies no terminator; the zero-initialised array supplies it.
        std::copy(face.begin(), face.end(), logical.begin() + platform::kFaceNameOffset);
        font.resize(driver.realizeObject(nullptr, kFontStyle, logical.data(), nullptr, nullptr));
        // The table is given the buffer's address, so this must follow the resize, and the vector
        // must not be resized while the reference is registered.
        reference = platform::FarReferenceTable::global().add(
            font.data(), platform::FontInfo::kReferenceKind, font.size());
        realised =
            driver.realizeObject(nullptr, kFontStyle, logical.data(), font.data(), nullptr) != 0;
        kitEncodeU16(mode.data() + platform::kDrawModeRop2, 13);
        kitEncodeU16(mode.data() + platform::kDrawModeBkMode, platform::kBkModeTransparent);
    }
    // The body runs before the members are destroyed, so the driver and the font bytes still exist
    // while the font is deleted and its reference removed.
    ~TextJob() {
        driver.deleteFont(font.data());
        platform::FarReferenceTable::global().remove(reference);
    }

    // Must stay declared before driver: members are built in declaration order, and the factory
    // and pool have to exist first.
    Services services;
    GWin95PrintDriver driver;
    std::vector<std::uint8_t> font;
    FARREF reference = 0;
    bool realised = false;
    std::array<std::uint8_t, platform::kDrawModeSize> mode{};
};

void BM_ExtTextOut40Characters(benchmark::State& state) {
    TextJob job;
    if (!job.realised) {
        state.SkipWithError("no font realised (fonts-dejavu-core)");
        return;
    }
    const std::string text = "The quick brown fox jumps over the lazy ";
    std::int16_t y = 0;
    for (auto _ : state) {
        // Moves down one 50-pixel line per call and wraps before 6000: 50, 100, up to 5950, then
        // 0, which makes 120 positions.
        y = static_cast<std::int16_t>((y + 50) % 6000);
        const std::uint32_t answer = job.driver.extTextOut(
            nullptr, 100, y, nullptr, text.data(), static_cast<std::uint32_t>(text.size()),
            static_cast<std::int16_t>(text.size()), job.font.data(), job.mode.data(), nullptr,
            nullptr, 0, nullptr, 0);
        benchmark::DoNotOptimize(answer);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExtTextOut40Characters)->Iterations(100000);

void BM_GetCharWidth32To255(benchmark::State& state) {
    TextJob job;
    if (!job.realised) {
        state.SkipWithError("no font realised (fonts-dejavu-core)");
        return;
    }
    // One width for each code with both ends included: 255 - 32 + 1 = 224. The call is given the
    // array's size in bytes, 448.
    std::array<std::int16_t, 224> widths{};
    for (auto _ : state) {
        const std::int16_t answer = job.driver.getCharWidth(
            nullptr, widths.data(), sizeof widths, 32, 255, job.font.data(), nullptr, nullptr);
        benchmark::DoNotOptimize(answer);
        benchmark::DoNotOptimize(widths.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetCharWidth32To255);

} // namespace
