/*
 * Translates one number, a tray id or a media type's string id, to and from the settings entries
 * of the page range being edited. The object keeps no state of its own here: range() is read from
 * the settings on each call and decides which entries value() reads, setValue() writes and
 * uiState() judges. The back cover is the special case, as its tray can follow the first page's,
 * and backCoverTray brings the stored tray up to date while it is being read.
 */
#include "ui/GPaperTrayFeature.h"

#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GFormToTrayDatabase.h"
#include "ui/ChoiceLabels.h"
#include "ui/GGuardian.h"
#include "ui/GSettingsAccessor.h"
#include "ui/InstalledTrays.h"
#include "ui/UIHelpers.h"

#include <array>

namespace {

struct RangeKeys {
    std::int32_t tray;
    std::int32_t mediaType;
};

// Indexed by the range number, so the order of the rows must stay that of ranges 0 to 4.
constexpr std::array<RangeKeys, 5> kRanges{{{kPaperSourceId, kMediaTypeNameId},
                                            {kOtherSourceId, kOtherMediaTypeId},
                                            {kBackCoverSourceId, kBackCoverMediaTypeId},
                                            {kFrontCoverSourceId, kFrontCoverMediaTypeId},
                                            {kLastPageSourceId, kLastPageMediaTypeId}}};

constexpr std::int16_t kFirstMediaType = 11101;
constexpr std::int16_t kLastMediaType = 11380;
constexpr std::int16_t kFirstTray = 1;
constexpr std::int16_t kLastTray = 51;
// The source chosen by media type.
constexpr std::int16_t kMediaTypeTray = 19;

// The success of the read is dropped, so callers cannot tell a missing entry from a stored value.
std::int32_t intOf(const GSettingsAccessor& settings, std::int32_t key) {
    std::int32_t value = 0;
    settings.getInt(key, value);
    return value;
}

} // namespace

GPaperTrayFeature::GPaperTrayFeature(GGuardian& owner) : GValueFeature(owner, kPaperSourceId) {}

std::int16_t GPaperTrayFeature::range() const {
    return settingValue(kPagePartChoiceId);
}

// Reading may write: with first page tray 3, back cover tray 5 and choice 1, the stored 5 is
// replaced by 3 and 3 is returned. With choice 2 the 5 stays and is returned.
std::int16_t GPaperTrayFeature::backCoverTray() {
    GSettingsAccessor settings = owner().settingsAccessor();
    const std::int32_t first = intOf(settings, kPaperSourceId);
    const std::int32_t back = intOf(settings, kBackCoverSourceId);
    if (first != back && intOf(settings, kBackCoverChoiceId) == 1) {
        // The back cover follows the first page.
        settings.setInt(kBackCoverSourceId, first);
        return static_cast<std::int16_t>(first);
    }
    return static_cast<std::int16_t>(back);
}

std::int16_t GPaperTrayFeature::value() {
    const GSettingsAccessor settings = owner().settingsAccessor();
    const std::int16_t r = range();
    // Not read through the table, because the stored tray may be out of date while the back cover
    // follows the first page.
    if (r == 2) {
        return backCoverTray();
    }
    // Ranges 3 and 4 read their own trays; an unknown range the first page's.
    const std::size_t index =
        r >= 0 && r < static_cast<std::int16_t>(kRanges.size()) ? static_cast<std::size_t>(r) : 0;
    return static_cast<std::int16_t>(intOf(settings, kRanges[index].tray));
}

bool GPaperTrayFeature::setValue(std::int16_t value) {
    GSettingsAccessor settings = owner().settingsAccessor();
    const std::int16_t r = range();
    const std::int32_t differentFirst = intOf(settings, kDifferentFirstPageId);
    // Both limits are inclusive. A media type is stored as its name, loaded from the string
    // resources, with tray 19 as the source: 11105 on range 1 writes that string's text to
    // kOtherMediaTypeId and 19 to kOtherSourceId.
    if (value >= kFirstMediaType && value <= kLastMediaType) {
        std::string text;
        loadResourceString(static_cast<UINT>(value), text);
        if (r == 0) {
            // The mirror is written only where the settings hold it.
            settings.setInt(kSourceTrayId, value);
            settings.setString(kMediaTypeNameId, text);
            settings.setInt(kPaperSourceId, kMediaTypeTray);
            // With 0 here the other pages have no source of their own, so the first page's choice
            // is copied to them.
            if (differentFirst == 0) {
                settings.setString(kOtherMediaTypeId, text);
                settings.setString(kLastPageMediaTypeId, text);
                settings.setInt(kOtherSourceId, kMediaTypeTray);
            }
        } else if (r > 0 && r < static_cast<std::int16_t>(kRanges.size())) {
            const RangeKeys& keys = kRanges[static_cast<std::size_t>(r)];
            settings.setString(keys.mediaType, text);
            settings.setInt(keys.tray, kMediaTypeTray);
        }
    } else if (value >= kFirstTray && value <= kLastTray) {
        if (r == 0) {
            // The mirror is written only where the settings hold it.
            settings.setInt(kSourceTrayId, value);
            settings.setInt(kPaperSourceId, value);
            if (differentFirst == 0) {
                settings.setInt(kOtherSourceId, value);
                settings.setInt(kBackCoverSourceId, value);
            }
        } else if (r == 1) {
            settings.setInt(kOtherSourceId, value);
        } else {
            // Reached for ranges other than 0 and 1. With choice 0 or 1 the picked tray is not
            // used: if the back cover follows a first page on tray 3, picking 7 stores 3. With
            // choice 2 it stores 7.
            const std::int32_t backCover = intOf(settings, kBackCoverChoiceId);
            settings.setInt(kBackCoverSourceId,
                            backCover == 0 || backCover == 1 ? backCoverTray() : value);
        }
    }
    // Also reached by a value outside both number ranges, such as 52, which changes no source. The
    // result is that of this write alone.
    return settings.setInt(kLastChosenSourceId, value);
}

bool GPaperTrayFeature::wasChanged() {
    const GSettingsAccessor settings = owner().settingsAccessor();
    // Besides the tray entries, these include the settings that decide the range and the UI state,
    // so changing one of them also calls for a refresh.
    for (const std::int32_t key :
         {kPaperSourceId, kOtherSourceId, kPagePartChoiceId, kDifferentFirstPageId,
          kOptionalDeviceDefaultId, kBackCoverChoiceId, kTrayDeviceNameId}) {
        if (settings.wasSelected(key)) {
            return true;
        }
    }
    return GValueFeature::wasChanged();
}

std::int16_t GPaperTrayFeature::uiState() {
    const GSettingsAccessor settings = owner().settingsAccessor();
    const std::int32_t backCover = intOf(settings, kBackCoverChoiceId);
    // The order of the checks matters: this one wins over the source list's state and applies to
    // whichever range is being edited.
    if (intOf(settings, kDifferentFirstPageId) == 2 && backCover == 0) {
        return 2;
    }
    if (settingValue(kSourceListStateId) == 1) {
        return 1;
    }
    switch (range()) {
    case 0:
        return settingValue(kFirstPageSourceStateId);
    case 1:
        return settingValue(kOtherPagesSourceStateId);
    default:
        // For the ranges after the first two the back cover choice decides: 0 gives state 2, 1
        // gives state 1, and only 2 can give 0, provided the form-to-tray table has no
        // assignments.
        if (backCover == 0) {
            return 2;
        }
        if (backCover != 2) {
            return 1;
        }
        return hasFormAssignments() ? 1 : 0;
    }
}

bool GPaperTrayFeature::hasFormAssignments() const {
    // The cast relies on the class id passed to the search. Without a table there are no
    // assignments.
    const auto* table =
        static_cast<const GFormToTrayDatabase*>(owner().deviceDataAccessor().findOfClass(
            kFormToTrayDatabaseId, GFormToTrayDatabase::kClassId));
    return table != nullptr && table->hasAssignments() != 0;
}

bool GPaperTrayFeature::trayList(std::vector<std::int16_t>& trays,
                                 std::vector<std::string>* names) {
    return installedTrayList(owner(), trays, names);
}

std::int16_t GPaperTrayFeature::key320Value() const {
    std::int32_t value = 1;
    // The result is checked here because a missing entry has to read as 1, unlike in intOf.
    if (!owner().settingsAccessor().getInt(kSourceFlagId, value)) {
        return 1;
    }
    return static_cast<std::int16_t>(value);
}

bool GPaperTrayFeature::isKey922Set() const {
    std::int32_t value = 0;
    owner().settingsAccessor().getInt(kSourceMarkId, value);
    // Only exactly 1 counts as set; a stored 2 gives false.
    return value == 1;
}
