/*
 * Picks one of five tray settings by the page part stored under kPagePartChoiceId, and reads,
 * writes and grades it for the source list. value and setValue look the part up anew on each call,
 * so nothing is cached here and a change of part takes effect at once. uiState answers 0 for
 * usable, 1 for greyed and 2 for hidden, or passes on the state stored for the part.
 */
#include "ui/GMarbonisPaperTrayFeature.h"

#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "ui/ChoiceLabels.h"
#include "ui/GGuardian.h"
#include "ui/GMarbonisFirstOtherAndCoverPagesFeature.h"
#include "ui/InstalledTrays.h"
#include "ui/UIHelpers.h"

namespace {

using Pages = GMarbonisFirstOtherAndCoverPagesFeature;

// The tray setting of each part; the first page's for any other index.
std::int32_t trayKeyOfPart(std::int16_t part) {
    switch (part) {
    case Pages::kOtherPages:
        return kOtherSourceId;
    case Pages::kBackCover:
        return kBackCoverSourceId;
    case Pages::kFrontCover:
        return kFrontCoverSourceId;
    case Pages::kLastPage:
        return kLastPageSourceId;
    default:
        return kPaperSourceId;
    }
}

} // namespace

GMarbonisPaperTrayFeature::GMarbonisPaperTrayFeature(GGuardian& owner)
    : GValueFeature(owner, kPaperSourceId) {}

std::int16_t GMarbonisPaperTrayFeature::uiState() {
    // The state of the whole list is tested before the part, so a cover that is off is then greyed
    // (1) and not hidden (2).
    if (settingValue(kSourceListStateId) == 1) {
        return 1;
    }
    // A cover: hidden while off; while on from its own source (2) greyed when the form-to-tray
    // table decides the trays; otherwise as the constraints left it.
    const auto coverState = [this](std::int32_t choiceKey, std::int32_t stateKey) -> std::int16_t {
        const std::int16_t choice = settingValue(choiceKey);
        if (choice == 0) {
            return 2;
        }
        if (choice == 2) {
            return Pages::hasFormAssignments(owner()) != 0 ? 1 : 0;
        }
        // Only a stored 1 greys a cover; any other stored state counts as usable. The first, other
        // and last pages pass their stored state on unchanged.
        return settingValue(stateKey) == 1 ? 1 : 0;
    };
    switch (settingValue(kPagePartChoiceId)) {
    case Pages::kFirstPage:
        return settingValue(kFirstPageSourceStateId);
    case Pages::kOtherPages:
        return settingValue(kOtherPagesSourceStateId);
    case Pages::kBackCover:
        return coverState(kBackCoverChoiceId, kBackCoverSourceStateId);
    case Pages::kFrontCover:
        return coverState(kFrontCoverOnId, kFrontCoverSourceStateId);
    case Pages::kLastPage:
        return settingValue(kLastPageSourceStateId);
    default:
        return 0;
    }
}

bool GMarbonisPaperTrayFeature::setValue(std::int16_t tray) {
    GSettingsAccessor settings = owner().settingsAccessor();
    const std::int16_t frontCover = settingValue(kFrontCoverOnId);
    const std::int16_t part = settingValue(kPagePartChoiceId);
    const std::int16_t backCover = settingValue(kBackCoverChoiceId);
    // A value outside 1 to 51 leaves the part's tray alone: 60 would change only the last chosen
    // source.
    if (tray >= 1 && tray <= kHighestTray) {
        switch (part) {
        case Pages::kFirstPage:
        case Pages::kOtherPages:
        case Pages::kLastPage:
            settings.setInt(trayKeyOfPart(part), tray);
            break;
        case Pages::kFrontCover:
            // A cover that is off keeps the automatic tray. Choosing tray 3 then stores 19 for the
            // cover, while the last chosen source below still becomes 3.
            settings.setInt(kFrontCoverSourceId, frontCover == 0 ? Pages::kAutomaticTray : tray);
            break;
        case Pages::kBackCover:
            settings.setInt(kBackCoverSourceId, backCover == 0 ? Pages::kAutomaticTray : tray);
            break;
        default:
            break;
        }
    }
    return settings.setInt(kLastChosenSourceId, tray);
}

bool GMarbonisPaperTrayFeature::wasChanged() {
    // The part choice is among the watched ids because a new part makes value() read another
    // setting although no tray was changed. The ids are tested one by one and the first hit ends
    // the search.
    const GSettingsAccessor settings = owner().settingsAccessor();
    for (const std::int32_t id :
         {key(), kOtherSourceId, kPaperSourceId, kPagePartChoiceId, kDifferentFirstPageId,
          kOptionalDeviceDefaultId, kBackCoverChoiceId, kTrayDeviceNameId, kFrontCoverSourceId,
          kLastPageSourceId, kPaperSizeId, kBackCoverSourceId, kSecondPaperSizeId}) {
        if (settings.wasSelected(id)) {
            return true;
        }
    }
    return false;
}

std::int16_t GMarbonisPaperTrayFeature::value() {
    // For part 3, for example, the key is kFrontCoverSourceId; a stray part still gives a valid
    // key, the first page's.
    return settingValue(trayKeyOfPart(settingValue(kPagePartChoiceId)));
}

bool GMarbonisPaperTrayFeature::trayList(std::vector<std::int16_t>& ids,
                                         std::vector<std::string>* names) {
    return installedTrayList(owner(), ids, names);
}
