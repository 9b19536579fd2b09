/*
 * Fetches the printer's configuration through the guardian and keeps a copy of the resulting
 * settings in an entry of the configuration status list. updateConfiguration does the fetch first
 * and, only if that succeeds, has recordStatus copy the settings into the automatic entry and then
 * selects that entry as the model bundle. The entry's name doubles as a mark: while it is empty,
 * the entry has not been recorded yet.
 */
#include "ui/GUpdateFeature.h"

#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "platform/win16/WindowFunctions.h"
#include "ui/BundleMembers.h"
#include "ui/GGuardian.h"
#include "ui/UIHelpers.h"

#include <string>

namespace {

// The configuration values an entry records, in the order they are copied.
constexpr std::int32_t kRecordedValues[] = {
    kDuplexUnitInstalledId,   kManualDuplexEnabledId, kCollationInstalledId, kHardDiskInstalledId,
    kJobRetentionInstalledId, kUnitCollatesId,        kInstalledMemoryId,    kWorkSpaceInstalledId,
    kScaleFromLargePaperId,   kFormsAsBinsId,         kDimmMassStorageId,    kSeparateSheetRuleId,
    kEnvelopeFeederId};
constexpr std::int32_t kRecordedStrings[] = {kBinDeviceNameId, kTrayDeviceNameId};
// An entry's value that the entry does not record.
constexpr std::int16_t kNotRecorded = -101;

} // namespace

// The two results are separate: the return value says that the entry's name was filled in by this
// call, and copied says that the settings were written to the entry. A missing entry gives 0 for
// both.
std::int16_t GUpdateFeature::recordStatus(std::int16_t messageId, std::int16_t* copied) {
    if (copied != nullptr) {
        *copied = 0;
    }
    const GSettingsAccessor settings = owner().settingsAccessor();
    MPersistent* list =
        settings.findOfClass(kConfigurationStatusListId, GAttributeComposite::kClassId);
    MPersistent* entry = bundleNamed(list, messageId);
    if (entry == nullptr) {
        return 0;
    }
    std::string text;
    // Going through the unsigned 16-bit type keeps a negative id from being sign-extended into a
    // large UINT.
    loadResourceString(static_cast<UINT>(static_cast<std::uint16_t>(messageId)), text);
    std::int16_t filled = 0;
    auto* name = bundleMember<GStringAttribute>(*entry, kEntryNameId);
    // An empty resource text leaves the name empty, so the entry still counts as unrecorded on the
    // next call.
    if (name != nullptr && name->value().empty() && !text.empty()) {
        name->setValue(text);
        filled = 1;
    }
    // The user entry follows the settings on every call. The administrator entry is copied only by
    // the call that names it, so later changes do not overwrite it. The automatic entry is copied
    // on naming and again whenever the guardian's value is 2.
    const bool copies =
        messageId == kUserStatus || (messageId == kAdministratorStatus && filled == 1) ||
        (messageId == kAutomaticStatus && (filled == 1 || owner().printerConfigValue313() == 2));
    if (!copies) {
        return filled;
    }
    for (const std::int32_t key : kRecordedValues) {
        auto* value = bundleMember<GValueAttribute>(*entry, key);
        // An entry opts out of a value by holding the marker -101; it must survive, or the entry
        // would record that value from then on.
        if (value != nullptr && value->value() != kNotRecorded) {
            value->setValue(static_cast<std::int16_t>(settings.getIntOr(key, 0)));
        }
    }
    for (const std::int32_t key : kRecordedStrings) {
        if (auto* string = bundleMember<GStringAttribute>(*entry, key)) {
            std::string current;
            settings.getString(key, current);
            string->setValue(current);
        }
    }
    if (copied != nullptr) {
        *copied = 1;
    }
    return filled;
}

std::uint16_t GUpdateFeature::updateConfiguration() {
    const platform::HCURSOR previous =
        platform::SetCursor(platform::LoadCursor(0, platform::IDC_WAIT));
    const std::uint16_t result = owner().updateConfiguration();
    // The cursor is put back before the result is examined, so a failed update restores it too.
    platform::SetCursor(previous);
    // A nonzero result ends here: nothing is recorded and the model bundle stays as it was.
    if (result != 0) {
        return result;
    }
    std::int16_t copied = 0;
    recordStatus(kAutomaticStatus, &copied);
    // The bundle is switched only when the entry really received the settings, not when it is
    // missing or kept its older copy.
    if (copied == 1) {
        owner().settingsAccessor().setInt(kModelBundleId, kAutomaticStatus);
    }
    return result;
}

std::int16_t GUpdateFeature::updateStatusValue() const {
    return settingValue(kAgentUpdateStatusId);
}

std::int16_t GUpdateFeature::automaticUpdateValue() const {
    return settingValue(kAutomaticUpdateId);
}
