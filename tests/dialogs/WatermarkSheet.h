// The watermark keys of a sheet's settings as the watermark tests look at them: the collection,
// the watermark group of the job, the stored names, and a small stored entry.
#pragma once

#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"

#include <cstdint>
#include <string>
#include <vector>

namespace watermarksheet {

inline MPersistent& collection(MPersistent& settings) {
    return *findSetting(&settings, kWatermarkListId);
}
inline MPersistent& group(MPersistent& settings) {
    return *findSetting(&settings, kWatermarkId);
}
// The group's value, -1 when missing.
inline std::int16_t groupValue(MPersistent& settings, std::int32_t key) {
    return settingValue(&group(settings), key).value_or(-1);
}
inline std::string selectedName(MPersistent& settings) {
    return settingTextOr(&group(settings), kWatermarkNameId);
}
inline std::vector<std::string> storedNames(MPersistent& settings) {
    std::vector<std::string> found;
    forEachMember(&collection(settings), [&](const MPersistent& member) {
        found.push_back(settingTextOr(&member, kWatermarkEntryNameId));
    });
    return found;
}
// A stored watermark: Arial, 72 points, the other values 0.
inline GAttributeComposite* entry(const std::string& name, const std::string& text) {
    auto* made = new GAttributeComposite(kEntryTemplateId);
    made->insert(new GStringAttribute(name, kWatermarkEntryNameId));
    made->insert(new GStringAttribute(text, kWatermarkTextId));
    made->insert(new GStringAttribute("Arial", kWatermarkFaceId));
    for (const std::int32_t key : {kWatermarkCharSetId, kWatermarkStyleId, kWatermarkSizeId,
                                   kWatermarkPositionId, kWatermarkAngleId, kWatermarkShadingId,
                                   kWatermarkRedId, kWatermarkGreenId, kWatermarkBlueId}) {
        made->insert(new GValueAttribute(key == kWatermarkSizeId ? 72 : 0, key));
    }
    return made;
}

} // namespace watermarksheet
