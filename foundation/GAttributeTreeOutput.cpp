/*
 * Puts the width-dependent fields of a node on the stream and passes strings and whole objects to
 * the kit's own store functions.
 */
#include "foundation/GAttributeTreeOutput.h"

#include "foundation/MPersistent.h"
#include "platform/kit/KitRecursiveStore.h"
#include "platform/kit/KitStringStore.h"

void GAttributeTreeOutput::version(std::uint32_t value) {
    if (compact_) {
        // In compact mode the upper half is dropped without a check: 0x12345 goes out as 0x2345.
        u16(static_cast<std::uint16_t>(value));
    } else {
        u32(value);
    }
}

void GAttributeTreeOutput::id(std::int32_t value) {
    // Ids share the width rule of versions; -1 goes out as 0xFFFF in compact mode and as
    // 0xFFFFFFFF in full mode.
    version(static_cast<std::uint32_t>(value));
}

void GAttributeTreeOutput::countedString(std::string_view text) {
    kitStoreString(stream_, text);
}

void GAttributeTreeOutput::objectBlock(const MPersistent* object) {
    kitStore(stream_, object);
}
