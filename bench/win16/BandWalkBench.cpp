// The band walk of a 600-dpi Letter page in 8-bit gray (four graphics bands after the
// full-page text band), the bands sent to an owner that drops them: with a drawing call
// routed into every graphics band, and with nothing drawn (a page whose drawing lies
// elsewhere, or none), where a band that nothing drew into is not cleared again.
#include <benchmark/benchmark.h>

#include "tests/support/TestServicesFactory.h"
#include "win16/GWin16BandHandler.h"

namespace {

class DroppingOwner : public GBandOwner {
public:
    bool rendersGraphicsIntoBand() override { return true; }
    GPageScale bandScale() override { return GPageScale{1.0f, 1.0f}; }
    void beginBandPage() override {}
    std::int16_t bitBlt(std::int16_t, std::int16_t, const std::uint8_t*, std::int16_t, std::int16_t,
                        std::int16_t, std::int16_t, std::uint32_t, const std::uint8_t*,
                        const std::uint8_t*, const std::uint32_t*, std::uint16_t) override {
        return 1;
    }
};

void walkPages(benchmark::State& state, bool drawInEveryBand) {
    static TestServicesFactory* factory = new TestServicesFactory(); // the holder owns it
    benchmark::DoNotOptimize(factory);
    DroppingOwner owner;
    GWin16BandHandler handler;
    handler.setup(&owner, 5100, 6600, 8, 1);
    std::int64_t bands = 0;
    for (auto _ : state) {
        GBox rectangle;
        while (handler.nextBand(rectangle, GPageScale{1.0f, 1.0f}) !=
               GWin16BandHandler::kPageDone) {
            ++bands;
            if (drawInEveryBand && handler.inGraphicsBand()) {
                handler.markDrawn();
            }
        }
    }
    if (handler.bandCount() != 5) {
        state.SkipWithError("the page is not cut into four graphics bands");
    }
    state.SetItemsProcessed(bands);
}

void BM_BandWalkEveryBandDrawn(benchmark::State& state) {
    walkPages(state, true);
}
BENCHMARK(BM_BandWalkEveryBandDrawn)->Unit(benchmark::kMillisecond);

void BM_BandWalkNothingDrawn(benchmark::State& state) {
    walkPages(state, false);
}
BENCHMARK(BM_BandWalkNothingDrawn)->Unit(benchmark::kMillisecond);

} // namespace
