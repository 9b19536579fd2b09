// Reading settings from a settings tree: a setting is present when the depth-first search by
// id finds an attribute of its kind (value or string) under that id.
#pragma once

#include <cstdint>
#include <optional>

#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistent.h"

// The value attribute under the id in the tree (null tree: none).
inline GValueAttribute* findValueSetting(const MPersistent* tree, std::int32_t id) {
    return tree != nullptr ? dynamic_cast<GValueAttribute*>(tree->findById(id)) : nullptr;
}

inline std::optional<std::int16_t> settingValue(const MPersistent* tree, std::int32_t id) {
    const GValueAttribute* value = findValueSetting(tree, id);
    return value != nullptr ? std::optional<std::int16_t>(value->value()) : std::nullopt;
}

// The text of the string attribute under the id, or null.
inline const std::string* stringSetting(const MPersistent* tree, std::int32_t id) {
    const auto* text =
        tree != nullptr ? dynamic_cast<const GStringAttribute*>(tree->findById(id)) : nullptr;
    return text != nullptr ? &text->value() : nullptr;
}
