// The print-quality settings of the sample sheet for the tests of their options: the device
// data's resolution list (duplicates, a 600 x 600 x 24 entry that has no label, a member that
// is no composite), the rendering-mode offer, the settings the options write, the extended
// resolution form, and the printer's page-language writer exchanged for the PCL 5e writer.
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
