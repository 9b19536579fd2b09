/*
 * Holds a document's pages so that the last one, or the last sheet, can be printed from another
 * tray and media type. The document start decides whether the job is held at all, page starts and
 * ends fill the stores, and the document end works out how many trailing entries change paper.
 * insertPages applies that paper as the pages go out. It reads lastEntries_ and addedBlank_, so
 * both have to be settled before finishDocument and kept until it returns.
 */
#include "filters/GLastPageFilter.h"

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GPageStart.h"
#include "driver/MJobServices.h"
#include "filters/CoverSheets.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"

#include <algorithm>
#include <new>
#include <optional>

namespace {
constexpr const char* kPageExtension = ".dpg";
constexpr const char* kFontExtension = ".dft";

// The page start of a held page store, as read back; null for any other entry.
GCountedSmrtPtr<MPersistent> storedPageStart(GCommand& entry) {
    if (entry.isA() != GCommandCompositeOnDisk::kClassId) {
        return {};
    }
    GCountedSmrtPtr<MPersistent> found = entry.findByClassIdShared(GPageStart::kClassId);
    const auto* start = dynamic_cast<const GPageStart*>(found.get());
    // A page start without settings counts as none, which is what lets settingsOf dereference the
    // state unchecked.
    return start != nullptr && start->state() != nullptr ? found : GCountedSmrtPtr<MPersistent>();
}

GState& settingsOf(const GCountedSmrtPtr<MPersistent>& start) {
    return *static_cast<GPageStart&>(*start).state();
}

// A changed page start goes back into its store, which is closed again.
void writeBack(GCommand& entry, const GCountedSmrtPtr<MPersistent>& start) {
    auto& store = static_cast<GCommandCompositeOnDisk&>(entry);
    // The start was read back as an object of its own, so an edit does not count until it replaces
    // the one in the store.
    store.replaceSharedByClassId(GPageStart::kClassId, start);
    if (store.error() == 0) {
        store.close();
    }
}
} // namespace

GLastPageFilter::GLastPageFilter() : GPageStoreFilter(kPageExtension, kFontExtension) {}

GLastPageFilter::GLastPageFilter(std::string name, GState* defaultState,
                                 GConfiguration* configuration, std::int32_t attributeId)
    : GPageStoreFilter(std::move(name), defaultState, configuration, attributeId, kPageExtension,
                       kFontExtension) {}

GLastPageFilter* GLastPageFilter::newSpecies() const {
    return new (std::nothrow) GLastPageFilter;
}

GLastPageFilter* GLastPageFilter::copy() const {
    return new (std::nothrow) GLastPageFilter(*this);
}

bool GLastPageFilter::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GPeripheral::isKindOf(kindId);
}

bool GLastPageFilter::releasesOutputAt(const GCommand& command) const {
    return command.isA() == GDocumentEnd::kClassId;
}

bool GLastPageFilter::readSettings(const GState& job, MJobServices* driver) {
    const std::int16_t duplex = settingValue(&job, kDuplexId).value_or(0);
    if (duplex != 0) {
        const MPersistent* configuration =
            driver != nullptr ? driver->printerConfiguration() : nullptr;
        // A duplex job is not held when manual duplex is enabled or its media types are not
        // allowed.
        if (settingValue(configuration, kManualDuplexEnabledId).value_or(0) != 0 ||
            (driver != nullptr && !jobMediaTypesAllowed(*driver, job))) {
            return false;
        }
    }
    const std::optional<std::int16_t> otherTray = settingValue(&job, kOtherSourceId);
    const std::string* otherType = settingText(&job, kOtherMediaTypeId);
    const std::optional<std::int16_t> lastTray = settingValue(&job, kLastPageSourceId);
    const std::string* lastType = settingText(&job, kLastPageMediaTypeId);
    // All four values are needed; with one missing, the job is not held.
    if (!otherTray || otherType == nullptr || !lastTray || lastType == nullptr) {
        return false;
    }
    lastPageTray_ = *lastTray;
    lastPageMediaType_ = *lastType;
    otherTray_ = *otherTray;
    otherMediaType_ = *otherType;
    separateSheet_ = separateSheetFlag(&job);
    // The last page would come from the same paper as the others: nothing to do.
    if ((lastPageTray_ == otherTray_ || lastPageTray_ == kAnyTray) &&
        (lastPageMediaType_ == otherMediaType_ || lastPageMediaType_.empty())) {
        // Tray and type both have to match. The same tray with another type is still different
        // paper, while kAnyTray and an empty type match whatever the other pages use.
        return false;
    }
    duplex_ = duplex;
    return true;
}

std::uint16_t GLastPageFilter::visitDocumentStart(GDocumentStart& start) {
    const GState* job = start.state();
    if (job == nullptr) {
        return 0;
    }
    // Cleared before the settings are read, so a document that is not held carries nothing over
    // either.
    addedBlank_.reset();
    lastEntries_ = 0;
    if (!readSettings(*job, start.driver())) {
        // Nothing of an earlier document stays held.
        discardStores();
        return 0;
    }
    const std::uint16_t status = beginDocument(start);
    if (status != 0) {
        // A document that cannot be held passes by.
        discardStores();
    }
    return status;
}

// Keyed by the pages held so far: the first page uses 0.
std::uint16_t GLastPageFilter::visitPageStart(GPageStart& start) {
    return beginPageStore(start, storedPageCount());
}

std::uint16_t GLastPageFilter::visitPageEnd(GPageEnd& end) {
    return endPageStore(end);
}

void GLastPageFilter::applyLastPageMedia(GState& settings) const {
    putPaper(settings, lastPageMediaType_, lastPageTray_);
}

bool GLastPageFilter::isInsertedBlank(GCommand& entry) {
    const GCountedSmrtPtr<MPersistent> start = storedPageStart(entry);
    // Recognises a filler page by a marker in its settings; an entry that is not an on-disk store
    // never counts as one.
    return start && plainSettingValue(&settingsOf(start), kAddedBlankPageId) == 1;
}

void GLastPageFilter::setPageDuplex(GCommand& entry, std::int16_t value) {
    const GCountedSmrtPtr<MPersistent> start = storedPageStart(entry);
    if (!start) {
        return;
    }
    // A missing value counts as 0. The store is rewritten only when the value really changes.
    if (settingValue(&settingsOf(start), kDuplexId).value_or(0) != value) {
        putDuplexValue(settingsOf(start), value);
        writeBack(entry, start);
    }
}

// Settles what the last sheet holds and returns how many trailing entries take the last-page
// paper, or nothing when the added blank cannot be held. It may add or remove an entry, so callers
// cannot rely on an earlier page count.
std::optional<std::size_t> GLastPageFilter::applySeparateSheetRule() {
    std::list<GCommandPtr>& pages = storedPages();
    if (pages.empty()) {
        return 0;
    }
    const bool preprinted = isPreprintedMediaType(lastPageMediaType_);
    GCommand& last = *pages.back();
    const bool blank = isInsertedBlank(last);
    if (preprinted && !blank) {
        // The last page prints on the front of a sheet of its own; its back stays blank, on the
        // same paper.
        setPageDuplex(last, kBothSides);
        // Read again after the duplex change, so the blank back is built from settings that
        // already say both sides. With 3 pages held the blank makes 4 and the last 2 change paper;
        // a single page becomes 2 entries and none change.
        const GCountedSmrtPtr<MPersistent> start = storedPageStart(last);
        addedBlank_ = blankPage(start ? &settingsOf(start) : nullptr);
        if (!holdPage(addedBlank_)) {
            return std::nullopt;
        }
    } else if (!preprinted && blank) {
        // The blank the print driver added to fill the sheet is left out.
        pages.pop_back();
        if (pages.empty()) {
            return 0;
        }
        // Its back was the blank just removed, so the page becomes one-sided. From 4 entries 3
        // remain and 1 changes paper; from 2 only 1 remains and none change.
        setPageDuplex(*pages.back(), 0);
        return pages.size() > 1 ? 1 : 0;
    } else if (!preprinted) {
        return 1;
    }
    // Front and back change together, unless that sheet is the whole job.
    return pages.size() > 2 ? 2 : 0;
}

std::uint16_t GLastPageFilter::visitDocumentEnd(GDocumentEnd& end) {
    lastEntries_ = 0;
    if (hasOutput()) {
        const std::size_t total = storedPages().size();
        if (separateSheet_ != 0) {
            const std::optional<std::size_t> entries = applySeparateSheetRule();
            if (!entries) {
                addedBlank_.reset();
                return kStoreFailed;
            }
            lastEntries_ = *entries;
        } else if (total > 2) {
            // The entries on the last sheet: in duplex, 4 pages end in a full sheet and give 2,
            // while 5 end in a lone front and give 1. One-sided jobs give 1.
            lastEntries_ = duplex_ != 0 && total % 2 == 0 ? 2 : 1;
        } else {
            // Two one-sided pages give 1. A single page, or a duplex job that fits on one sheet,
            // gives 0 and keeps the paper it has.
            lastEntries_ = duplex_ == 0 && total % 2 == 0 ? 1 : 0;
        }
    }
    const std::uint16_t status = finishDocument(end);
    // Let go only now, because insertPages tells the blank apart by comparing pointers with it.
    addedBlank_.reset();
    return status;
}

std::uint16_t GLastPageFilter::visitJobAbort(GJobAbort&) {
    discardStores();
    addedBlank_.reset();
    return 0;
}

void GLastPageFilter::insertPages(GCommandComposite& output, std::list<GCommandPtr>& pages) {
    // The minimum keeps the unsigned subtraction from wrapping. With 5 pages and 2 entries,
    // positions 0 to 2 pass unchanged and 3 and 4 get the new paper.
    const std::size_t unchanged = pages.size() - std::min(lastEntries_, pages.size());
    std::size_t position = 0;
    for (const GCommandPtr& page : pages) {
        if (position++ >= unchanged) {
            if (page.get() == addedBlank_.get()) {
                // The blank added here is edited in place, without the read and write back that a
                // page store needs.
                auto* start = dynamic_cast<GPageStart*>(page->findByClassId(GPageStart::kClassId));
                if (start != nullptr && start->state() != nullptr) {
                    applyLastPageMedia(*start->state());
                }
            } else if (const GCountedSmrtPtr<MPersistent> start = storedPageStart(*page)) {
                applyLastPageMedia(settingsOf(start));
                writeBack(*page, start);
            }
        }
        // Changed or not, each page goes out in the order it was held.
        output.insert(page.get());
    }
}
