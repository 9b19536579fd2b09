// Reading settings in a settings tree. A setting is found by the tree's depth-first search by
// id (GAttributeComposite::findById); a null tree holds no setting. A setting's 16-bit value
// is that of a value or range attribute.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class GStringAttribute;
class GValueAttribute;
class MPersistent;

// The setting under the id, or null.
MPersistent* findSetting(const MPersistent* tree, std::int32_t id);

// The setting under the id when it is of the class, else null.
template <class Attribute> Attribute* findSettingAs(const MPersistent* tree, std::int32_t id) {
    return dynamic_cast<Attribute*>(findSetting(tree, id));
}

// The value of a value or range attribute; false (value untouched) for any other object or
// null. setAttributeValue stores the value (a range clamps it).
bool attributeValue(const MPersistent* attribute, std::int16_t& value);
bool setAttributeValue(MPersistent* attribute, std::int16_t value);

// The value of the value or range setting under the id.
std::optional<std::int16_t> settingValue(const MPersistent* tree, std::int32_t id);
bool settingValue(const MPersistent* tree, std::int32_t id, std::int16_t& value);

// The 32-bit value of the setting under the id (a 32-bit value attribute), 16-bit values and
// ranges widened.
std::optional<std::int32_t> wideSettingValue(const MPersistent* tree, std::int32_t id);

// The value of the setting under the id when it is a value attribute; a range does not count.
std::optional<std::int16_t> plainSettingValue(const MPersistent* tree, std::int32_t id);

// The text of the string setting under the id, or null.
const std::string* settingText(const MPersistent* tree, std::int32_t id);
// The text of the string setting under the id, or the fallback when there is none.
std::string settingTextOr(const MPersistent* tree, std::int32_t id,
                          const std::string& fallback = std::string());
