/*
 * Stores the part common to all paints: the root part, then a version. A restore stops at the root
 * part if that fails, and isKindOf accepts the paint kind before asking the root.
 */
#include "command/GPaint.h"

#include "foundation/StoredValue.h"

bool GPaint::restoreGuts(KitBinaryFile& file) {
    return MPersistent::restoreGuts(file) && restoreVersion(file);
}

bool GPaint::restoreGuts(KitVIStream& stream) {
    return MPersistent::restoreGuts(stream) && restoreVersion(stream);
}

void GPaint::saveGuts(KitBinaryFile& file) const {
    MPersistent::saveGuts(file);
    stored::putU32(file, version());
}

void GPaint::saveGuts(KitVOStream& stream) const {
    MPersistent::saveGuts(stream);
    stored::putU32(stream, version());
}

bool GPaint::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}
