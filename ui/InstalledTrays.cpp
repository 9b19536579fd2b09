/*
 * Builds the tray list for paper source choices from the sheet's device data. The tray order is
 * first turned into a list of passes; each pass then walks the installed input devices and appends
 * the trays that match. Ids and names are appended together, so one index means the same tray in
 * both lists.
 */
#include "ui/InstalledTrays.h"

#include "foundation/GDisplayableStringLoader.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GTray.h"
#include "ui/ChoiceLabels.h"
#include "ui/GGuardian.h"
#include "ui/GSettingsAccessor.h"
#include "ui/UIHelpers.h"

#include <optional>

namespace {

std::string trayName(const GTray& tray, GGuardian& owner) {
    std::string name = GDisplayableStringLoader(resourceInstance(), &tray.displayString()).text();
    if (name.empty()) {
        const std::int32_t nameId = trayNameStringId(tray.id(), owner);
        // With -1 there is no string to load, and the name stays empty.
        if (nameId != -1) {
            loadResourceString(static_cast<UINT>(nameId), name);
        }
    }
    return name;
}

} // namespace

bool installedTrayList(GGuardian& owner, std::vector<std::int16_t>& ids,
                       std::vector<std::string>* names) {
    // Cleared before the device lookup, so a false answer leaves no entries from an earlier call.
    ids.clear();
    if (names != nullptr) {
        names->clear();
    }
    const GSettingsAccessor device = owner.deviceDataAccessor();
    const MPersistent* devices = device.findComposite(kPaperHandlingDevicesId);
    if (devices == nullptr) {
        return false;
    }
    // One pass per member of the tray order, each listing the trays of its id; one pass over
    // every tray without an order. Members of the order that are no values are passed over.
    std::vector<std::optional<std::int16_t>> passes;
    // Order values 3, 1 make two passes, so trays with id 3 come before those with id 1. A tray
    // whose id is not in the order is left out, and an id given twice lists its trays twice. An
    // order without values makes no pass: the list is empty, but the answer is still true.
    if (const MPersistent* order = device.findComposite(kBinListId); order != nullptr) {
        forEachMember(order, [&passes](const MPersistent& member) {
            if (member.isA() == GValueAttribute::kClassId) {
                passes.emplace_back(static_cast<const GValueAttribute&>(member).value());
            }
        });
    } else {
        // The empty optional stands for a pass without an id filter.
        passes.emplace_back(std::nullopt);
    }
    for (const std::optional<std::int16_t>& wanted : passes) {
        forEachMember(devices, [&](const MPersistent& member) {
            // The static_cast below relies on this class check.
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
                    names->push_back(trayName(tray, owner));
                }
            });
        });
    }
    return true;
}
