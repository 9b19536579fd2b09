/*
 * Puts blank cover pages ahead of a job by replacing its first page start with a composite. The
 * document start reads the cover settings into members and decides whether the filter is active.
 * filterCommand offers each command to that visit first and afterwards acts on the first page
 * start alone, from whose settings the covers are copied. The next page start or the document end
 * switches the filter off until another document start.
 */
#include "filters/GFrontCoverFilter.h"

#include "command/GCommandComposite.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GPageStart.h"
#include "driver/MJobServices.h"
#include "filters/CoverSheets.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GMedia.h"

#include <new>

GFrontCoverFilter::GFrontCoverFilter(std::string name, GState* defaultState,
                                     GConfiguration* configuration, std::int32_t attributeId)
    : GCoverFilter(std::move(name), defaultState, configuration, attributeId) {}

GFrontCoverFilter* GFrontCoverFilter::newSpecies() const {
    // With nothrow, running out of memory gives a null result instead of an exception; copy does
    // the same.
    return new (std::nothrow) GFrontCoverFilter;
}

GFrontCoverFilter* GFrontCoverFilter::copy() const {
    return new (std::nothrow) GFrontCoverFilter(*this);
}

bool GFrontCoverFilter::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GPeripheral::isKindOf(kindId);
}

bool GFrontCoverFilter::bookletWithoutPostScriptOption(const GState& job) const {
    const std::int16_t booklet = settingValue(&job, kBookletId).value_or(0);
    // Without a driver the answer is false, and the cover is then not withheld.
    return booklet > 0 && documentDriver_ != nullptr && documentDriver_->postScriptAppOption() == 0;
}

bool GFrontCoverFilter::needsManualDuplex(const GState& job) const {
    const auto* media = findSettingAs<GMedia>(&job, kDefaultMediaId);
    if (settingValue(&job, kDuplexId).value_or(0) == 0 || media == nullptr ||
        documentDriver_ == nullptr) {
        return false;
    }
    const MPersistent* configuration = documentDriver_->printerConfiguration();
    // Missing entries count as a unit being present and manual duplex being off.
    const std::int16_t unit = settingValue(configuration, kDuplexUnitId).value_or(1);
    const std::int16_t manual = settingValue(configuration, kManualDuplexEnabledId).value_or(0);
    const std::int16_t size = media->sizeId();
    const std::string& type = media->mediaType();
    const bool plain = type != "Transparency" && type != "Labels";
    const bool blocked = !jobMediaTypesAllowed(*documentDriver_, job) ||
                         settingValue(&job, kStraightPaperPathId).value_or(0) != 0;
    if (manual == 0) {
        return false;
    }
    if (unit == 0) {
        // With no unit, both sides can only be printed by hand, which transparencies and labels
        // are left out of.
        return plain;
    }
    // Unless blocked, the result starts as false and the list of sizes decides. With sizes 1, 5
    // and 9 and a plain job of size 5, size 1 sets true, then 5 sets false and ends the walk; for
    // size 7 no entry matches and true remains. An empty list leaves false.
    bool result = blocked;
    if (!blocked) {
        // The walk ends at the job's size; each other size before it counts against the unit.
        forEachMemberWhile(findSetting(configuration, kDuplexSizesId),
                           [&](const MPersistent& member) {
                               const auto* value = dynamic_cast<const GValueAttribute*>(&member);
                               if (value == nullptr) {
                                   return true;
                               }
                               if (value->value() == size) {
                                   result = plain ? false : result;
                                   return false;
                               }
                               result = plain ? true : result;
                               return true;
                           });
    }
    // A custom size is not judged by the list: the driver's paper limits decide alone.
    if (size >= kFirstCustomSize) {
        result = !documentDriver_->paperSizeWithinLimits(size, const_cast<GState*>(&job));
    }
    return result;
}

std::uint16_t GFrontCoverFilter::visitDocumentStart(GDocumentStart& start) {
    const GState* job = start.state();
    if (job == nullptr) {
        deactivate();
        return 0;
    }
    // Stored before the booklet and duplex tests, which read it.
    documentDriver_ = start.driver();
    coverOn_ = settingValue(job, kFrontCoverOnId).value_or(0);
    const std::optional<std::int16_t> tray = settingValue(job, kFrontCoverSourceId);
    const std::string* type = settingText(job, kFrontCoverMediaTypeId);
    // A cover needs both its tray and its media type; this check is also what allows both to be
    // dereferenced below.
    if (coverOn_ != 0 && (!tray || type == nullptr)) {
        coverOn_ = 0;
    }
    if (coverOn_ == 0) {
        deactivate();
        return 0;
    }
    coverTray_ = *tray;
    coverMediaType_ = *type;
    pageCounter_ = 0;
    duplex_ = settingValue(job, kDuplexId).value_or(0);
    if (bookletWithoutPostScriptOption(*job) && needsManualDuplex(*job)) {
        deactivate();
        return 0;
    }
    activate();
    separateSheet_ = separateSheetFlag(job);
    return 0;
}

GCommandPtr GFrontCoverFilter::filterCommand(GCommandPtr command) {
    // The visit has to come before the activity test: a filter that went inactive in one document
    // could otherwise never be switched on by the next.
    if (visitedDocumentStart(*command) || !isActive()) {
        return command;
    }
    const std::uint16_t id = command->isA();
    if (id == GPageStart::kClassId) {
        // The first page start sees 0 and gets the cover; the second sees 1 and ends the filter's
        // work.
        if (pageCounter_++ != 0 || coverOn_ == 0) {
            deactivate();
            return command;
        }
        return insertCover(static_cast<GPageStart&>(*command));
    }
    if (id == GDocumentEnd::kClassId) {
        deactivate();
    }
    return command;
}

GState* GFrontCoverFilter::coverSettings(const GState* page) const {
    // A deep copy, so that the cover's paper does not reach the page's own settings.
    auto* settings =
        page != nullptr ? static_cast<GState*>(page->deepCopy()) : new GState(kPageSetId);
    putPaper(*settings, coverMediaType_, coverTray_);
    return settings;
}

GCommandPtr GFrontCoverFilter::insertCover(GPageStart& start) {
    GCommandPtr cover(new GCommandComposite(0));
    auto& pages = static_cast<GCommandComposite&>(*cover);
    GState* front = coverSettings(start.state());
    if (separateSheet_ != 0) {
        const bool bothSides =
            duplexUnitTakesSize(documentDriver_, *front) && isPreprintedMediaType(coverMediaType_);
        // Written for one side too, so that a duplex value copied from the page does not survive.
        putDuplexValue(*front, bothSides ? kBothSides : 0);
        // Copied after the duplex value is set, so both sides agree, and before front is handed to
        // its page.
        GState* back = bothSides ? static_cast<GState*>(front->deepCopy()) : nullptr;
        addBlankPage(pages, front);
        if (back != nullptr) {
            addBlankPage(pages, back);
        }
    } else {
        addBlankPage(pages, front);
        // Without this second blank, the first real page of a duplex job would land on the back of
        // the cover.
        if (duplex_ != 0) {
            addBlankPage(pages, coverSettings(start.state()));
        }
    }
    // The original page start goes last, behind the covers.
    pages.insert(&start);
    return cover;
}
