/*
 * Translates print quality in one of two ways, depending on whether the job settings hold a
 * quality setting. If they do, the choice goes through the rows. If not, quality exists as a set
 * of values in the printer configuration: import copies a profile's values into the job and
 * print-feature settings, and export compares those settings with the profiles to find a name.
 * Both directions share one table of pairs and one walk over it, so the settings import writes are
 * the ones export checks.
 */
#include "config/GDMCPrintQualityTranslators.h"

#include "config/GDMCLibrary.h"
#include "config/GDMCPrintRenderingTranslators.h"
#include "driver/GDriver.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GConfiguration.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"

namespace {

constexpr const char16_t* kPrintQualityPath = u"printing/PrintQuality";

// Setting 293 is also the target of the pair with source 220 in the profile table, so a quality
// profile can write it too.
constexpr DMCRow kTTAsBitmapsRows[] = {{0, u"TTModeOutline"}, {1, u"TTModeBitmap"}};
const DMCRowRule kTTAsBitmapsRule{
    u"printing/TTAsBitmapSetting", u"printing/TTAsBitmapSetting", kDocumentSettingsId, 293, 255,
    DMCRecordKind::fresh};

// These rows serve jobs that have a quality setting. Without one, import handles just Best and
// Normal, and export chooses among Best, Normal and Custom.
constexpr DMCRow kPrintQualityRows[] = {
    {-2, u"Fast"}, {-1, u"FastNormal"}, {0, u"Normal"}, {1, u"Best"}, {99, u"Custom"}};
const DMCRowRule kPrintQualityRule{
    kPrintQualityPath,   kPrintQualityPath, kJobOptionsId, kPrintQualityId, 255,
    DMCRecordKind::fresh};

// Tells the walk how to look up a pair: plain in the profile itself, grayPair likewise but subject
// to a switch in the profile, resolution inside a nested composite on both sides.
enum class PairPlace { plain, grayPair, resolution };

// A profile member and the setting it stands for, in the target composite.
struct ProfilePair {
    std::int32_t source;
    std::int32_t targetComposite;
    std::int32_t target;
    PairPlace place;
};
// Profile and settings use different ids for the same value: 218 in a profile goes to 250 in the
// job settings. For the resolution rows the composite column does not decide the place, since the
// walk uses the job's resolution composite instead.
constexpr ProfilePair kProfilePairs[] = {
    {218, kJobOptionsId, 250, PairPlace::plain},
    {221, kJobOptionsId, 277, PairPlace::plain},
    {443, kJobOptionsId, 442, PairPlace::plain},
    {219, kJobOptionsId, 251, PairPlace::plain},
    {242, kDocumentSettingsId, 255, PairPlace::plain},
    {220, kDocumentSettingsId, 293, PairPlace::plain},
    {589, kDocumentSettingsId, 585, PairPlace::plain},
    {586, kDocumentSettingsId, 582, PairPlace::grayPair},
    {587, kDocumentSettingsId, 583, PairPlace::grayPair},
    {588, kDocumentSettingsId, 584, PairPlace::grayPair},
    {402, kJobOptionsId, 245, PairPlace::plain},
    {409, kJobOptionsId, 405, PairPlace::plain},
    {705, kJobOptionsId, 703, PairPlace::plain},
    {404, kDocumentSettingsId, 900, PairPlace::plain},
    {223, kJobOptionsId, 323, PairPlace::resolution},
    {224, kJobOptionsId, 324, PairPlace::resolution},
    {225, kJobOptionsId, 325, PairPlace::resolution},
    {913, kDocumentSettingsId, 910, PairPlace::plain},
    {912, kJobOptionsId, 911, PairPlace::plain},
};

// The setting under the id in the node when it holds a 16-bit value, else null.
MPersistent* valueSetting(const MPersistent* node, std::int32_t id) {
    // An attribute of another type under the id is treated like a missing one, so a pair is
    // skipped instead of comparing or writing a value that does not fit.
    MPersistent* setting = findSetting(node, id);
    std::int16_t value = 0;
    return attributeValue(setting, value) ? setting : nullptr;
}

// Hands the visitor every pair of the profile whose source and target both hold a value, in
// table order: (source value, target setting). False once the visitor answers false.
template <class Visit>
bool forEachProfilePair(const MPersistent& profile, const MPersistent& features,
                        const MPersistent& job, Visit visit) {
    // A profile without the switch counts as switched off, and the three gray pairs are then
    // passed over.
    const bool grayPairs = settingValue(&profile, kGrayPairsSwitchId).value_or(0) != 0;
    const MPersistent* profileResolution =
        findSettingAs<GAttributeComposite>(&profile, kProfileResolutionId);
    const MPersistent* jobResolution = findSettingAs<GAttributeComposite>(&job, kResolutionId);
    for (const ProfilePair& pair : kProfilePairs) {
        const MPersistent* from = &profile;
        const MPersistent* into = pair.targetComposite == kJobOptionsId ? &job : &features;
        if (pair.place == PairPlace::grayPair && !grayPairs) {
            continue;
        }
        // Source 223, for example, is read from the profile's resolution composite and belongs to
        // 323 in the job's resolution composite.
        if (pair.place == PairPlace::resolution) {
            from = profileResolution;
            into = jobResolution;
        }
        std::int16_t value = 0;
        MPersistent* target = valueSetting(into, pair.target);
        // A pair with either side missing is skipped without a call to the visitor. On import
        // nothing is written for it, and on export it cannot spoil a match.
        if (from == nullptr || target == nullptr ||
            !attributeValue(valueSetting(from, pair.source), value)) {
            continue;
        }
        if (!visit(value, *target)) {
            return false;
        }
    }
    return true;
}

} // namespace

GDMCTTAsBitmapsSettingTranslator::GDMCTTAsBitmapsSettingTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kTTAsBitmapsRule, kTTAsBitmapsRows) {}

GDMCPrintQualityChoiceTranslator::GDMCPrintQualityChoiceTranslator(GDMCLibrary* library,
                                                                   GDriver* driver)
    : GDMCRowTranslator(library, kPrintQualityRule, kPrintQualityRows), driver_(driver) {}

std::int16_t GDMCPrintQualityChoiceTranslator::importValue(MPersistent* root,
                                                           MPersistent* changed) {
    const MPersistent* job = findSettingAs<GAttributeComposite>(root, kJobOptionsId);
    if (job == nullptr) {
        return 0;
    }
    // A quality setting in the job decides the way: the row import does it all, and the profile,
    // text-as-black and TrueType imports below are not run.
    if (findSettingAs<GValueAttribute>(job, kPrintQualityId) != nullptr) {
        return GDMCRowTranslator::importValue(root, changed);
    }
    // All three imports run before their results are combined, so success in one does not keep the
    // others from running. TrueType comes after the profile because both can write 293, and the
    // library's own choice then has the last word.
    const std::int16_t profile = importProfile(root, changed);
    const std::int16_t textAsBlack =
        GDMCPrintTextAsBlackTranslator(library()).importValue(root, changed);
    const std::int16_t trueType =
        GDMCTTAsBitmapsSettingTranslator(library()).importValue(root, changed);
    return profile != 0 || textAsBlack != 0 || trueType != 0 ? 1 : 0;
}

std::int16_t GDMCPrintQualityChoiceTranslator::importProfile(MPersistent* root,
                                                             MPersistent* changed) {
    const GConfiguration* configuration =
        driver_ != nullptr ? driver_->printerConfiguration() : nullptr;
    if (configuration == nullptr) {
        return 0;
    }
    DMCValueBuffer buffer(rule().bufferUnits);
    if (library()->get(kPrintQualityPath, buffer.data(), buffer.capacity()) != 1) {
        return 0;
    }
    // Two names lead to a profile. Others, such as Fast or Custom, give 0 and leave the settings
    // untouched.
    std::int32_t profileId = 0;
    if (wideEquals(buffer.data(), u"Best")) {
        profileId = kBestQualityProfileId;
    } else if (wideEquals(buffer.data(), u"Normal")) {
        profileId = kNormalQualityProfileId;
    } else {
        return 0;
    }
    const MPersistent* profile = findSettingAs<GAttributeComposite>(configuration, profileId);
    const MPersistent* features = findSettingAs<GAttributeComposite>(root, kDocumentSettingsId);
    const MPersistent* job = findSettingAs<GAttributeComposite>(root, kJobOptionsId);
    // The name has been recognised by now, so the answer is 1 even when a missing composite or
    // change list means that nothing is written.
    if (profile == nullptr || features == nullptr || job == nullptr || changed == nullptr) {
        return 1;
    }
    forEachProfilePair(*profile, *features, *job,
                       [changed](std::int16_t value, MPersistent& target) {
                           // The target is set before it is copied; the other way round the change
                           // list would carry the old value.
                           setAttributeValue(&target, value);
                           changed->insert(target.deepCopy());
                           return true;
                       });
    return 1;
}

std::int16_t GDMCPrintQualityChoiceTranslator::exportValue(MPersistent* root) {
    const MPersistent* job = findSettingAs<GAttributeComposite>(root, kJobOptionsId);
    if (job == nullptr) {
        return 0;
    }
    if (findSettingAs<GValueAttribute>(job, kPrintQualityId) != nullptr) {
        return GDMCRowTranslator::exportValue(root);
    }
    // Best is asked first, so it is the name exported when the settings agree with both profiles.
    // Custom is left for settings that match neither.
    const char16_t* quality = matchesProfile(root, kBestQualityProfileId)     ? u"Best"
                              : matchesProfile(root, kNormalQualityProfileId) ? u"Normal"
                                                                              : u"Custom";
    library()->setExport(kPrintQualityPath, quality);
    return 1;
}

bool GDMCPrintQualityChoiceTranslator::matchesProfile(const MPersistent* root,
                                                      std::int32_t profileId) const {
    const GConfiguration* configuration =
        driver_ != nullptr ? driver_->printerConfiguration() : nullptr;
    const MPersistent* profile = findSettingAs<GAttributeComposite>(configuration, profileId);
    const MPersistent* features = findSettingAs<GAttributeComposite>(root, kDocumentSettingsId);
    const MPersistent* job = findSettingAs<GAttributeComposite>(root, kJobOptionsId);
    // With the profile or a composite missing there is nothing to compare, and the answer is true.
    // Since exportValue tries Best first, a missing Best profile exports as Best.
    if (profile == nullptr || features == nullptr || job == nullptr) {
        return true;
    }
    // The walk stops at the first difference: a profile value of 2 against a current 3 answers
    // false. The result of attributeValue can be ignored, as the walk hands over targets already
    // found to hold a value.
    return forEachProfilePair(*profile, *features, *job,
                              [](std::int16_t value, const MPersistent& target) {
                                  std::int16_t current = 0;
                                  attributeValue(&target, current);
                                  return current == value;
                              });
}
