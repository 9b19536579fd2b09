/*
 * Stores a colour as the root part followed by a four-byte version, in the same layout for binary
 * files and streams.
 */
#include "image/GColor.h"

std::uint32_t GColor::binaryStoreSize() const {
    return MPersistent::binaryStoreSize() + 4;
}

bool GColor::restoreGuts(KitBinaryFile& file) {
    // Read only to move past the stored version; the value is dropped and this colour's state
    // stays untouched.
    std::uint32_t version;
    return MPersistent::restoreGuts(file) && file.readU32(version);
}

bool GColor::restoreGuts(KitVIStream& stream) {
    std::uint32_t version;
    return MPersistent::restoreGuts(stream) && stream.getU32(version);
}

void GColor::saveGuts(KitBinaryFile& file) const {
    MPersistent::saveGuts(file);
    file.writeU32(version());
}

void GColor::saveGuts(KitVOStream& stream) const {
    MPersistent::saveGuts(stream);
    stream.putU32(version());
}

bool GColor::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}
