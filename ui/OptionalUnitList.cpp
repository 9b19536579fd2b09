/*
 * Fills two parallel lists with the optional paper handling units of one side: the text to show
 * and the device name behind it. A first entry with an empty name stands for no unit.
 */
#include "ui/OptionalUnitList.h"

#include "foundation/GDisplayableStringLoader.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "media/GPaperHandlingDevice.h"
#include "ui/GGuardian.h"
#include "ui/UIHelpers.h"

namespace {

constexpr UINT kNoUnitText = 11150;

} // namespace

bool optionalUnitList(GGuardian& guardian, std::int16_t side,
                      const std::function<std::string(const std::string& name)>& textOfName,
                      std::vector<std::string>& texts, std::vector<std::string>& names) {
    // Both lists are appended to, not cleared, so this entry is at index 0 only if the caller
    // passes them empty. It is added even when the answer is false.
    texts.push_back(resourceString(kNoUnitText));
    names.emplace_back();
    const MPersistent* devices =
        guardian.deviceDataAccessor().findComposite(kPaperHandlingDevicesId);
    if (devices == nullptr) {
        return false;
    }
    forEachMember(devices, [&](const MPersistent& member) {
        if (member.isA() != GPaperHandlingDevice::kClassId) {
            return;
        }
        const auto& device = static_cast<const GPaperHandlingDevice&>(member);
        // Whether the unit is installed is not asked.
        if (device.isOptional() == 0 || device.id() != side) {
            return;
        }
        std::string text =
            GDisplayableStringLoader(resourceInstance(), &device.displayString()).text();
        texts.push_back(text.empty() ? textOfName(device.name()) : text);
        names.push_back(device.name());
    });
    return true;
}
