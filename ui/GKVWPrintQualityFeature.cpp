/*
 * Moves print settings between whole profiles and the live settings, and works out which profile
 * the live values amount to. One table, kPairs, links each profile member to its live setting and
 * holds a separate condition for each operation; holds() decides these against the device data or
 * the flag taken at construction. applyProfile, saveCustom, matchesProfile and settingsChanged
 * walk that table, and the two choice classes only translate choice numbers into profile ids and
 * back. Resolution values sit one level deeper, in a child composite on both sides, so copying and
 * comparing open extra accessors for them.
 */
#include "ui/GKVWPrintQualityFeature.h"

#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"

#include <array>
#include <cstddef>

// A plain constant that the table can hold at compile time; holds() decides it anew at each use.
struct GQualityProfileFeature::Condition {
    enum Kind : std::uint8_t {
        kNever,
        kAlways,
        // The device data's switch of the halftone trio is non-zero.
        kHalftones,
        // The settings held the dither selector when the feature was made.
        kDither,
        // The device data holds a value under the key.
        kHolds,
    };
    Kind kind;
    // Read for kHolds alone; the other kinds carry 0 here.
    std::int32_t key;
};

namespace {

using Condition = GQualityProfileFeature::Condition;

constexpr Condition kNever{Condition::kNever, 0};
constexpr Condition kAlways{Condition::kAlways, 0};
constexpr Condition kHalftones{Condition::kHalftones, 0};
constexpr Condition kDither{Condition::kDither, 0};
constexpr Condition holdsKey(std::int32_t key) {
    return {Condition::kHolds, key};
}

// A profile member and its live setting, and when each operation takes the pair: copying the
// profile into the settings, comparing (the live value read only under its own condition, else
// 0), saving the settings into the user's profile, and the change test.
struct Pair {
    std::int32_t member;
    // Also tells special rows apart: compared() and the edge-to-edge test in matchesProfile look
    // at this id.
    std::int32_t live;
    // The member lies in the profile's resolution composite, the setting in the live one.
    bool resolution;
    Condition apply;
    // When this fails the pair is skipped and cannot spoil a match; when it holds but liveRead
    // fails, the member is compared with 0.
    Condition compare;
    Condition liveRead;
    Condition save;
    Condition changed;
};

constexpr Pair always(std::int32_t member, std::int32_t live, bool resolution = false) {
    return {member, live, resolution, kAlways, kAlways, kAlways, kAlways, kAlways};
}
constexpr Pair halftone(std::int32_t member, std::int32_t live) {
    return {member, live, false, kHalftones, kHalftones, kHalftones, kHalftones, kHalftones};
}

// kApplyOrder refers to these rows by position, so inserting or moving a row means renumbering it
// there. The other operations walk the rows from top to bottom.
constexpr std::array<Pair, 20> kPairs = {{
    always(kProfileEnhancementId, kEnhancementId),
    always(kProfilePatternScalingId, kScaledResolutionId),
    always(kProfileEdgeToEdgeId, kEdgeToEdgeId),
    always(kProfileMeteringId, kPageProtectId),
    always(kProfileRasterModeId, kRasterModeId),
    always(kDeviceTrueTypeAsBitmapId, kTrueTypeAsBitmapId),
    halftone(kProfileHalftoneId, kPrinterHalftoneId),
    halftone(kProfileScreenFrequencyId, kScreenFrequencyId),
    halftone(kProfileScreenAngleId, kScreenAngleId),
    {kProfileBackSideId, kBackSideId, false, holdsKey(kProfileBackSideId),
     holdsKey(kProfileBackSideId), holdsKey(kBackSideId), holdsKey(kBackSideId),
     holdsKey(kBackSideId)},
    {kProfileQualityId, kQualityId, false, holdsKey(kProfileQualityId), holdsKey(kQualityId),
     holdsKey(kQualityId), holdsKey(kQualityId), holdsKey(kQualityId)},
    {kProfileDitherSelectorId, kDitherSelectorId, false, kDither, kDither, kDither, kNever,
     kDither},
    {kProfileCleaningId, kCleaningId, false, holdsKey(kCleaningId), holdsKey(kProfileCleaningId),
     holdsKey(kCleaningId), holdsKey(kCleaningId), holdsKey(kCleaningId)},
    {kProfileFormsWantedId, kFormsWantedId, false, kNever, holdsKey(kProfileFormsWantedId),
     holdsKey(kFormsWantedId), kNever, holdsKey(kFormsWantedId)},
    always(kDeviceTextAsBlackId, kTextAsBlackId),
    {kProfileVendorId, kVendorId, false, holdsKey(kProfileVendorId), holdsKey(kProfileVendorId),
     holdsKey(kProfileVendorId), holdsKey(kProfileVendorId), holdsKey(kProfileVendorId)},
    always(kProfileXResolutionId, kXResolutionId, true),
    always(kProfileYResolutionId, kYResolutionId, true),
    always(kProfileBitsPerPixelId, kBitsPerPixelId, true),
    {kProfileDitherMatrixId, kDitherMatrixId, true, kDither, kDither, kDither, kDither, kDither},
}};

// Copying a profile writes the pairs transferred at once first (back side, quality, dither
// selector, cleaning, vendor), then the others.
constexpr std::array<std::size_t, 20> kApplyOrder = {9, 10, 11, 12, 15, 0,  1,  2,  3,  4,
                                                     5, 6,  7,  8,  13, 14, 16, 17, 18, 19};

constexpr std::int16_t kOn = 4;

// Folds every positive enhancement value into 4 so that different on levels match: 1 against 4
// gives 4 and 4, while 0 against 4 stays different. Zero, negative values and other settings pass
// unchanged.
std::int32_t compared(const Pair& pair, std::int32_t value) {
    return pair.live == kEnhancementId && value > 0 ? kOn : value;
}

} // namespace

// Taken once here, so later writes to the dither selector do not change which rows take part.
GQualityProfileFeature::GQualityProfileFeature(GGuardian& owner)
    : GFeature(owner), has910_(owner.settingsAccessor().contains(kDitherSelectorId) ? 1 : 0) {}

bool GQualityProfileFeature::holds(const Condition& condition) {
    switch (condition.kind) {
    case Condition::kAlways:
        return true;
    case Condition::kHalftones:
        return owner().deviceDataAccessor().getIntOr(kGrayPairsSwitchId, 0) != 0;
    case Condition::kDither:
        return has910();
    case Condition::kHolds:
        return owner().deviceDataAccessor().hasClass(condition.key, GValueAttribute::kClassId);
    case Condition::kNever:
        break;
    }
    return false;
}

std::int16_t GQualityProfileFeature::applyProfile(std::int32_t profile) {
    GSettingsAccessor source =
        profile == kDeviceSettingsId ? owner().settingsAccessor() : owner().deviceDataAccessor();
    if (!source.enterChild(profile)) {
        return 0;
    }
    GSettingsAccessor dots = source;
    // Both flags are needed below: a resolution row is read through dots and written through
    // group, so one missing composite skips all four such rows.
    const bool hasDots = dots.enterChild(kProfileResolutionId);
    GSettingsAccessor live = owner().settingsAccessor();
    GSettingsAccessor group = owner().settingsAccessor();
    const bool hasGroup = group.enterChild(kResolutionId);
    std::int16_t result = 0;
    for (const std::size_t index : kApplyOrder) {
        const Pair& pair = kPairs[index];
        if (!holds(pair.apply) || (pair.resolution && (!hasDots || !hasGroup))) {
            continue;
        }
        const std::int32_t value = (pair.resolution ? dots : source).getIntOr(pair.member, 0);
        // Overwritten on each pass, so a refusal earlier in the order is not reported. With both
        // composites the bits per pixel or the dither matrix decides the result; without them it
        // is the text-as-black row, index 14.
        result = (pair.resolution ? group : live).setInt(pair.live, value) ? 1 : 0;
    }
    return result;
}

// Runs the table the other way, from live setting to member, in table order.
void GQualityProfileFeature::saveCustom() {
    GSettingsAccessor target = owner().settingsAccessor();
    if (!target.enterChild(kDeviceSettingsId)) {
        return;
    }
    GSettingsAccessor dots = target;
    const bool hasDots = dots.enterChild(kProfileResolutionId);
    const GSettingsAccessor live = owner().settingsAccessor();
    GSettingsAccessor group = owner().settingsAccessor();
    const bool hasGroup = group.enterChild(kResolutionId);
    for (const Pair& pair : kPairs) {
        if (!holds(pair.save) || (pair.resolution && !hasDots)) {
            continue;
        }
        // A missing live composite is saved as 0, whereas a missing one in the profile skips the
        // row above.
        const std::int32_t value = pair.resolution ? (hasGroup ? group.getIntOr(pair.live, 0) : 0)
                                                   : live.getIntOr(pair.live, 0);
        (pair.resolution ? dots : target).setInt(pair.member, value);
    }
}

std::int16_t GQualityProfileFeature::matchesProfile(std::int32_t profile) {
    GSettingsAccessor source = owner().deviceDataAccessor();
    if (!source.enterChild(profile)) {
        return 0;
    }
    GSettingsAccessor dots = source;
    const bool hasDots = dots.enterChild(kProfileResolutionId);
    const GSettingsAccessor live = owner().settingsAccessor();
    GSettingsAccessor group = owner().settingsAccessor();
    const bool hasGroup = group.enterChild(kResolutionId);
    for (const Pair& pair : kPairs) {
        if (!holds(pair.compare)) {
            continue;
        }
        // A profile without the resolution composite is compared as 0, not skipped: a live X
        // resolution of 600 then fails the match.
        std::int32_t member = 0;
        if (!pair.resolution || hasDots) {
            member = (pair.resolution ? dots : source).getIntOr(pair.member, 0);
        }
        std::int32_t value = 0;
        if (holds(pair.liveRead) && (!pair.resolution || hasGroup)) {
            value = (pair.resolution ? group : live).getIntOr(pair.live, 0);
        }
        // Tested before the comparison, so a live -1 passes against a member of 0 as well as 1.
        if (pair.live == kEdgeToEdgeId && value == -1) {
            continue;
        }
        if (compared(pair, member) != compared(pair, value)) {
            return 0;
        }
    }
    return 1;
}

std::int16_t GQualityProfileFeature::settingsChanged() {
    const GSettingsAccessor live = owner().settingsAccessor();
    for (const Pair& pair : kPairs) {
        if (holds(pair.changed) && live.wasSelected(pair.live)) {
            return 1;
        }
    }
    return 0;
}

std::int16_t GQualityProfileFeature::customLock() {
    return static_cast<std::int16_t>(owner().uiStateAccessor().getIntOr(kCustomQualityLockId, 0));
}

std::int16_t GQualityProfileFeature::profileLabelId() {
    GSettingsAccessor second = owner().deviceDataAccessor();
    return second.enterChild(kNormalQualityProfileId)
               ? static_cast<std::int16_t>(second.getIntOr(kProfileLabelTextId, 0))
               : 0;
}

std::int16_t GQualityProfileFeature::profileTextId() {
    GSettingsAccessor second = owner().deviceDataAccessor();
    return second.enterChild(kNormalQualityProfileId)
               ? static_cast<std::int16_t>(second.getIntOr(kProfileDescriptionTextId, 0))
               : 0;
}

// Any value other than 0 and 1 selects the user's own profile.
std::int16_t GKVWPrintQualityFeature::applyChoice(std::int16_t choice) {
    switch (choice) {
    case 0:
        return applyProfile(kBestQualityProfileId);
    case 1:
        return applyProfile(kNormalQualityProfileId);
    default:
        return applyProfile(kDeviceSettingsId);
    }
}

// The fixed profiles are tested in order, so when both match the first wins. The user's own is not
// compared: 2 only means that neither fixed profile matched, and after choosing an own profile
// equal to the first one the answer can be 0.
std::int16_t GKVWPrintQualityFeature::currentChoice() {
    if (matchesProfile(kBestQualityProfileId) != 0) {
        return 0;
    }
    return matchesProfile(kNormalQualityProfileId) != 0 ? 1 : 2;
}

std::int16_t GKVWDefCustPrintQualityFeature::applyChoice(std::int16_t choice) {
    return applyProfile(choice == 0 ? kBestQualityProfileId : kDeviceSettingsId);
}

// Two choices only, so settings that match just the second device data profile are reported as 1,
// the user's own.
std::int16_t GKVWDefCustPrintQualityFeature::currentChoice() {
    return matchesProfile(kBestQualityProfileId) != 0 ? 0 : 1;
}
