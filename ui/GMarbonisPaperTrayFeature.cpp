#include "ui/GMarbonisPaperTrayFeature.h"

#include "foundation/GDisplayableStringLoader.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GTray.h"
#include "ui/ChoiceLabels.h"
#include "ui/GGuardian.h"
#include "ui/GMarbonisFirstOtherAndCoverPagesFeature.h"
#include "ui/UIHelpers.h"

#include <optional>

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
    if (tray >= 1 && tray <= kHighestTray) {
        switch (part) {
        case Pages::kFirstPage:
        case Pages::kOtherPages:
        case Pages::kLastPage:
            settings.setInt(trayKeyOfPart(part), tray);
            break;
        case Pages::kFrontCover:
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
    return settingValue(trayKeyOfPart(settingValue(kPagePartChoiceId)));
}

bool GMarbonisPaperTrayFeature::trayList(std::vector<std::int16_t>& ids,
                                         std::vector<std::string>* names) {
    ids.clear();
    if (names != nullptr) {
        names->clear();
    }
    const GSettingsAccessor device = owner().deviceDataAccessor();
    const MPersistent* devices = device.findComposite(kPaperHandlingDevicesId);
    if (devices == nullptr) {
        return false;
    }
    // One pass per member of the tray order, each listing the trays of its id; one pass over
    // every tray without an order.
    std::vector<std::optional<std::int16_t>> passes;
    if (const MPersistent* order = device.findComposite(kBinListId); order != nullptr) {
        forEachMember(order, [&passes](const MPersistent& member) {
            if (member.isA() == GValueAttribute::kClassId) {
                passes.emplace_back(static_cast<const GValueAttribute&>(member).value());
            }
        });
    } else {
        passes.emplace_back(std::nullopt);
    }
    for (const std::optional<std::int16_t>& wanted : passes) {
        forEachMember(devices, [&](const MPersistent& member) {
            if (member.isA() != GPaperHandlingDevice::kClassId) {
                return;
            }
            const auto& unit = static_cast<const GPaperHandlingDevice&>(member);
            if (unit.isInstalled() == 0 || unit.id() != GPaperHandlingDevice::kInputDevice) {
                return;
            }
            forEachMember(&unit, [&](const MPersistent& trayMember) {
                if (trayMember.isA() != GTray::kClassId) {
                    return;
                }
                const auto& tray = static_cast<const GTray&>(trayMember);
                if (wanted && tray.id() != *wanted) {
                    return;
                }
                ids.push_back(tray.id());
                if (names != nullptr) {
                    names->push_back(trayName(tray));
                }
            });
        });
    }
    return true;
}

// The display string's text; when it is empty, the name of the host's tray map.
std::string GMarbonisPaperTrayFeature::trayName(const GTray& tray) const {
    std::string name = GDisplayableStringLoader(resourceInstance(), &tray.displayString()).text();
    if (name.empty()) {
        const std::int32_t nameId = trayNameStringId(tray.id(), owner());
        if (nameId != -1) {
            loadResourceString(static_cast<UINT>(nameId), name);
        }
    }
    return name;
}
