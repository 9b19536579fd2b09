/*
 * Finds settings by id in a tree and reads or writes them according to the attribute's class.
 * Lookups go through findSetting, then a dynamic_cast decides whether the object found can answer.
 * A null tree, an unknown id and an unsuitable class all give the same empty result, so callers
 * cannot tell them apart.
 */
#include "foundation/SettingLookup.h"

#include "foundation/GRangeAttribute.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValue32Attribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistent.h"

MPersistent* findSetting(const MPersistent* tree, std::int32_t id) {
    return tree != nullptr ? tree->findById(id) : nullptr;
}

bool attributeValue(const MPersistent* attribute, std::int16_t& value) {
    // A dynamic_cast of null yields null, so a null attribute fails both tests and returns false.
    if (const auto* plain = dynamic_cast<const GValueAttribute*>(attribute)) {
        value = plain->value();
        return true;
    }
    if (const auto* range = dynamic_cast<const GRangeAttribute*>(attribute)) {
        value = range->value();
        return true;
    }
    return false;
}

bool setAttributeValue(MPersistent* attribute, std::int16_t value) {
    if (auto* plain = dynamic_cast<GValueAttribute*>(attribute)) {
        plain->setValue(value);
        return true;
    }
    auto* range = dynamic_cast<GRangeAttribute*>(attribute);
    if (range == nullptr) {
        return false;
    }
    range->setValue(value);
    return true;
}

std::optional<std::int16_t> settingValue(const MPersistent* tree, std::int32_t id) {
    std::int16_t value = 0;
    // The initial 0 never stands for a missing setting: failure gives nullopt, while a stored 0
    // comes back as 0.
    return settingValue(tree, id, value) ? std::optional<std::int16_t>(value) : std::nullopt;
}

bool settingValue(const MPersistent* tree, std::int32_t id, std::int16_t& value) {
    return attributeValue(findSetting(tree, id), value);
}

std::optional<std::int16_t> plainSettingValue(const MPersistent* tree, std::int32_t id) {
    const auto* value = findSettingAs<const GValueAttribute>(tree, id);
    return value != nullptr ? std::optional<std::int16_t>(value->value()) : std::nullopt;
}

const std::string* settingText(const MPersistent* tree, std::int32_t id) {
    const auto* text = findSettingAs<const GStringAttribute>(tree, id);
    return text != nullptr ? &text->value() : nullptr;
}

std::string settingTextOr(const MPersistent* tree, std::int32_t id, const std::string& fallback) {
    const std::string* text = settingText(tree, id);
    // Returns a copy, so the result stays valid whatever happens to the tree.
    return text != nullptr ? *text : fallback;
}

std::optional<std::int32_t> wideSettingValue(const MPersistent* tree, std::int32_t id) {
    if (const auto* wide = findSettingAs<const GValue32Attribute>(tree, id)) {
        return wide->value();
    }
    // Searches the tree again when no 32-bit attribute was found; a 16-bit -5 widens to -5.
    if (const auto narrow = settingValue(tree, id)) {
        return *narrow;
    }
    return std::nullopt;
}
