/*
 * Keeps the name of the installed optional input unit in the settings and lists the units that can
 * be chosen. Writing a new name also resets the paper source settings, and the settings are then
 * passed to the host. The list uses unitNameStringId to swap certain names for resource strings,
 * while the stored name stays as it is.
 */
#include "ui/GLargeInputUnitFeature.h"

#include "foundation/SettingIds.h"
#include "media/GPaperHandlingDevice.h"
#include "ui/GGuardian.h"
#include "ui/OptionalUnitList.h"
#include "ui/UIHelpers.h"

namespace {

constexpr UINT kNoUnitText = 11150;
constexpr UINT kSmallTrayUnitText = 11212;
constexpr char kSmallTrayUnitName[] = "XXXX1";
// The automatic tray selection.
constexpr std::int16_t kAutomaticSelection = 19;

} // namespace

std::string GLargeInputUnitFeature::unitName() {
    std::string name;
    owner().settingsAccessor().getString(kTrayDeviceNameId, name);
    return name;
}

void GLargeInputUnitFeature::setUnitName(const std::string& name) {
    GSettingsAccessor settings = owner().settingsAccessor();
    const std::string old = unitName();
    // A settings tree without the name (or with another kind under its key) keeps its trays:
    // no unit changed.
    if (name != old && settings.setString(kTrayDeviceNameId, name)) {
        // Runs only when the name differs and was accepted, so choosing the same unit again keeps
        // the user's tray choices.
        settings.setInt(kDifferentFirstPageId, 0);
        for (const std::int32_t tray : {kPaperSourceId, kOtherSourceId, kLastPageSourceId,
                                        kFrontCoverSourceId, kBackCoverSourceId}) {
            settings.setInt(tray, kAutomaticSelection);
        }
    }
    // Outside the condition, so it runs even when nothing was written.
    owner().applySettingsToHost();
}

std::int32_t GLargeInputUnitFeature::unitNameStringId(const std::string& name) {
    if (name.empty()) {
        return kNoUnitText;
    }
    return name == kSmallTrayUnitName ? kSmallTrayUnitText : -1;
}

bool GLargeInputUnitFeature::unitList(std::vector<std::string>& texts,
                                      std::vector<std::string>& names) {
    // A name with a string of its own is shown as that string.
    return optionalUnitList(
        owner(), GPaperHandlingDevice::kInputDevice,
        [](const std::string& name) {
            // -1 marks a name without a string, which is shown as it stands.
            const std::int32_t id = unitNameStringId(name);
            return id > 0 ? resourceString(static_cast<UINT>(id)) : name;
        },
        texts, names);
}

bool GLargeInputUnitFeature::wasChanged() {
    return owner().settingsAccessor().wasSelected(kTrayDeviceNameId);
}
