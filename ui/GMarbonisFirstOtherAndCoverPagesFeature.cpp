/*
 * Manages which part of the document (covers, first, other or last pages) is being edited and
 * tells whether a part differs from the rest. The selected part is written to the UI state, while
 * trays, media types and cover choices are written to the settings. Parts are known by number and
 * shown by name id, with partNameIds() giving the order and partOfNameId() leading back. Two
 * static helpers look up the form-to-tray table for a given guardian.
 */
#include "ui/GMarbonisFirstOtherAndCoverPagesFeature.h"

#include "foundation/SettingIds.h"
#include "media/GFormToTrayDatabase.h"
#include "ui/GGuardian.h"

#include <string>

namespace {

constexpr std::int32_t kOtherPagesNameId = 12052;
constexpr std::int32_t kBackCoverNameId = 12053;
constexpr std::int32_t kFrontCoverNameId = 12054;
constexpr std::int32_t kLastPageNameId = 12057;
constexpr std::int32_t kFirstPageNameId = 12051;

// A part is compared with the one before it: its own tray differs (and is not automatic), or
// its media type is neither empty nor the same.
std::int16_t differsFrom(GGuardian& owner, std::int32_t trayKey, std::int32_t mediaKey,
                         std::int32_t baseTrayKey, std::int32_t baseMediaKey) {
    const GSettingsAccessor settings = owner.settingsAccessor();
    std::int32_t tray = 0;
    std::int32_t baseTray = 0;
    settings.getInt(trayKey, tray);
    settings.getInt(baseTrayKey, baseTray);
    // Tray 3 against base tray 1 differs at once. Automatic selection against base tray 1 does
    // not, and the media types decide.
    if (static_cast<std::int16_t>(tray) != static_cast<std::int16_t>(baseTray) &&
        static_cast<std::int16_t>(tray) !=
            GMarbonisFirstOtherAndCoverPagesFeature::kAutomaticTray) {
        return 1;
    }
    std::string media;
    std::string baseMedia;
    settings.getString(mediaKey, media);
    settings.getString(baseMediaKey, baseMedia);
    // An empty media type means the part has none of its own, so it does not count as different.
    return media.empty() || media == baseMedia ? 0 : 1;
}

} // namespace

GMarbonisFirstOtherAndCoverPagesFeature::GMarbonisFirstOtherAndCoverPagesFeature(GGuardian& owner)
    : GValueFeature(owner, kPagePartChoiceId) {
    GSettingsAccessor uiState = owner.uiStateAccessor();
    // The first page is only the starting choice; one already in the UI state is kept when the
    // feature is created again.
    if (!uiState.contains(kPagePartChoiceId)) {
        uiState.setInt(kPagePartChoiceId, kFirstPage);
    }
}

std::int16_t GMarbonisFirstOtherAndCoverPagesFeature::uiState() {
    // Any value but 0 counts here, whereas usesDifferentFirstPage() accepts only 1.
    return settingValue(kDifferentFirstPageId) != 0 ? 0 : 2;
}

bool GMarbonisFirstOtherAndCoverPagesFeature::setValue(std::int16_t part) {
    return owner().uiStateAccessor().setInt(kPagePartChoiceId, part);
}

bool GMarbonisFirstOtherAndCoverPagesFeature::wasChanged() {
    const GSettingsAccessor settings = owner().settingsAccessor();
    // The covers are watched through their on and choice keys; a change of a cover's tray or media
    // type alone does not count.
    for (const std::int32_t key :
         {kDifferentFirstPageId, kPagePartChoiceId, kPaperSourceId, kMediaTypeNameId,
          kOtherSourceId, kOtherMediaTypeId, kLastPageSourceId, kLastPageMediaTypeId,
          kBackCoverChoiceId, kFrontCoverOnId}) {
        if (settings.wasSelected(key)) {
            return true;
        }
    }
    return false;
}

std::int16_t GMarbonisFirstOtherAndCoverPagesFeature::value() {
    return settingValue(kPagePartChoiceId);
}

const std::array<std::int32_t, 5>& GMarbonisFirstOtherAndCoverPagesFeature::partNameIds() {
    // The order runs through the document from front cover to back cover. The array is static, so
    // the returned reference stays valid.
    static const std::array<std::int32_t, 5> ids{
        kFrontCoverNameId, kFirstPageNameId, kOtherPagesNameId, kLastPageNameId, kBackCoverNameId};
    return ids;
}

std::int16_t GMarbonisFirstOtherAndCoverPagesFeature::partOfNameId(std::int32_t nameId) {
    switch (nameId) {
    case kOtherPagesNameId:
        return kOtherPages;
    case kBackCoverNameId:
        return kBackCover;
    case kFrontCoverNameId:
        return kFrontCover;
    case kLastPageNameId:
        return kLastPage;
    // An unknown id falls back to the first page, the part that is always there.
    default:
        return kFirstPage;
    }
}

std::int16_t GMarbonisFirstOtherAndCoverPagesFeature::usesDifferentFirstPage() const {
    return settingValue(kDifferentFirstPageId) == 1 ? 1 : 0;
}

void GMarbonisFirstOtherAndCoverPagesFeature::clearBackCover() {
    GSettingsAccessor settings = owner().settingsAccessor();
    // Settings without the cover's key are left alone, so clearing does not add a cover choice or
    // tray to them.
    if (settings.contains(kBackCoverChoiceId)) {
        settings.setInt(kBackCoverChoiceId, 0);
        settings.setInt(kBackCoverSourceId, kAutomaticTray);
    }
}

void GMarbonisFirstOtherAndCoverPagesFeature::clearFrontCover() {
    GSettingsAccessor settings = owner().settingsAccessor();
    // The same guard as for the back cover: no key, no write.
    if (settings.contains(kFrontCoverOnId)) {
        settings.setInt(kFrontCoverOnId, 0);
        settings.setInt(kFrontCoverSourceId, kAutomaticTray);
    }
}

// Parts are compared in a chain: other pages with the first page, the last page with the other
// pages. With trays 1, 2 and 2 and no media types of their own, the other pages differ but the
// last page does not. Covers count as different as soon as they are switched on, and an unknown
// part never does.
std::int16_t GMarbonisFirstOtherAndCoverPagesFeature::isPartDifferent(std::int16_t part) const {
    switch (part) {
    case kFirstPage:
        return 1;
    case kOtherPages:
        return differsFrom(owner(), kOtherSourceId, kOtherMediaTypeId, kPaperSourceId,
                           kMediaTypeNameId);
    case kBackCover:
        return settingValue(kBackCoverChoiceId) != 0 ? 1 : 0;
    case kFrontCover:
        return settingValue(kFrontCoverOnId) != 0 ? 1 : 0;
    case kLastPage:
        return differsFrom(owner(), kLastPageSourceId, kLastPageMediaTypeId, kOtherSourceId,
                           kOtherMediaTypeId);
    default:
        return 0;
    }
}

const GFormToTrayDatabase*
GMarbonisFirstOtherAndCoverPagesFeature::formToTrayTable(GGuardian& owner) {
    // The cast relies on the lookup being limited to this class id; callers must expect null.
    return static_cast<const GFormToTrayDatabase*>(
        owner.settingsAccessor().findOfClass(kFormToTrayDatabaseId, GFormToTrayDatabase::kClassId));
}

std::int16_t GMarbonisFirstOtherAndCoverPagesFeature::hasFormAssignments(GGuardian& owner) {
    const GFormToTrayDatabase* table = formToTrayTable(owner);
    // A missing table counts the same as one without assignments.
    return table != nullptr && table->hasAssignments() != 0 ? 1 : 0;
}
