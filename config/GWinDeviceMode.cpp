#include "config/GWinDeviceMode.h"

#include "driver/GDriver.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/MPersistent.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool isResolutionMember(std::int32_t id) {
    return id == kXResolutionId || id == kYResolutionId || id == kBitsPerPixelId;
}

// 1 when the tree's setting with the member's id holds another value than the member. A
// setting the tree lacks, or one of another kind, does not differ.
bool differs(const MPersistent* tree, const MPersistent& member) {
    const MPersistent* held = findSetting(tree, member.objectId());
    std::int16_t want = 0;
    std::int16_t have = 0;
    if (attributeValue(&member, want)) {
        return attributeValue(held, have) && want != have;
    }
    const auto* text = dynamic_cast<const GStringAttribute*>(&member);
    const auto* heldText = dynamic_cast<const GStringAttribute*>(held);
    return text != nullptr && heldText != nullptr && text->value() != heldText->value();
}

// The tree's setting with the member's id, when of the same kind, takes the member's value.
void apply(MPersistent* tree, const MPersistent& member) {
    MPersistent* held = findSetting(tree, member.objectId());
    std::int16_t value = 0;
    if (attributeValue(&member, value)) {
        setAttributeValue(held, value);
        return;
    }
    const auto* text = dynamic_cast<const GStringAttribute*>(&member);
    auto* heldText = dynamic_cast<GStringAttribute*>(held);
    if (text != nullptr && heldText != nullptr) {
        heldText->setValue(text->value());
    }
}

// 1 when every 323 and 324 of the preset equals x and y.
bool hasResolution(const MPersistent& preset, std::int16_t x, std::int16_t y) {
    bool agrees = true;
    forEachMember(&preset, [&](const MPersistent& member) {
        std::int16_t value = 0;
        if (attributeValue(&member, value)) {
            agrees = agrees && !(member.objectId() == kXResolutionId && value != x) &&
                     !(member.objectId() == kYResolutionId && value != y);
        }
    });
    return agrees;
}

// The composites of the resolution list; its members of other classes are no entries.
std::vector<const MPersistent*> resolutionEntries(const GDriver& driver) {
    std::vector<const MPersistent*> entries;
    forEachMember(driver.resolutionList(), [&](const MPersistent& member) {
        if (dynamic_cast<const GAttributeComposite*>(&member) != nullptr) {
            entries.push_back(&member);
        }
    });
    return entries;
}

} // namespace

const MPersistent* GWinDeviceMode::qualityPresets() const {
    return findSetting(driver().printerConfiguration(), kQualityPresetsId);
}

std::int16_t GWinDeviceMode::qualityToResolution(MPersistent* tree, std::int16_t quality,
                                                 std::int16_t& x, std::int16_t& y,
                                                 std::int16_t& variant) {
    const MPersistent* presets = qualityPresets();
    if (presets == nullptr) {
        // -4 the first entry, -3 the second, -2 the third, -1 the fourth, or the last one.
        const std::vector<const MPersistent*> entries = resolutionEntries(driver());
        if (quality < -4 || quality > -1 || entries.empty()) {
            return 0;
        }
        const MPersistent* entry =
            entries[std::min(static_cast<std::size_t>(quality + 4), entries.size() - 1)];
        settingValue(entry, kXResolutionId, x);
        settingValue(entry, kYResolutionId, y);
        settingValue(entry, kBitsPerPixelId, variant);
        return 1;
    }
    bool found = false;
    forEachMemberWhile(presets, [&](const MPersistent& preset) {
        bool outputs = false;
        forEachMemberWhile(&preset, [&](const MPersistent& member) {
            std::int16_t value = 0;
            const std::int32_t id = member.objectId();
            if (isResolutionMember(id)) {
                attributeValue(&member, id == kXResolutionId   ? x
                                        : id == kYResolutionId ? y
                                                               : variant);
            } else if (id == kQualityNumberId) {
                if (attributeValue(&member, value)) {
                    found = value == quality;
                    outputs = true;
                }
            } else if (!outputs) {
                if (differs(tree, member)) {
                    return false;
                }
            } else {
                apply(tree, member);
            }
            // A preset whose quality number does not match ends there.
            return found || !outputs;
        });
        return !found;
    });
    return found ? 1 : 0;
}

std::int16_t GWinDeviceMode::resolutionToQuality(MPersistent* tree, std::int16_t x, std::int16_t y,
                                                 std::int16_t& quality) {
    const MPersistent* presets = qualityPresets();
    if (presets == nullptr) {
        for (const MPersistent* entry : resolutionEntries(driver())) {
            std::int16_t code = 0;
            if (settingValue(entry, kXResolutionId) == x &&
                settingValue(entry, kYResolutionId) == y &&
                settingValue(entry, kQualityNumberId, code)) {
                quality = code;
                return 1;
            }
        }
        return 0;
    }
    // The last preset that holds the resolution and the conditions but differs from the tree
    // in an output.
    const MPersistent* candidate = nullptr;
    bool matched = false;
    forEachMemberWhile(presets, [&](const MPersistent& preset) {
        const bool agrees = hasResolution(preset, x, y);
        bool outputs = false;
        matched = false;
        forEachMemberWhile(&preset, [&](const MPersistent& member) {
            std::int16_t value = 0;
            if (member.objectId() == kQualityNumberId) {
                if (attributeValue(&member, value)) {
                    quality = value;
                    matched = agrees;
                    outputs = true;
                }
            } else if (!isResolutionMember(member.objectId()) && differs(tree, member)) {
                if (!outputs) {
                    return false;
                }
                matched = false;
                candidate = &preset;
            }
            return matched || !outputs;
        });
        return !matched;
    });
    if (matched) {
        return 1;
    }
    if (candidate == nullptr) {
        return 0;
    }
    bool outputs = false;
    forEachMember(candidate, [&](const MPersistent& member) {
        std::int16_t value = 0;
        if (member.objectId() == kQualityNumberId) {
            if (attributeValue(&member, value)) {
                quality = value;
                outputs = true;
            }
        } else if (outputs && !isResolutionMember(member.objectId())) {
            apply(tree, member);
        }
    });
    return 1;
}
