/*
 * Finds what a configuration list associates with a code and hands it out as a number or as text.
 * Both functions share associatedWith and differ in the cast they apply. A null passes through
 * dynamic_cast as null, so a failed search and an object of the wrong class end in the same
 * fallback.
 */
#include "raster/color/TintwiseLookup.h"

#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"

namespace {
// The object the list associates with the code, or null.
const MPersistent* associatedWith(std::int32_t listId, const MPersistent* configuration,
                                  std::uint16_t code) {
    if (configuration == nullptr) {
        return nullptr;
    }
    const auto* list = dynamic_cast<const MAssociationList*>(configuration->findById(listId));
    if (list == nullptr) {
        return nullptr;
    }
    // The key lives for this one search and holds the code as a signed 16-bit number: 65535
    // becomes -1.
    const GValueAttribute key(static_cast<std::int16_t>(code), 0);
    return list->findValue(&key);
}
} // namespace

std::uint16_t mapTintwiseCode(std::int32_t listId, const MPersistent* configuration,
                              std::uint16_t code) {
    const auto* value =
        dynamic_cast<const GValueAttribute*>(associatedWith(listId, configuration, code));
    // A code mapped to 0 and a code without a mapping look the same to the caller.
    return value != nullptr ? static_cast<std::uint16_t>(value->value()) : 0;
}

std::string& lookupValueString(std::string& result, std::int32_t listId,
                               const MPersistent* configuration, std::uint16_t code) {
    const auto* text =
        dynamic_cast<const GStringAttribute*>(associatedWith(listId, configuration, code));
    result = text != nullptr ? text->value() : std::string();
    return result;
}
