/*
 * Refits pages laid out for one paper onto another by editing the state that commands carry. The
 * document start stores the target media and the fit mode and switches the filter on or off. Each
 * page start that needs it then gets the sheet media and a combined transform, and that fit is
 * kept so the commands after it have their own transforms composed with it. pageScale answers with
 * the same helpers outside the command flow, so it relies on the target and mode the last document
 * start stored.
 */
#include "filters/GFitToSizeFilter.h"

#include "command/GDocumentStart.h"
#include "command/GPageStart.h"
#include "driver/MJobServices.h"
#include "filters/PageState.h"
#include "foundation/GCountedSmrtPtr.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

namespace {

std::int16_t to16(std::int32_t value) {
    return static_cast<std::int16_t>(value);
}

// The target media of settings that turn fitting on, or null.
const GMedia* fittingTarget(const MPersistent* settings) {
    // A missing setting counts as 0, so only a stored 1 turns fitting on. The result points into
    // the settings; copy it before keeping it.
    if (settingValue(settings, kFitToSizeId).value_or(0) != 1) {
        return nullptr;
    }
    return kindCast<GMedia>(findSetting(settings, kFitTargetMediaId));
}

} // namespace

GFitToSizeFilter::GFitToSizeFilter(std::string name, GState* defaultState,
                                   GConfiguration* configuration, std::int32_t attributeId)
    : GPeripheral(std::move(name), defaultState, configuration, attributeId, 0, 6, 2) {}

GFitToSizeFilter::~GFitToSizeFilter() = default;

GFitToSizeFilter* GFitToSizeFilter::newSpecies() const {
    return new GFitToSizeFilter();
}

GFitToSizeFilter* GFitToSizeFilter::copy() const {
    return new GFitToSizeFilter(*this);
}

bool GFitToSizeFilter::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GPeripheral::isKindOf(kindId);
}

std::uint32_t GFitToSizeFilter::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // The 4 is the version number that saveFields writes ahead of the media. Size and saved fields
    // have to change together.
    return GPeripheral::binaryStoreSize() + 4 + query.member(&targetMedia_);
}

template <class Out> void GFitToSizeFilter::saveFields(Out& out) const {
    stored::putU32(out, kVersion);
    kitStore(out, &targetMedia_);
}

template <class In> bool GFitToSizeFilter::restoreFields(In& in) {
    std::uint32_t version = 0;
    // A short read or another version ends here, before a member of this class has changed.
    if (!stored::getU32(in, version) || version != kVersion) {
        return false;
    }
    // The media is read into a local, so a failed read leaves targetMedia_ as it was.
    GMedia target(targetMedia_);
    if (!restoreMedia(in, target)) {
        return false;
    }
    targetMedia_ = target;
    fitTransform_ = GTransformAttribute();
    pageMedia_ = GMedia();
    return true;
}

bool GFitToSizeFilter::restoreGuts(KitBinaryFile& file) {
    // The peripheral part comes first, in the order saveGuts writes it; if it fails, the fields
    // are not read.
    return GPeripheral::restoreGuts(file) && restoreFields(file);
}
bool GFitToSizeFilter::restoreGuts(KitVIStream& stream) {
    return GPeripheral::restoreGuts(stream) && restoreFields(stream);
}
void GFitToSizeFilter::saveGuts(KitBinaryFile& file) const {
    GPeripheral::saveGuts(file);
    saveFields(file);
}
void GFitToSizeFilter::saveGuts(KitVOStream& stream) const {
    GPeripheral::saveGuts(stream);
    saveFields(stream);
}

std::uint32_t GFitToSizeFilter::pipelineTraits() const {
    return scaleToFit_ != 0 ? kScalingTraits : 0;
}

std::optional<GTransformAttribute> GFitToSizeFilter::fitOf(const GMedia& page,
                                                           const GMedia& sheet) const {
    if (scaleToFit_ != 0) {
        return fitIntoArea(pageAreaOf(page), pageAreaOf(sheet));
    }
    // Centred at its own size: each halving truncates toward zero.
    const GPoint p = page.paperSize();
    const GPoint s = sheet.paperSize();
    const GPoint po = page.imageableOrigin();
    const GPoint so = sheet.imageableOrigin();
    // Papers are centred as wholes, then the offset is moved from paper corners to imageable
    // origins. Page width 2000 on a 2500 sheet with origins 50 and 60 gives 250 + 50 - 60 = 240. A
    // larger page gives a negative half: -499 / 2 is -249.
    const GPoint origin{to16(to16(s.x - p.x) / 2 + po.x - so.x),
                        to16(to16(s.y - p.y) / 2 + po.y - so.y)};
    return GTransformAttribute(0, origin, {1.0f, 1.0f});
}

GMedia GFitToSizeFilter::sheetFor(const GMedia& page, std::int16_t orientation) const {
    GMedia sheet(targetMedia_);
    // Turning a copy keeps targetMedia_ in its own orientation for the next page.
    reorientMedia(sheet, orientation);
    sheet.setMediaType(page.mediaType());
    return sheet;
}

GCommandPtr GFitToSizeFilter::filterCommand(GCommandPtr command) {
    if (command.isNull()) {
        return command;
    }
    switch (command->isA()) {
    case GDocumentStart::kClassId:
        return documentStart(std::move(command));
    case GPageStart::kClassId:
        return pageStart(std::move(command));
    default:
        // Until a page has been fitted the fit is the identity, which changes nothing here.
        composeCarriedTransform(*command, fitTransform_);
        return command;
    }
}

GCommandPtr GFitToSizeFilter::documentStart(GCommandPtr command) {
    // Cleared before the state is looked at, so a document without state also starts with no fit
    // from an earlier one.
    fitTransform_ = GTransformAttribute();
    pageMedia_ = GMedia();
    targetMedia_ = GMedia();
    auto& start = static_cast<GDocumentStart&>(*command);
    driver_ = start.driver();
    GState* released = start.releaseState();
    if (released == nullptr) {
        deactivate();
        return command;
    }
    GCountedSmrtPtr<GState> set(released);
    if (const GMedia* target = fittingTarget(set.get())) {
        targetMedia_ = *target;
        // The copy takes the default media's id and so replaces the old default in the document
        // set. Sheets made from it later carry that id into the page sets too.
        targetMedia_.setObjectId(kDefaultMediaId);
        // removeById hands the removed media to the caller, hence the delete.
        delete set->removeById(kDefaultMediaId);
        set->insert(targetMedia_.copy());
        scaleToFit_ = settingValue(set.get(), kFitCompanionId).value_or(0);
        activate();
    } else {
        deactivate();
    }
    start.adoptState(set.get());
    return command;
}

GCommandPtr GFitToSizeFilter::pageStart(GCommandPtr command) {
    GState* released = command->releaseState();
    if (released == nullptr) {
        return command;
    }
    GCountedSmrtPtr<GState> set(released);
    // A page without its media is passed as it came, as is one already on the target.
    const GMedia* media = mediaOf(set.get());
    if (media != nullptr) {
        // Copied out because inserting the sheet below changes the set that media points into; the
        // later steps use the copy.
        pageMedia_ = *media;
    }
    if (media != nullptr && !pageMedia_.isEqualTo(targetMedia_)) {
        const std::int16_t orientation =
            settingValue(set.get(), kOrientationId).value_or(pageMedia_.orientation());
        const GMedia sheet = sheetFor(pageMedia_, orientation);
        // Sizes that give no scale leave the page unfitted.
        if (const std::optional<GTransformAttribute> fit = fitOf(pageMedia_, sheet)) {
            set->insert(sheet.copy());
            fitTransform_ = *fit;
            // The page's earlier transform is worked out from the media it was laid out for, not
            // from the sheet just inserted.
            putPageTransform(*set, fitTransform_.compose(pageTransformOf(*set, pageMedia_)));
        }
    }
    // Reached on fitted and unfitted paths alike, since the command lost its state at
    // releaseState.
    command->adoptState(set.get());
    return command;
}

GPageScale GFitToSizeFilter::pageScale(const MPersistent* settings, const MPersistent* pageSettings,
                                       std::int16_t, std::int16_t& flag) {
    if (flag == kScaleAnsweredFlag) {
        return {0.0f, 0.0f};
    }
    const GMedia* target = fittingTarget(settings);
    const GMedia* page = mediaOf(pageSettings);
    if (target == nullptr || page == nullptr || !page->differs(*target)) {
        return {};
    }
    const std::int16_t orientation =
        settingValue(pageSettings, kOrientationId).value_or(page->orientation());
    // These are the steps pageStart takes, so the scale reported matches the one applied; a
    // centred page answers (1, 1).
    const std::optional<GTransformAttribute> fit = fitOf(*page, sheetFor(*page, orientation));
    if (!fit) {
        return {};
    }
    return {fit->scale().x, fit->scale().y};
}
