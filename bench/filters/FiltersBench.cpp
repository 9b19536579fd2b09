// The page filters' command handling: a rectangle whose state holds a transform and a clip to
// the page, through a configured two-up filter, and through the fit-to-size (scaling to fit),
// scale-page and margin-emulation filters inside a document, and through the colour filter
// giving each its halftone and colour map.
#include <benchmark/benchmark.h>

#include "command/GClipToPage.h"
#include "command/GDocumentStart.h"
#include "command/GGraphicBundle.h"
#include "command/GPageStart.h"
#include "command/GRectangleGraphic.h"
#include "filters/GEmulateMarginsFilter.h"
#include "filters/GFitToSizeFilter.h"
#include "filters/GNupFilter.h"
#include "filters/GScalePageFilter.h"
#include "filters/GTintwiseFilter.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "media/GMedia.h"

namespace {

void nupFilterCommand(benchmark::State& state) {
    GNupFilter filter;
    auto* settings = new GState(kDocumentSetId);
    // At 600 units per inch, Letter is 8.5 x 600 = 5100 by 11 x 600 = 6600. The printable size
    // leaves 120 on each side: 5100 - 2 x 120 = 4860 and 6600 - 2 x 120 = 6360.
    settings->insert(new GMedia("Letter", {5100, 6600}, {4860, 6360}, {120, 120}, 0, 1, 600, 600,
                                kDefaultMediaId, 0, nullptr, nullptr));
    auto* group = new GAttributeComposite(kNUpId);
    group->insert(new GValueAttribute(2, kPagesPerSheetId));
    settings->insert(group);
    // The document start carries the two-up setting and the page start follows it. Both are sent
    // once, before the loop, so the timing holds rectangles alone.
    filter.processCommand(GCommandPtr(new GDocumentStart("Job", "", "", nullptr, settings, 0)));
    filter.processCommand(GCommandPtr(new GPageStart(0)));
    for (auto _ : state) {
        // The bundle goes into the rectangle and the rectangle into the filter, so neither can be
        // used again. Building them is therefore part of the measured time.
        auto* bundle = new GGraphicBundle();
        bundle->insert(new GTransformAttribute(0, {10, 20}, {1.0f, 1.0f}));
        bundle->insert(new GClipToPage());
        // This calls filterCommand directly, while the benchmarks below enter through
        // processCommand, so their times also include that entry.
        GCommandPtr answer =
            filter.filterCommand(GCommandPtr(new GRectangleGraphic({0, 0, 50, 50}, bundle, 0)));
        benchmark::DoNotOptimize(answer.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(nupFilterCommand);

// Margins of 100 on each side: 5100 - 200 = 4900 and 6600 - 200 = 6400. Each call makes a new
// object for the caller to insert.
GMedia* letter(std::int32_t id) {
    return new GMedia("Letter", {5100, 6600}, {4900, 6400}, {100, 100}, 0, 1, 600, 600, id, 0,
                      nullptr, nullptr);
}

// Commands through a filter after a document start with the settings and one page start.
void transformingFilterCommands(benchmark::State& state, GPeripheral& filter,
                                std::initializer_list<std::pair<std::int32_t, std::int16_t>> values,
                                GAttribute* more = nullptr) {
    // The settings must be complete before the document start below, which takes them to the
    // filter.
    auto* settings = new GState(kDocumentSetId);
    settings->insert(letter(kDefaultMediaId));
    for (const auto& [id, value] : values) {
        settings->insert(new GValueAttribute(value, id));
    }
    // An optional attribute that is not a plain number, such as the target media of the
    // fit-to-size run; null adds nothing.
    if (more != nullptr) {
        settings->insert(more);
    }
    filter.processCommand(GCommandPtr(new GDocumentStart("Job", "", "", nullptr, settings, 0)));
    auto* page = new GState(kPageSetId);
    // The page state gets a Letter object of its own, so that one object does not sit in two
    // states.
    page->insert(letter(kDefaultMediaId));
    filter.processCommand(GCommandPtr(new GPageStart(page, 0)));
    for (auto _ : state) {
        auto* bundle = new GGraphicBundle();
        bundle->insert(new GTransformAttribute(0, {10, 20}, {1.0f, 1.0f}));
        bundle->insert(new GClipToPage());
        GCommandPtr answer =
            filter.processCommand(GCommandPtr(new GRectangleGraphic({0, 0, 50, 50}, bundle, 0)));
        benchmark::DoNotOptimize(answer.get());
    }
    state.SetItemsProcessed(state.iterations());
}

void fitToSizeFilterCommand(benchmark::State& state) {
    GFitToSizeFilter filter;
    // The target is A4 at the same 600 per inch, narrower but taller than Letter. The ratios
    // differ by axis, 4960 / 5100 = 0.97 across and 7016 / 6600 = 1.06 down, so the fit is not
    // trivial.
    transformingFilterCommands(state, filter, {{kFitToSizeId, 1}, {kFitCompanionId, 1}},
                               new GMedia("A4", {4960, 7016}, {4760, 6816}, {100, 100}, 0, 23, 600,
                                          600, kFitTargetMediaId, 0, nullptr, nullptr));
}
BENCHMARK(fitToSizeFilterCommand);

void scalePageFilterCommand(benchmark::State& state) {
    GScalePageFilter filter;
    transformingFilterCommands(state, filter, {{kScaleId, 50}});
}
BENCHMARK(scalePageFilterCommand);

void emulateMarginsFilterCommand(benchmark::State& state) {
    GEmulateMarginsFilter filter;
    transformingFilterCommands(state, filter, {{kUseConfigurationMediaId, 1}});
}
BENCHMARK(emulateMarginsFilterCommand);

void tintwiseFilterCommand(benchmark::State& state) {
    GTintwiseFilter filter("Colour", nullptr, nullptr, 0, GTintwiseFilter::kPerCommand);
    // With no values and no extra attribute, the document state holds just the Letter media.
    transformingFilterCommands(state, filter, {});
}
BENCHMARK(tintwiseFilterCommand);

} // namespace
