#include "config/GDMCPrintQualityTranslators.h"

#include "config/GDMCLibrary.h"
#include "config/GDMCPrintRenderingTranslators.h"
#include "driver/GDriver.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GConfiguration.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingLookup.h"

namespace {

constexpr const char16_t* kPrintQualityPath = u"printing/PrintQuality";
constexpr std::int32_t kPrintQualityChoice = 901;
constexpr std::int32_t kBestProfile = 326;
constexpr std::int32_t kNormalProfile = 327;
// Pairs 8 to 10 count only while the profile's member 593 is not 0; the resolution pairs sit
// in the profile's member 222 and the job settings' resolution 249.
constexpr std::int32_t kGrayPairsSwitch = 593;
constexpr std::int32_t kProfileResolution = 222;
constexpr std::int32_t kJobResolution = 249;

constexpr DMCRow kTTAsBitmapsRows[] = {{0, u"TTModeOutline"}, {1, u"TTModeBitmap"}};
const DMCRowRule kTTAsBitmapsRule{u"printing/TTAsBitmapSetting",
                                  u"printing/TTAsBitmapSetting",
                                  kDMCPrintFeatureSettings,
                                  293,
                                  255,
                                  DMCRecordKind::fresh};

constexpr DMCRow kPrintQualityRows[] = {
    {-2, u"Fast"}, {-1, u"FastNormal"}, {0, u"Normal"}, {1, u"Best"}, {99, u"Custom"}};
const DMCRowRule kPrintQualityRule{
    kPrintQualityPath,   kPrintQualityPath, kDMCJobSettings, kPrintQualityChoice, 255,
    DMCRecordKind::fresh};

enum class PairPlace { plain, grayPair, resolution };

// A profile member and the setting it stands for, in the target composite.
struct ProfilePair {
    std::int32_t source;
    std::int32_t targetComposite;
    std::int32_t target;
    PairPlace place;
};
constexpr ProfilePair kProfilePairs[] = {
    {218, kDMCJobSettings, 250, PairPlace::plain},
    {221, kDMCJobSettings, 277, PairPlace::plain},
    {443, kDMCJobSettings, 442, PairPlace::plain},
    {219, kDMCJobSettings, 251, PairPlace::plain},
    {242, kDMCPrintFeatureSettings, 255, PairPlace::plain},
    {220, kDMCPrintFeatureSettings, 293, PairPlace::plain},
    {589, kDMCPrintFeatureSettings, 585, PairPlace::plain},
    {586, kDMCPrintFeatureSettings, 582, PairPlace::grayPair},
    {587, kDMCPrintFeatureSettings, 583, PairPlace::grayPair},
    {588, kDMCPrintFeatureSettings, 584, PairPlace::grayPair},
    {402, kDMCJobSettings, 245, PairPlace::plain},
    {409, kDMCJobSettings, 405, PairPlace::plain},
    {705, kDMCJobSettings, 703, PairPlace::plain},
    {404, kDMCPrintFeatureSettings, 900, PairPlace::plain},
    {223, kDMCJobSettings, 323, PairPlace::resolution},
    {224, kDMCJobSettings, 324, PairPlace::resolution},
    {225, kDMCJobSettings, 325, PairPlace::resolution},
    {913, kDMCPrintFeatureSettings, 910, PairPlace::plain},
    {912, kDMCJobSettings, 911, PairPlace::plain},
};

// The setting under the id in the node when it holds a 16-bit value, else null.
MPersistent* valueSetting(const MPersistent* node, std::int32_t id) {
    MPersistent* setting = findSetting(node, id);
    std::int16_t value = 0;
    return attributeValue(setting, value) ? setting : nullptr;
}

// Hands the visitor every pair of the profile whose source and target both hold a value, in
// table order: (source value, target setting). False once the visitor answers false.
template <class Visit>
bool forEachProfilePair(const MPersistent& profile, const MPersistent& features,
                        const MPersistent& job, Visit visit) {
    const bool grayPairs = settingValue(&profile, kGrayPairsSwitch).value_or(0) != 0;
    const MPersistent* profileResolution =
        findSettingAs<GAttributeComposite>(&profile, kProfileResolution);
    const MPersistent* jobResolution = findSettingAs<GAttributeComposite>(&job, kJobResolution);
    for (const ProfilePair& pair : kProfilePairs) {
        const MPersistent* from = &profile;
        const MPersistent* into = pair.targetComposite == kDMCJobSettings ? &job : &features;
        if (pair.place == PairPlace::grayPair && !grayPairs) {
            continue;
        }
        if (pair.place == PairPlace::resolution) {
            from = profileResolution;
            into = jobResolution;
        }
        std::int16_t value = 0;
        MPersistent* target = valueSetting(into, pair.target);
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
    const MPersistent* job = findSettingAs<GAttributeComposite>(root, kDMCJobSettings);
    if (job == nullptr) {
        return 0;
    }
    if (findSettingAs<GValueAttribute>(job, kPrintQualityChoice) != nullptr) {
        return GDMCRowTranslator::importValue(root, changed);
    }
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
    std::int32_t profileId = 0;
    if (wideEquals(buffer.data(), u"Best")) {
        profileId = kBestProfile;
    } else if (wideEquals(buffer.data(), u"Normal")) {
        profileId = kNormalProfile;
    } else {
        return 0;
    }
    const MPersistent* profile = findSettingAs<GAttributeComposite>(configuration, profileId);
    const MPersistent* features =
        findSettingAs<GAttributeComposite>(root, kDMCPrintFeatureSettings);
    const MPersistent* job = findSettingAs<GAttributeComposite>(root, kDMCJobSettings);
    if (profile == nullptr || features == nullptr || job == nullptr || changed == nullptr) {
        return 1;
    }
    forEachProfilePair(*profile, *features, *job,
                       [changed](std::int16_t value, MPersistent& target) {
                           setAttributeValue(&target, value);
                           changed->insert(target.deepCopy());
                           return true;
                       });
    return 1;
}

std::int16_t GDMCPrintQualityChoiceTranslator::exportValue(MPersistent* root) {
    const MPersistent* job = findSettingAs<GAttributeComposite>(root, kDMCJobSettings);
    if (job == nullptr) {
        return 0;
    }
    if (findSettingAs<GValueAttribute>(job, kPrintQualityChoice) != nullptr) {
        return GDMCRowTranslator::exportValue(root);
    }
    const char16_t* quality = matchesProfile(root, kBestProfile)     ? u"Best"
                              : matchesProfile(root, kNormalProfile) ? u"Normal"
                                                                     : u"Custom";
    library()->setExport(kPrintQualityPath, quality);
    return 1;
}

bool GDMCPrintQualityChoiceTranslator::matchesProfile(const MPersistent* root,
                                                      std::int32_t profileId) const {
    const GConfiguration* configuration =
        driver_ != nullptr ? driver_->printerConfiguration() : nullptr;
    const MPersistent* profile = findSettingAs<GAttributeComposite>(configuration, profileId);
    const MPersistent* features =
        findSettingAs<GAttributeComposite>(root, kDMCPrintFeatureSettings);
    const MPersistent* job = findSettingAs<GAttributeComposite>(root, kDMCJobSettings);
    if (profile == nullptr || features == nullptr || job == nullptr) {
        return true;
    }
    return forEachProfilePair(*profile, *features, *job,
                              [](std::int16_t value, const MPersistent& target) {
                                  std::int16_t current = 0;
                                  attributeValue(&target, current);
                                  return current == value;
                              });
}
