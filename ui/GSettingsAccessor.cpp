#include "ui/GSettingsAccessor.h"

#include "foundation/SettingLookup.h"

void GSettingsAccessor::getStringValue(std::int32_t id, std::string& text) const {
    const std::string* found = settingText(composite_, id);
    text = found != nullptr ? *found : std::string();
}
