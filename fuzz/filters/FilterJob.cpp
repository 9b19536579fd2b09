// A job through the page filters: the input restores a document set and three page sets
// (each a 16-bit length, then a binary file with the set; anything that is no state set counts
// as an empty one), which go with a document start, three pages of one rectangle (its state a
// transform and a clip to the page) and a document end through the chain into a recording
// peripheral. Every page start that leaves the filters must have its page end. The media of
// the page sets are also fitted into each other's areas, and the page sets go as two-sided
// pages through the symmetrical duplex filter, whose page scale is asked for each.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "command/CommandClasses.h"
#include "command/GClipToPage.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GGraphicBundle.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPeripheralComposite.h"
#include "command/GRectangleGraphic.h"
#include "filters/FiltersClasses.h"
#include "filters/GBackCoverFilter.h"
#include "filters/GBookletFilter.h"
#include "filters/GEmulateMarginsFilter.h"
#include "filters/GFitToSizeFilter.h"
#include "filters/GFrontCoverFilter.h"
#include "filters/GLastPageFilter.h"
#include "filters/GLetterheadFilter.h"
#include "filters/GNupFilter.h"
#include "filters/GScalePageFilter.h"
#include "filters/GSymetricalDuplexFilter.h"
#include "filters/GWatermarkFilter.h"
#include "filters/PageState.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GTransformAttribute.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "image/ImageClasses.h"
#include "media/MediaClasses.h"
#include "platform/kit/KitBinaryFile.h"

namespace {

// Counts the page starts and ends that reach the end of the chain.
class PageCounter : public GPeripheral {
public:
    PageCounter* newSpecies() const override { return new PageCounter; }
    PageCounter* copy() const override { return new PageCounter(*this); }
    std::uint32_t pipelineTraits() const override { return 0; }
    std::uint16_t visitPageStart(GPageStart& start) override {
        ++starts;
        return GPeripheral::visitPageStart(start);
    }
    std::uint16_t visitPageEnd(GPageEnd& end) override {
        ++ends;
        return GPeripheral::visitPageEnd(end);
    }
    int starts = 0;
    int ends = 0;
};

GState* restoreSet(fuzz::FuzzInput& input, std::int32_t setId) {
    const std::vector<std::uint8_t> bytes = input.bytes(input.word());
    KitBinaryFile file(bytes);
    std::unique_ptr<MPersistent> object(restorePersistent(file));
    if (auto* set = dynamic_cast<GState*>(object.get())) {
        object.release();
        return set;
    }
    return new GState(setId);
}

GCommand* newRectangle() {
    auto* bundle = new GGraphicBundle();
    bundle->insert(new GTransformAttribute(0, {10, 20}, {1.0f, 1.0f}));
    bundle->insert(new GClipToPage());
    return new GRectangleGraphic({0, 0, 50, 50}, bundle, 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), imageClassRows(), commandClassRows(), mediaClassRows(),
                 filtersClassRows()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    GPeripheralComposite chain(0);
    chain.insert(new GWatermarkFilter("Watermark", nullptr, nullptr, GWatermarkFilter::kClassId));
    chain.insert(new GNupFilter("N-up", nullptr, nullptr, GNupFilter::kClassId, nullptr));
    chain.insert(new GBookletFilter("Booklet", nullptr, nullptr, GBookletFilter::kClassId));
    chain.insert(new GFitToSizeFilter("Fit", nullptr, nullptr, GFitToSizeFilter::kClassId));
    chain.insert(new GScalePageFilter("Scale", nullptr, nullptr, GScalePageFilter::kClassId));
    chain.insert(
        new GEmulateMarginsFilter("Margins", nullptr, nullptr, GEmulateMarginsFilter::kClassId));
    chain.insert(
        new GLetterheadFilter("Letterhead", nullptr, nullptr, GLetterheadFilter::kClassId));
    chain.insert(new GLastPageFilter("Last page", nullptr, nullptr, GLastPageFilter::kClassId));
    chain.insert(
        new GFrontCoverFilter("Front cover", nullptr, nullptr, GFrontCoverFilter::kClassId));
    chain.insert(new GBackCoverFilter("Back cover", nullptr, nullptr, GBackCoverFilter::kClassId));
    auto* counter = new PageCounter;
    chain.insert(counter);
    chain.processCommand(
        GCommandPtr(new GDocumentStart("Job", "", "", nullptr, restoreSet(input, 246), 0)));
    std::vector<GMedia> media;
    std::vector<std::unique_ptr<MPersistent>> pageSets;
    for (int page = 0; page < 3; ++page) {
        GState* set = restoreSet(input, 256);
        if (const GMedia* found = mediaOf(set)) {
            media.push_back(*found);
        }
        pageSets.emplace_back(set->deepCopy());
        chain.processCommand(GCommandPtr(new GPageStart(set, 0)));
        chain.processCommand(GCommandPtr(newRectangle()));
        chain.processCommand(GCommandPtr(new GPageEnd(0)));
    }
    chain.processCommand(GCommandPtr(new GDocumentEnd(0)));
    if (counter->starts != counter->ends) {
        std::abort();
    }
    GSymetricalDuplexFilter symmetrical;
    for (const std::unique_ptr<MPersistent>& set : pageSets) {
        std::int16_t flag = 0;
        const GPageScale scale = symmetrical.pageScale(set.get(), nullptr, 0, flag);
        if (!(scale.horizontal > 0.0f && scale.horizontal <= 1.0f)) {
            std::abort();
        }
        if (auto* copy = dynamic_cast<GState*>(set->deepCopy())) {
            symmetrical.filterCommand(GCommandPtr(new GPageStart(copy, 0)));
            symmetrical.filterCommand(GCommandPtr(newRectangle()));
        }
    }
    for (const GMedia& page : media) {
        for (const GMedia& target : media) {
            fitIntoArea(pageAreaOf(page), pageAreaOf(target));
        }
    }
    return 0;
}
