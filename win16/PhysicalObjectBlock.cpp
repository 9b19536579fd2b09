/*
 * Ties a raw block to an object through three 32-bit fields: the block's own far reference at
 * offset 0, the object's at 4 and a tag at 8. Filling a block files both references in the global
 * table, looking up its attribute checks tag and reference against the expected object, and
 * releasing it takes the references out again.
 */
#include "win16/PhysicalObjectBlock.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"

namespace physical {

namespace {

FARREF attributeReference(const std::uint8_t* block) {
    return kitDecodeU32(block + 4);
}

} // namespace

FARREF ownAddress(const std::uint8_t* block) {
    return kitDecodeU32(block);
}

std::uint32_t tag(const std::uint8_t* block) {
    return kitDecodeU32(block + 8);
}

// The resolved address is only compared, never used as an object; the result is the caller's own
// pointer. A null one is refused first, as it would equal a failed lookup.
MPersistent* attribute(const std::uint8_t* block, std::uint32_t wanted, MPersistent* filed) {
    if (block == nullptr || filed == nullptr || tag(block) != wanted) {
        return nullptr;
    }
    const void* referred = platform::FarReferenceTable::global().resolve(attributeReference(block),
                                                                         kAttributeReferenceKind);
    return referred == filed ? filed : nullptr;
}

void fill(std::uint8_t* block, MPersistent* object, std::uint32_t wanted) {
    platform::FarReferenceTable& table = platform::FarReferenceTable::global();
    kitEncodeU32(block, table.add(block, kBlockReferenceKind));
    kitEncodeU32(block + 4, table.add(object, kAttributeReferenceKind));
    kitEncodeU32(block + 8, wanted);
}

// The lowest byte is red: 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF. The top byte is
// ignored.
GRGBColor colour(std::uint32_t colourReference) {
    return GRGBColor(static_cast<std::uint8_t>(colourReference),
                     static_cast<std::uint8_t>(colourReference >> 8),
                     static_cast<std::uint8_t>(colourReference >> 16), 255);
}

void release(std::uint8_t* block) {
    platform::FarReferenceTable& table = platform::FarReferenceTable::global();
    const FARREF self = ownAddress(block);
    // A byte copy of the block carries the same reference, which resolves to the original's
    // address, so releasing the copy leaves that entry alone.
    if (table.resolve(self, kBlockReferenceKind) == block) {
        table.remove(self);
    }
    const FARREF referred = attributeReference(block);
    if (table.resolve(referred, kAttributeReferenceKind) != nullptr) {
        table.remove(referred);
    }
    kitEncodeU32(block + 4, 0);
}

} // namespace physical
