/*
 * Makes the copies of a job on one kind of media by repeating its held pages, while the copy
 * counts in the settings are turned to 1. The document start decides whether the filter takes part
 * and keeps the count; each page is then held once per copy. The held list goes out at the
 * document end, or in two parts when a manual-duplex first half comes between. These steps share
 * the current count, the page counter and the mark between the halves, which are reset when a job
 * starts, ends or aborts.
 */
#include "filters/GCopyPageFilter.h"

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GManualDuplexFirstHalf.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "driver/MJobServices.h"
#include "foundation/GSelectionString.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"

#include <iterator>
#include <new>

namespace {
constexpr const char* kPageExtension = ".cpg";
constexpr const char* kFontExtension = ".cft";

// The setting becomes 1 in a member of the set's own: sets share their members with others
// (the driver's settings, the page end's set), which keep their values.
void setToOne(GState* set, std::int32_t id) {
    delete set->removeById(id);
    set->insert(new GValueAttribute(1, id));
}
} // namespace

GCopyPageFilter::GCopyPageFilter() : GPageStoreFilter(kPageExtension, kFontExtension) {}

GCopyPageFilter::GCopyPageFilter(std::string name, GState* defaultState,
                                 GConfiguration* configuration, std::int32_t attributeId)
    : GPageStoreFilter(std::move(name), defaultState, configuration, attributeId, kPageExtension,
                       kFontExtension) {}

GCopyPageFilter* GCopyPageFilter::newSpecies() const {
    return new (std::nothrow) GCopyPageFilter;
}

GCopyPageFilter* GCopyPageFilter::copy() const {
    return new (std::nothrow) GCopyPageFilter(*this);
}

bool GCopyPageFilter::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GPeripheral::isKindOf(kindId);
}

void GCopyPageFilter::clearJob() {
    pageCounter_ = 0;
    documentCopies_ = 1;
    firstHalfEntries_ = 0;
    secondHalf_ = 0;
}

// The job's media choice is looked up in the printer's list of media texts and must lead to
// kLowTemperature; a missing setting, list or driver gives false. The two copy counts must also
// differ: 3 against 1 applies, 3 against 3 does not.
bool GCopyPageFilter::appliesTo(const GState& job, const MJobServices* driver) {
    const std::optional<std::int16_t> choice = plainSettingValue(&job, kMediaTypeId);
    if (!choice.has_value() || driver == nullptr) {
        return false;
    }
    const auto* texts =
        findSettingAs<MAssociationList>(driver->printerConfiguration(), kMediaTypeTextsId);
    if (texts == nullptr) {
        return false;
    }
    const GValueAttribute key(*choice, 0);
    const auto* text = dynamic_cast<const GSelectionString*>(texts->findValue(&key));
    if (text == nullptr || text->text() != kLowTemperature) {
        return false;
    }
    const std::optional<std::int16_t> copies = plainSettingValue(&job, kCopyCountId);
    const std::optional<std::int16_t> printerCopies = plainSettingValue(&job, kCopiesId);
    return copies.has_value() && printerCopies.has_value() &&
           static_cast<std::uint16_t>(*copies) > 1 && *copies != *printerCopies;
}

std::uint16_t GCopyPageFilter::visitDocumentStart(GDocumentStart& start) {
    GState* job = start.state();
    if (job == nullptr) {
        return 0;
    }
    if (!appliesTo(*job, start.driver())) {
        deactivate();
        return 0;
    }
    clearJob();
    // The count is read after clearJob, which would put it back to 1, and before setToOne
    // overwrites the setting.
    documentCopies_ = plainSettingValue(job, kCopyCountId).value_or(1);
    setToOne(job, kCopyCountId);
    if (findSettingAs<GValueAttribute>(job, kPageCopiesId) != nullptr) {
        setToOne(job, kPageCopiesId);
    }
    activate();
    return beginDocument(start);
}

// A count above 1 at a page start replaces the document's and stays for later pages; a count of 1
// or none changes nothing. After a document count of 3, a page start with 5 makes 5 the count from
// that page on.
void GCopyPageFilter::takePageCopies(GCommand& start) {
    const auto* copies = findSettingAs<GValueAttribute>(start.state(), kPageCopiesId);
    if (copies != nullptr && copies->value() > 1) {
        documentCopies_ = copies->value();
        setToOne(start.state(), kPageCopiesId);
    }
}

// The page end's own count wins for this page alone, even when it is 1: with a document count of 3
// and an end that says 1, the page is held once. A count of 0 or less gives one copy.
std::int16_t GCopyPageFilter::pageCopies(GCommand& end) const {
    std::int16_t copies = documentCopies_;
    if (const auto* own = findSettingAs<GValueAttribute>(end.state(), kPageCopiesId)) {
        copies = own->value();
        if (copies > 1) {
            setToOne(end.state(), kPageCopiesId);
        }
    }
    return std::max<std::int16_t>(copies, 1);
}

std::uint16_t GCopyPageFilter::visitPageStart(GPageStart& start) {
    ++pageCounter_;
    takePageCopies(start);
    return beginPageStore(start, pageCounter_);
}

std::uint16_t GCopyPageFilter::visitPageEnd(GPageEnd& end) {
    // The count has to be taken first, since pageCopies turns the end's setting to 1 before
    // endPageStore gets the command.
    const std::int16_t copies = pageCopies(end);
    if (const std::uint16_t status = endPageStore(end); status != 0) {
        return status;
    }
    const GCommandPtr page = storedPages().back();
    // endPageStore has already held the page once, so the loop starts at 1: three copies add two
    // more entries of the same page.
    for (std::int16_t copy = 1; copy < copies; ++copy) {
        if (!holdPage(page)) {
            return kStoreFailed;
        }
    }
    return 0;
}

// A whole page that comes in a composite is counted and held once per copy, as one that comes
// command by command.
std::uint16_t GCopyPageFilter::prepareIncomingPage(GCommand& page) {
    ++pageCounter_;
    std::int16_t copies = documentCopies_;
    // The start is edited before the end because pageCopies falls back on documentCopies_, which
    // takePageCopies may just have changed. The result is the number of copies, or 0 when either
    // edit fails.
    const bool stored =
        editPageCommand<GPageStart>(page, [this](GPageStart& start) { takePageCopies(start); }) &&
        editPageCommand<GPageEnd>(page,
                                  [this, &copies](GPageEnd& end) { copies = pageCopies(end); });
    return stored ? static_cast<std::uint16_t>(copies) : 0;
}

std::uint16_t GCopyPageFilter::appendStoredPages() {
    std::list<GCommandPtr>& pages = storedPages();
    auto page = pages.begin();
    // The mark counts held entries, not pages: two pages in three copies make 6, so the second
    // half begins at the seventh entry. The minimum keeps the advance within the list.
    std::advance(page, secondHalf_ != 0 ? std::min(firstHalfEntries_, pages.size()) : 0);
    for (; page != pages.end(); ++page) {
        if (!addToOutput(**page)) {
            return kStoreFailed;
        }
    }
    return 0;
}

// Only the first such command of a job has an effect. The held entries stay in the list, and the
// mark is set after they are appended; set earlier, it would make appendStoredPages skip them.
std::uint16_t GCopyPageFilter::visitManualDuplexFirstHalf(GManualDuplexFirstHalf& half) {
    if (!hasOutput() || secondHalf_ != 0) {
        return 0;
    }
    if (const std::uint16_t status = appendStoredPages(); status != 0) {
        return status;
    }
    if (!addToOutput(half)) {
        return kStoreFailed;
    }
    // The second half is what comes after these.
    firstHalfEntries_ = storedPages().size();
    secondHalf_ = 1;
    return 0;
}

std::uint16_t GCopyPageFilter::visitDocumentEnd(GDocumentEnd& end) {
    if (!isHolding()) {
        return 0;
    }
    // The first half has its own closing command in the earlier output, so the second half is
    // gathered in a renewed one.
    if (secondHalf_ != 0) {
        renewOutput();
    }
    if (const std::uint16_t status = appendStoredPages(); status != 0) {
        return status;
    }
    if (!addToOutput(end)) {
        return kStoreFailed;
    }
    endHolding();
    // Clearing waits until the pages are appended, as appendStoredPages still needs the mark and
    // the half flag.
    clearJob();
    return 0;
}

std::uint16_t GCopyPageFilter::visitJobAbort(GJobAbort&) {
    discardStores();
    clearJob();
    return 0;
}
