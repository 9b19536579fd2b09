/*
 * Holds a job's pages and hands them back last first, adding blanks where letterhead duplex needs
 * them. The document start decides whether to hold the job and clears what the previous one left.
 * Each page start compares tray and media with the last known ones and may request a blank, which
 * the page end holds just before closing that page. The document end and the manual duplex first
 * half share one ending, which adds a closing blank to an odd count before the base class finishes
 * the output.
 */
#include "filters/GReverseFilter.h"

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GManualDuplexFirstHalf.h"
#include "command/GPageStart.h"
#include "driver/MJobServices.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GMedia.h"

#include <new>
#include <optional>

namespace {
constexpr const char* kPageExtension = ".rpg";
constexpr const char* kFontExtension = ".rft";

// The media-type name of the settings' media (259), empty without one.
std::string mediaTypeOf(const GState* settings) {
    const auto* media = findSettingAs<GMedia>(settings, kDefaultMediaId);
    return media != nullptr ? media->mediaType() : std::string();
}
} // namespace

GReverseFilter::GReverseFilter() : GPageStoreFilter(kPageExtension, kFontExtension) {}

GReverseFilter::GReverseFilter(std::string name, GState* defaultState,
                               GConfiguration* configuration, std::int32_t attributeId)
    : GPageStoreFilter(std::move(name), defaultState, configuration, attributeId, kPageExtension,
                       kFontExtension) {}

GReverseFilter* GReverseFilter::newSpecies() const {
    // A failed allocation answers null instead of throwing, so callers must check the result.
    return new (std::nothrow) GReverseFilter;
}

GReverseFilter* GReverseFilter::copy() const {
    return new (std::nothrow) GReverseFilter(*this);
}

bool GReverseFilter::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GPeripheral::isKindOf(kindId);
}

std::uint16_t GReverseFilter::visitDocumentStart(GDocumentStart& start) {
    const GState* job = start.state();
    if (job == nullptr) {
        return 0;
    }
    // Kept optional: a missing order must not read as 0, which asks for reversal when inversion
    // and duplex are both on.
    const std::optional<std::int16_t> order = plainSettingValue(job, kOutputOrderId);
    const std::int16_t inversion = plainSettingValue(job, kDuplexOrderInversionId).value_or(0);
    const std::int16_t duplex =
        inversion != 0 ? settingValue(job, kDuplexId).value_or(0) : std::int16_t{0};
    // Inversion swaps the meaning of the order for duplex jobs only. With 1116 = 1 and duplex on,
    // order 0 reverses and order 1 does not; with duplex off, order 1 reverses as usual.
    const bool reverses = order.has_value() && (inversion == 0 ? *order == 1
                                                : duplex != 0  ? *order == 0
                                                               : *order == 1);
    if (!reverses || takenByManualDuplex(job)) {
        // What an unfinished document left held goes with its files.
        discardStores();
        return 0;
    }
    // Letterhead mode, the last tray and media type belong to this job alone.
    const std::optional<std::int16_t> duplexSetting = settingValue(job, kDuplexId);
    letterhead_ = duplexUnitInstalled(start.driver()) && mediaTypeOf(job) == kLetterhead &&
                          duplexSetting.value_or(0) != 0 &&
                          settingValue(job, kStraightPaperPathId).value_or(0) == 0
                      ? 1
                      : 0;
    firstPageState_.reset();
    lastTray_ = 0;
    lastMediaType_.clear();
    blankNeeded_ = 0;
    return beginDocument(start);
}

std::uint16_t GReverseFilter::visitPageStart(GPageStart& start) {
    const GState* page = start.state();
    const std::uint16_t count = storedPageCount();
    if (letterhead_ != 0 && count == 0 && page != nullptr) {
        // Copied on the first page only, so later blanks do not depend on the page command's own
        // state.
        firstPageState_.reset(static_cast<GState*>(page->deepCopy()));
    }
    // On an odd count the page would print on the back of a sheet.
    const bool back = letterhead_ != 0 && count % 2 == 1;
    if (const std::string type = mediaTypeOf(page); !type.empty()) {
        // Going back to letterhead on a back side asks for no blank here; only a change to another
        // type does. A page without a media type leaves the last one standing.
        if (back && type != kLetterhead && type != lastMediaType_) {
            blankNeeded_ = 1;
        }
        lastMediaType_ = type;
    }
    if (const std::optional<std::int16_t> tray = plainSettingValue(page, kPaperSourceId)) {
        if (back && *tray != lastTray_) {
            blankNeeded_ = 1;
        }
        lastTray_ = *tray;
    }
    return beginPageStore(start, static_cast<std::uint32_t>(count) + 1);
}

// A needed blank stands before the page in reading order, so it leaves after it.
std::uint16_t GReverseFilter::visitPageEnd(GPageEnd& end) {
    const bool blank = blankNeeded_ != 0;
    // Cleared before the blank is held, so a failure does not pass the request on to the next
    // page.
    blankNeeded_ = 0;
    if (blank && !holdPage(blankPage(blankSettings().get()))) {
        return kStoreFailed;
    }
    return endPageStore(end);
}

GCountedSmrtPtr<GState> GReverseFilter::blankSettings() const {
    // The saved copy exists only in letterhead mode; otherwise the first held page supplies the
    // settings.
    return firstPageState_ ? firstPageState_ : firstHeldPageSettings();
}

std::uint16_t GReverseFilter::endDocument(GCommand& end) {
    blankNeeded_ = 0;
    if (!hasOutput()) {
        return 0;
    }
    GCountedSmrtPtr<GState> first = blankSettings();
    // Three pages would otherwise leave as 3-2 and 1, pairing the wrong sides; with the blank they
    // leave as blank-3 and 2-1.
    if (letterhead_ != 0 && storedPageCount() % 2 == 1 && first) {
        // The closing blank takes the last tray and, on letterhead, the last media type.
        GCountedSmrtPtr<GState> closing(static_cast<GState*>(first->deepCopy()));
        const std::optional<std::int16_t> tray = plainSettingValue(closing.get(), kPaperSourceId);
        // The tray is overwritten only where the settings already carry one; none is added.
        if (tray.has_value() && *tray != lastTray_) {
            setAttributeValue(findSetting(closing.get(), kPaperSourceId), lastTray_);
        }
        auto* media = findSettingAs<GMedia>(closing.get(), kDefaultMediaId);
        if (media != nullptr && media->mediaType() == kLetterhead && !lastMediaType_.empty() &&
            lastMediaType_ != media->mediaType()) {
            media->setMediaType(lastMediaType_);
        }
        if (!holdPage(blankPage(closing.get()))) {
            return kStoreFailed;
        }
    }
    firstPageState_.reset();
    return finishDocument(end);
}

std::uint16_t GReverseFilter::visitDocumentEnd(GDocumentEnd& end) {
    return endDocument(end);
}

std::uint16_t GReverseFilter::visitManualDuplexFirstHalf(GManualDuplexFirstHalf& half) {
    return endDocument(half);
}

std::uint16_t GReverseFilter::visitJobAbort(GJobAbort&) {
    // Tray, media type and letterhead mode may stay stale here, since the next held document sets
    // them again.
    discardStores();
    firstPageState_.reset();
    blankNeeded_ = 0;
    return 0;
}

void GReverseFilter::insertPages(GCommandComposite& output, std::list<GCommandPtr>& pages) {
    // The held list itself stays in reading order; only the order of insertion is turned.
    for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
        output.insert(page->get());
    }
}
