// The registration and data lists of the extension host in the document settings, read
// defensively: they come from settings that outside data can change.
#pragma once

#include "driver/ExtensionInterface.h"
#include "foundation/SettingIds.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

class GAttributeComposite;
class MPersistent;

namespace extension {

inline constexpr std::int16_t kPlaceholderIndex = 100;

// A text field read only within its size: it need not hold a terminator.
template <std::size_t N> std::string fieldText(const char (&field)[N]) {
    const void* end = std::memchr(field, 0, N);
    return std::string(field, end != nullptr ? static_cast<const char*>(end) - field : N);
}
// Writes the text into the field, cut to its size and padded with zeros.
template <std::size_t N> void setField(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size() < N ? text.size() : N);
}

// The slot index of a list entry: its value 995 when that lies in 0 to 3.
std::optional<std::size_t> entryIndex(const MPersistent& entry);

// The list `listId` held by member `holderId` of the settings; null when it is missing, not a
// composite or a placeholder.
const GAttributeComposite* storedList(const MPersistent* settings, std::int32_t holderId,
                                      std::int32_t listId);
bool isPlaceholder(const MPersistent& list);
// Puts the list into the holder in place of the old one; false without holder.
bool storeList(MPersistent& settings, std::int32_t holderId, const GAttributeComposite& list);

// A registration entry from the extension's description, and the other way round. A stored job
// module name too long for its field is left out, so that no cut name is ever loaded.
MPersistent* makeRegistrationEntry(const ExtensionInfo& info, std::int16_t index);
void fillInfo(ExtensionInfo& info, const MPersistent& entry);

} // namespace extension
