/*
 * Adds a back cover by remembering the latest page's settings and building blank pages from them
 * when the document closes. The document start decides whether there is a cover and resets the job
 * fields. Each page start then refreshes lastPageState_ and the parity in pageWord_, and the
 * closing command uses both. An empty lastPageState_ means that there is nothing to put a cover
 * after.
 */
#include "filters/GBackCoverFilter.h"

#include "command/GCommandComposite.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GJobAbort.h"
#include "command/GManualDuplexFirstHalf.h"
#include "command/GPageStart.h"
#include "driver/MJobServices.h"
#include "filters/CoverSheets.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GMedia.h"

#include <new>
#include <optional>

GBackCoverFilter::GBackCoverFilter(std::string name, GState* defaultState,
                                   GConfiguration* configuration, std::int32_t attributeId)
    : GCoverFilter(std::move(name), defaultState, configuration, attributeId) {}

GBackCoverFilter* GBackCoverFilter::newSpecies() const {
    return new (std::nothrow) GBackCoverFilter;
}

GBackCoverFilter* GBackCoverFilter::copy() const {
    return new (std::nothrow) GBackCoverFilter(*this);
}

bool GBackCoverFilter::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GPeripheral::isKindOf(kindId);
}

std::uint16_t GBackCoverFilter::visitDocumentStart(GDocumentStart& start) {
    documentDriver_ = start.driver();
    lastPageState_.reset();
    if (documentDriver_ != nullptr) {
        const MPersistent* configuration = documentDriver_->printerConfiguration();
        // The permission setting only has to exist; its value is not read.
        noFill_ = settingValue(configuration, kManualDuplexEnabledId).value_or(0) != 0 &&
                          findSetting(configuration, kManualDuplexPermissionId) != nullptr
                      ? 1
                      : 0;
    }
    const GState* job = start.state();
    if (job == nullptr) {
        deactivate();
        return 0;
    }
    choice_ = settingValue(job, kBackCoverChoiceId).value_or(kNoCover);
    coverTray_ = 0;
    coverMediaType_.clear();
    if (choice_ == kOwnPaper) {
        const std::optional<std::int16_t> tray = settingValue(job, kBackCoverSourceId);
        const std::string* type = settingText(job, kBackCoverMediaTypeId);
        // Paper of its own needs both a tray and a type; with one of them missing the job gets no
        // cover at all.
        if (tray && type != nullptr) {
            coverTray_ = *tray;
            coverMediaType_ = *type;
        } else {
            choice_ = kNoCover;
        }
    }
    // A choice the job cannot mean counts as none.
    if (choice_ != kLikeFirstPage && choice_ != kOwnPaper) {
        deactivate();
        return 0;
    }
    duplex_ = settingValue(job, kDuplexId).value_or(0);
    pageWord_ = 0;
    lastPaperSize_ = 0;
    lastTray_ = 0;
    lastMediaType_.clear();
    activate();
    separateSheet_ = separateSheetFlag(job);
    return 0;
}

GCommandPtr GBackCoverFilter::filterCommand(GCommandPtr command) {
    // The document start is tried before the active test, because it is what switches the filter
    // on again after a job that switched it off.
    if (visitedDocumentStart(*command) || !isActive()) {
        return command;
    }
    const std::uint16_t id = command->isA();
    if (id == GPageStart::kClassId) {
        watchPageStart(command->state());
    } else if (id == GDocumentEnd::kClassId || id == GManualDuplexFirstHalf::kClassId) {
        // At the first half the cover goes out and lastPageState_ is emptied. A document end that
        // follows without further page starts then passes unchanged, so the cover is not made
        // twice.
        return replaceDocumentEnd(std::move(command));
    } else if (id == GJobAbort::kClassId) {
        lastPageState_.reset();
    }
    return command;
}

void GBackCoverFilter::watchPageStart(GState* settings) {
    ++pageWord_;
    // A copy: the filters after this one may change the page's settings in place (the manual
    // duplex filter moves its pages to the trays of the passes).
    lastPageState_.reset(settings != nullptr ? static_cast<GState*>(settings->deepCopy())
                                             : nullptr);
    const auto* media = findSettingAs<GMedia>(settings, kDefaultMediaId);
    const std::optional<std::int16_t> tray = settingValue(settings, kPaperSourceId);
    // The count is 1 only at the first page, and setting the low bit below leaves it at 1.
    if (pageWord_ == 1 && choice_ == kLikeFirstPage) {
        coverTray_ = tray.value_or(0);
        coverMediaType_ = media != nullptr ? media->mediaType() : std::string();
    }
    // Three pages on equal paper count 1, 2, 3: odd, so the last sheet has a free back. If page 2
    // changes the tray, its 2 becomes 3, since it starts a new sheet; page 3 then makes 4, and
    // that sheet is full.
    if (media != nullptr) {
        if (media->sizeId() != lastPaperSize_) {
            lastPaperSize_ = media->sizeId();
            pageWord_ |= 1;
        }
        if (media->mediaType() != lastMediaType_) {
            lastMediaType_ = media->mediaType();
            pageWord_ |= 1;
        }
    }
    if (tray && *tray != lastTray_) {
        lastTray_ = *tray;
        pageWord_ |= 1;
    }
}

// Needs a remembered page, which the caller checks. Each call makes a fresh copy that the page
// start adopts, so two sides never share a set.
GState* GBackCoverFilter::coverSettings() const {
    auto* settings = static_cast<GState*>(lastPageState_->deepCopy());
    putPaper(*settings, coverMediaType_, coverTray_);
    return settings;
}

// A job the manual duplex filter takes (it is sent the first half only then) gets the cover
// before the halves are made, as a whole sheet: after the fill page whatever the printer allows,
// and with a blank back on the cover's paper, since that filter pads only with the settings of
// the job's pages.
GCommandPtr GBackCoverFilter::replaceDocumentEnd(GCommandPtr end) {
    // A document without pages gets no cover.
    if (!lastPageState_) {
        return end;
    }
    const bool halves = end->isA() == GManualDuplexFirstHalf::kClassId;
    GCommandPtr cover(new GCommandComposite(0));
    auto& pages = static_cast<GCommandComposite&>(*cover);
    // A duplex job of three pages gets a fill page for the back of page 3. This never meets the
    // separate-sheet case, as that flag requires the job's duplex value to be 0.
    if ((pageWord_ & 1) != 0 && duplex_ != 0 && (noFill_ == 0 || halves)) {
        addBlankPage(pages, static_cast<GState*>(lastPageState_->deepCopy()));
    }
    const bool bothSides = separateSheet_ != 0 && isPreprintedMediaType(coverMediaType_) &&
                           duplexUnitTakesSize(documentDriver_, *lastPageState_);
    for (int side = 0; side < (bothSides || halves ? 2 : 1); ++side) {
        GState* settings = coverSettings();
        // The copied page settings bring their own duplex value, so a separate cover sets it
        // explicitly: both sides when two blank pages follow, else 0.
        if (separateSheet_ != 0) {
            putDuplexValue(*settings, bothSides ? kBothSides : 0);
        }
        addBlankPage(pages, settings);
    }
    // The closing command goes last, so the cover still belongs to the document or half it closes.
    pages.insert(end.get());
    lastPageState_.reset();
    return cover;
}
