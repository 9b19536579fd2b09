// Reading value settings from a settings tree: a setting is present when the depth-first
// search by id finds a value attribute under that id.
#pragma once

#include <cstdint>
#include <optional>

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
