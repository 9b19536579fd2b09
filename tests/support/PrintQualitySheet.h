// The print-quality settings of the sample sheet for the tests of their options: the device
// data's resolution list (duplicates, a 600 x 600 x 24 entry that has no label, a member that
// is no composite), the rendering-mode offer, the settings the options write, the extended
// resolution form, the print-quality profiles, and the printer's page-language writer
// exchanged for the PCL 5e writer.
#pragma once

#include "command/GPeripheral.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "pcl5/GPcl5e.h"

#include <cstdint>
#include <initializer_list>

namespace printquality {

struct Resolution {
    std::int16_t x;
    std::int16_t y;
    std::int16_t bits;
    std::int16_t fourth;
};

// The choices they fold into: 2, 1, 0, 2, 7, 3, then (extended) 4.
inline constexpr Resolution kOffered[] = {{600, 600, 1, 0},    {1200, 1200, 1, 0}, {600, 600, 2, 0},
                                          {600, 600, 1, 0},    {600, 600, 24, 0},  {300, 300, 1, 0},
                                          {1200, 1200, 1, 141}};

inline void setOrAdd(MPersistent& composite, std::int32_t key, std::int16_t value) {
    if (auto* found = findSettingAs<GValueAttribute>(&composite, key)) {
        found->setValue(value);
    } else {
        composite.insert(new GValueAttribute(value, key));
    }
}

// The list 206 (the fourth value only in the extended form) and the rendering-mode offer.
inline void addResolutionList(MPersistent& deviceData, bool extended, std::int16_t offered = 1) {
    auto* list = new GAttributeComposite(kResolutionListId);
    list->insert(new GStringAttribute("no resolution", 0));
    for (const Resolution& r : kOffered) {
        auto* entry = new GAttributeComposite(0);
        entry->insert(new GValueAttribute(r.x, kXResolutionId));
        entry->insert(new GValueAttribute(r.y, kYResolutionId));
        entry->insert(new GValueAttribute(r.bits, kBitsPerPixelId));
        if (extended) {
            entry->insert(new GValueAttribute(r.fourth, kDitherMatrixId));
        }
        list->insert(entry);
    }
    deviceData.insert(list);
    setOrAdd(deviceData, kRasterModeOfferedId, offered);
}

// The resolution group's bits (and fourth value), REt, the rendering mode, text in black,
// EconoMode and the compression; the extended form's marker on request.
inline void addQualitySettings(MPersistent& settings, bool extended) {
    MPersistent* group = findSetting(&settings, kResolutionId);
    if (group == nullptr) {
        group = new GAttributeComposite(kResolutionId);
        settings.insert(group);
    }
    setOrAdd(*group, kXResolutionId, 600);
    setOrAdd(*group, kYResolutionId, 600);
    setOrAdd(*group, kBitsPerPixelId, 1);
    setOrAdd(*group, kDitherMatrixId, 0);
    for (const auto& [key, value] :
         std::initializer_list<std::pair<std::int32_t, std::int16_t>>{{kEnhancementId, 4},
                                                                      {kRasterModeId, 0},
                                                                      {kTextAsBlackId, 0},
                                                                      {kEconomodeId, 0},
                                                                      {kCompressionId, 0}}) {
        setOrAdd(settings, key, value);
    }
    if (extended) {
        setOrAdd(settings, kDitherSelectorId, 1);
    }
}

// A print-quality profile: REt, pattern scaling, edge to edge, metering, rendering mode,
// TrueType as bitmaps, text in black, and the resolution (composite 222).
struct Profile {
    std::int16_t enhancement, patternScaling, edgeToEdge, metering, rasterMode, trueType,
        textAsBlack;
    std::int16_t x, y, bits;
};
inline constexpr Profile kBest = {4, 1, 0, 1, 0, 0, 0, 600, 600, 1};
inline constexpr Profile kNormal = {0, 0, 0, 0, 2, 1, 1, 300, 300, 1};
// The second profile's label and description (strings of the resources).
inline constexpr std::int16_t kNormalLabel = 11904;
inline constexpr std::int16_t kNormalText = 11905;

inline GAttributeComposite* profile(std::int32_t id, const Profile& p, bool withResolution = true) {
    auto* composite = new GAttributeComposite(id);
    for (const auto& [key, value] : std::initializer_list<std::pair<std::int32_t, std::int16_t>>{
             {kProfileEnhancementId, p.enhancement},
             {kProfilePatternScalingId, p.patternScaling},
             {kProfileEdgeToEdgeId, p.edgeToEdge},
             {kProfileMeteringId, p.metering},
             {kProfileRasterModeId, p.rasterMode},
             {kDeviceTrueTypeAsBitmapId, p.trueType},
             {kDeviceTextAsBlackId, p.textAsBlack}}) {
        composite->insert(new GValueAttribute(value, key));
    }
    if (withResolution) {
        auto* dots = new GAttributeComposite(kProfileResolutionId);
        dots->insert(new GValueAttribute(p.x, kProfileXResolutionId));
        dots->insert(new GValueAttribute(p.y, kProfileYResolutionId));
        dots->insert(new GValueAttribute(p.bits, kProfileBitsPerPixelId));
        composite->insert(dots);
    }
    return composite;
}

// The live settings of a profile.
inline void setLive(MPersistent& settings, const Profile& p) {
    for (const auto& [key, value] : std::initializer_list<std::pair<std::int32_t, std::int16_t>>{
             {kEnhancementId, p.enhancement},
             {kScaledResolutionId, p.patternScaling},
             {kEdgeToEdgeId, p.edgeToEdge},
             {kPageProtectId, p.metering},
             {kRasterModeId, p.rasterMode},
             {kTrueTypeAsBitmapId, p.trueType},
             {kTextAsBlackId, p.textAsBlack}}) {
        setOrAdd(settings, key, value);
    }
    MPersistent* group = findSetting(&settings, kResolutionId);
    setOrAdd(*group, kXResolutionId, p.x);
    setOrAdd(*group, kYResolutionId, p.y);
    setOrAdd(*group, kBitsPerPixelId, p.bits);
}

// The device data's profiles become "Best" and "Normal" (with its label and description),
// the settings get the user's own profile (as given) and the live settings of "Best".
inline void addProfiles(MPersistent& deviceData, MPersistent& settings,
                        const Profile& custom = kNormal) {
    delete deviceData.removeById(kBestQualityProfileId);
    delete deviceData.removeById(kNormalQualityProfileId);
    deviceData.insert(profile(kBestQualityProfileId, kBest));
    GAttributeComposite* normal = profile(kNormalQualityProfileId, kNormal);
    normal->insert(new GValueAttribute(kNormalLabel, kProfileLabelTextId));
    normal->insert(new GValueAttribute(kNormalText, kProfileDescriptionTextId));
    deviceData.insert(normal);
    setOrAdd(deviceData, kGrayPairsSwitchId, 0);
    delete settings.removeById(kDeviceSettingsId);
    settings.insert(profile(kDeviceSettingsId, custom));
    addQualitySettings(settings, false);
    setLive(settings, kBest);
}

// The printer of the device tree gets the PCL 5e writer in place of its own.
inline void usePcl5eWriter(MPersistent& deviceTree) {
    MPersistent* printer = findSetting(&deviceTree, kPrinterPeripheralId);
    if (printer == nullptr) {
        return;
    }
    delete printer->removeById(kLanguageWriterId);
    printer->insert(new GPcl5e("PCL", nullptr, nullptr, kLanguageWriterId, kAddOnSettingId,
                               GPeripheral::kAddOnKind, GPeripheral::kNoAddOns));
}

} // namespace printquality
