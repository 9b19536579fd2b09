/*
 * Holds a document's pages in page stores and supplies them last first for the output at the
 * document end. The document start decides whether the job is taken and whether pages stay
 * together in pairs. Page starts and ends fill the stores through the base class, and the document
 * end evens out the pairs before finishing. insertPages sets the reversed order.
 */
#include "filters/GFaceUpFilter.h"

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GPageStart.h"
#include "driver/MJobServices.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"

#include <new>
#include <vector>

namespace {
constexpr const char* kPageExtension = ".fpg";
constexpr const char* kFontExtension = ".fft";
} // namespace

GFaceUpFilter::GFaceUpFilter() : GPageStoreFilter(kPageExtension, kFontExtension) {}

GFaceUpFilter::GFaceUpFilter(std::string name, GState* defaultState, GConfiguration* configuration,
                             std::int32_t attributeId)
    : GPageStoreFilter(std::move(name), defaultState, configuration, attributeId, kPageExtension,
                       kFontExtension) {}

GFaceUpFilter* GFaceUpFilter::newSpecies() const {
    return new (std::nothrow) GFaceUpFilter;
}

GFaceUpFilter* GFaceUpFilter::copy() const {
    return new (std::nothrow) GFaceUpFilter(*this);
}

bool GFaceUpFilter::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GPeripheral::isKindOf(kindId);
}

// The last page has to come out first, so nothing can be released before the document end.
bool GFaceUpFilter::releasesOutputAt(const GCommand& command) const {
    return command.isA() == GDocumentEnd::kClassId;
}

std::uint16_t GFaceUpFilter::visitDocumentStart(GDocumentStart& start) {
    const GState* job = start.state();
    if (job == nullptr) {
        return 0;
    }
    // A missing setting also compares unequal to 1, so such a job is declined as well.
    if (plainSettingValue(job, kFaceUpOutputId) != 1 || takenByManualDuplex(job)) {
        // What an unfinished document left held goes with its files.
        discardStores();
        return 0;
    }
    sheetPairs_ =
        duplexUnitInstalled(start.driver()) && settingValue(job, kDuplexId).value_or(0) != 0 ? 1
                                                                                             : 0;
    firstPageSettings_.reset();
    return beginDocument(start);
}

std::uint16_t GFaceUpFilter::visitPageStart(GPageStart& start) {
    if (sheetPairs_ != 0 && storedPageCount() == 0 && start.state() != nullptr) {
        // Only the first page's settings are kept, as a deep copy that later changes to the
        // command's own set cannot reach.
        firstPageSettings_.reset(static_cast<GState*>(start.state()->deepCopy()));
    }
    // Store numbers start at 1: with two pages held, the next one gets 3.
    return beginPageStore(start, static_cast<std::uint32_t>(storedPageCount()) + 1);
}

std::uint16_t GFaceUpFilter::visitPageEnd(GPageEnd& end) {
    return endPageStore(end);
}

std::uint16_t GFaceUpFilter::visitDocumentEnd(GDocumentEnd& end) {
    if (!hasOutput()) {
        return 0;
    }
    // The blank must be held before finishDocument. With three pages it becomes the fourth, the
    // back of page 3; without it the pairs counted from the end would be 2 with 3, and 1 alone.
    if (sheetPairs_ != 0 && storedPageCount() % 2 == 1) {
        // Pages that came in whole carry their own settings: the first one's make the blank.
        const GCountedSmrtPtr<GState> first =
            firstPageSettings_ ? firstPageSettings_ : firstHeldPageSettings();
        if (!holdPage(blankPage(first.get()))) {
            return kStoreFailed;
        }
    }
    firstPageSettings_.reset();
    return finishDocument(end);
}

std::uint16_t GFaceUpFilter::visitJobAbort(GJobAbort&) {
    discardStores();
    firstPageSettings_.reset();
    return 0;
}

// Last first; in sheet pairs the later sheet first, each front before its back.
void GFaceUpFilter::insertPages(GCommandComposite& output, std::list<GCommandPtr>& pages) {
    const std::vector<GCommandPtr> held(pages.begin(), pages.end());
    const std::size_t step = sheetPairs_ != 0 ? 2 : 1;
    // Four pages in pairs come out as 3, 4, 1, 2, and three single pages as 3, 2, 1. The
    // comparison with step keeps the unsigned index from wrapping below 0.
    for (std::size_t end = held.size(); end > 0; end = end > step ? end - step : 0) {
        for (std::size_t k = end > step ? end - step : 0; k < end; ++k) {
            output.insert(held[k].get());
        }
    }
}
