/*
 * Decides which papers and media the trays and two-sided printing take, and reports conflicts. The
 * tray and paper rules depend on their arguments alone, while the media and bitmap rules also read
 * settings or printer capabilities. A restriction lives in the UI state as a pair of keys, a state
 * and a message, which the last two functions write together so that they stay in step.
 */
#include "ui/ConstraintRules.h"

#include "driver/GDriver.h"
#include "foundation/GCapabilities.h"
#include "foundation/SettingIds.h"
#include "ui/GConstraint.h"
#include "ui/GGuardian.h"
#include "ui/GSettingsAccessor.h"
#include "ui/UIHelpers.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

constexpr UINT kConflictCaption = 5100;

// Compares whole strings and minds case: "labels" does not match "Labels".
bool isOneOf(const std::string& media, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(),
                       [&media](const char* name) { return media == name; });
}

} // namespace

std::int16_t settingValue16(const GSettingsAccessor& settings, std::int32_t key) {
    // Narrowing keeps the low 16 bits, so a stored 40000 reads as -25536.
    return static_cast<std::int16_t>(settings.getIntOr(key, 0));
}

std::string settingText(const GSettingsAccessor& settings, std::int32_t key) {
    std::string text;
    // The result is not looked at: text starts empty and is returned as the call leaves it.
    settings.getString(key, text);
    return text;
}

bool trayTakesSize(std::int16_t tray, std::int16_t size) {
    static constexpr std::array<std::int16_t, 8> kSmallTraySizes = {1, 6, 17, 23, 27, 40, 56, 58};
    switch (tray) {
    case 6:
    case 18:
    case 19:
        return true;
    case 1:
    case 3:
        // Tray 1 takes size 6 but not size 8, which is missing from the list.
        return std::find(kSmallTraySizes.begin(), kSmallTraySizes.end(), size) !=
               kSmallTraySizes.end();
    default:
        return false;
    }
}

bool trayTakesMedia(std::int16_t tray, const std::string& media) {
    return (tray != 1 && tray != 3) ||
           !isOneOf(media, {"Transparency", "Labels", "Heavy", "Card Stock", "Envelope"});
}

bool paperCanBeDuplexed(std::int16_t size, bool automaticList) {
    // These sizes are refused before the automatic list is considered: 9 fails either way, while 5
    // passes only when automaticList is false.
    if ((size >= 8 && size <= 16) || size == 50 || size == 52 || size == 59 || size == 60 ||
        size == 73) {
        return false;
    }
    return !automaticList || size == 1 || size == 6 || size == 58 || size == 23;
}

bool mediaCanBeDuplexed(const GSettingsAccessor& settings, const std::string& media) {
    // Tested before the duplex unit, so with both settings on the shorter list applies and "Heavy"
    // is still accepted.
    if (settings.getIntOr(kManualDuplexEnabledId, 0) != 0) {
        return !isOneOf(media, {"Transparency", "Labels", "Envelope"});
    }
    if (settings.getIntOr(kDuplexUnitInstalledId, 0) != 0) {
        return !isOneOf(media, {"Transparency", "Labels", "Envelope", "Heavy", "Card Stock"});
    }
    return true;
}

bool hasTrueTypeBitmapCapability(const GGuardian& guardian) {
    const GDriver* host = guardian.hostInterface();
    // A missing host gives null here, just like a missing capability set, and both end in false.
    const GCapabilities* capabilities =
        host != nullptr ? host->printerCapabilities(kPaperChangeCapabilitiesId) : nullptr;
    return capabilities != nullptr && capabilities->isSet(0);
}

bool trueTypeBitmapsBlock(GGuardian& guardian) {
    // An absent setting reads 0, so nothing is blocked and the capability is not asked for.
    return guardian.settingsAccessor().getIntOr(kTrueTypeAsBitmapId, 0) != 0 &&
           !hasTrueTypeBitmapCapability(guardian);
}

std::int16_t conflictBox(const GConstraint& constraint, UINT message, bool withCancel) {
    const std::string text = resourceString(message);
    const std::string caption = resourceString(kConflictCaption);
    return constraint.messageBox(text.c_str(), caption.c_str(),
                                 platform::MB_ICONINFORMATION |
                                     (withCancel ? platform::MB_OKCANCEL : platform::MB_OK));
}

void resetRestriction(GConstraint& constraint, std::int32_t stateKey, std::int32_t messageKey) {
    constraint.owner().uiStateAccessor().setInt(messageKey, 0);
    constraint.clearKey(stateKey);
}

void postRestriction(GConstraint& constraint, std::int32_t stateKey, std::int32_t messageKey,
                     std::int16_t message) {
    // Goes through raiseTo() on the constraint, whereas the message is written straight into the
    // owner's UI state.
    constraint.raiseTo(stateKey, 1);
    constraint.owner().uiStateAccessor().setInt(messageKey, message);
}
