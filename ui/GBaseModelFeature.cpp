/*
 * Stores the chosen printer model and spreads its installed options over the settings. setValue
 * writes the model first, then applyBundle copies the options, and only then do the settings go to
 * the host, so that it receives the model and its options together.
 */
#include "ui/GBaseModelFeature.h"

#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "ui/BundleMembers.h"
#include "ui/GGuardian.h"
#include "ui/GLargeInputUnitFeature.h"

namespace {

constexpr std::int16_t kManualDuplexAllowed = 3;

} // namespace

GBaseModelFeature::GBaseModelFeature(GGuardian& owner)
    : GValueFeature(owner, kModelBundleId), update_(owner) {}

bool GBaseModelFeature::setValue(std::int16_t value) {
    GSettingsAccessor settings = owner().settingsAccessor();
    const bool written = GValueFeature::setValue(value);
    // Other models leave the preset as it was: after 8010 and then 8002, the preset choice is
    // still 8010.
    if (value == 8001 || value == 8010) {
        settings.setInt(kSettingPresetChoiceId, value);
    }
    settings.setInt(kManualDuplexEnabledId, kManualDuplexAllowed);
    applyBundle(value);
    owner().applySettingsToHost();
    return written;
}

void GBaseModelFeature::applyBundle(std::int16_t model) {
    const bool users = model == GUpdateFeature::kUserStatus;
    MPersistent* list = users ? owner().settingsAccessor().findOfClass(
                                    kConfigurationStatusListId, GAttributeComposite::kClassId)
                              : owner().deviceDataAccessor().findOfClass(
                                    kNamedEntriesId, GAttributeComposite::kClassId);
    MPersistent* bundle = bundleNamed(list, model);
    // The options of the model chosen before then stay in the settings.
    if (bundle == nullptr) {
        return;
    }
    GSettingsAccessor settings = owner().settingsAccessor();
    const auto copy = [&](std::int32_t key) {
        // A member missing from the bundle leaves its setting unchanged; it is not reset to 0.
        if (const auto* option = bundleMember<GValueAttribute>(*bundle, key)) {
            settings.setInt(key, option->value());
        }
    };
    const auto copyUnit = [&] {
        // The unit name goes through its own feature's setter, unlike the numeric options, which
        // are written directly.
        if (const auto* unit = bundleMember<GStringAttribute>(*bundle, kTrayDeviceNameId)) {
            GLargeInputUnitFeature(owner()).setUnitName(unit->value());
        }
    };
    // Both branches copy the same five members and differ only in their order, so a new option
    // belongs in both.
    if (users) {
        copy(kBundleOptionId);
        copy(kDuplexUnitInstalledId);
        copy(kWorkSpaceInstalledId);
        copyUnit();
        copy(kInstalledMemoryId);
    } else {
        copy(kBundleOptionId);
        copy(kWorkSpaceInstalledId);
        copy(kInstalledMemoryId);
        copyUnit();
        copy(kDuplexUnitInstalledId);
    }
}
