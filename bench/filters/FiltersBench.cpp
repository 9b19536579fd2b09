// The page filters' command handling: a rectangle whose state holds a transform and a clip to
// the page, through a configured two-up filter.
#include <benchmark/benchmark.h>

#include "command/GClipToPage.h"
#include "command/GDocumentStart.h"
#include "command/GGraphicBundle.h"
#include "command/GPageStart.h"
#include "command/GRectangleGraphic.h"
#include "filters/GNupFilter.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "job/media/GMedia.h"

namespace {

void nupFilterCommand(benchmark::State& state) {
    GNupFilter filter;
    auto* settings = new GState(kDocumentSetId);
    settings->insert(new GMedia("Letter", {5100, 6600}, {4860, 6360}, {120, 120}, 0, 1, 600, 600,
                                kDefaultMediaId, 0, nullptr, nullptr));
    auto* group = new GAttributeComposite(kNUpId);
    group->insert(new GValueAttribute(2, kPagesPerSheetId));
    settings->insert(group);
    filter.processCommand(GCommandPtr(new GDocumentStart("Job", "", "", nullptr, settings, 0)));
    filter.processCommand(GCommandPtr(new GPageStart(0)));
    for (auto _ : state) {
        auto* bundle = new GGraphicBundle();
        bundle->insert(new GTransformAttribute(0, {10, 20}, {1.0f, 1.0f}));
        bundle->insert(new GClipToPage());
        GCommandPtr answer =
            filter.filterCommand(GCommandPtr(new GRectangleGraphic({0, 0, 50, 50}, bundle, 0)));
        benchmark::DoNotOptimize(answer.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(nupFilterCommand);

} // namespace
