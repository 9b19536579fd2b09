/*
 * Saves, restores, compares and duplicates one mapping of three numbers. Saving and restoring
 * handle the MPersistent part first, then the version, the name string id, the system id and the
 * driver id. The fields are written without tags, so the two save overloads and the two restore
 * overloads must keep that one order.
 */
#include "foundation/GResourceMapping.h"

#include <new>

GResourceMapping::GResourceMapping(std::int32_t nameStringId, std::int16_t systemId,
                                   std::int16_t driverId, std::int32_t objectId)
    : MPersistent(objectId), nameStringId_(nameStringId), systemId_(systemId), driverId_(driverId) {
}

GResourceMapping* GResourceMapping::newSpecies() const {
    return new (std::nothrow) GResourceMapping;
}

GResourceMapping* GResourceMapping::copy() const {
    return new (std::nothrow) GResourceMapping(*this);
}

std::uint32_t GResourceMapping::binaryStoreSize() const {
    // The 12 bytes are the version (4), the name string id (4) and the two 16-bit ids (2 + 2); a
    // field added to saveGuts must be counted here too.
    return MPersistent::binaryStoreSize() + 12;
}

bool GResourceMapping::restoreGuts(KitBinaryFile& file) {
    std::int32_t name;
    std::int16_t system;
    std::int16_t driver;
    if (!MPersistent::restoreGuts(file) || !restoreVersion(file) || !file.readI32(name) ||
        !file.readI16(system) || !file.readI16(driver)) {
        return false;
    }
    // Assigned only after every read has succeeded, so a short record leaves these three fields as
    // they were; the base part may already hold new values by then.
    nameStringId_ = name;
    systemId_ = system;
    driverId_ = driver;
    return true;
}

bool GResourceMapping::restoreGuts(KitVIStream& stream) {
    std::int32_t name;
    std::int16_t system;
    std::int16_t driver;
    if (!MPersistent::restoreGuts(stream) || !restoreVersion(stream) || !stream.getI32(name) ||
        !stream.getI16(system) || !stream.getI16(driver)) {
        return false;
    }
    nameStringId_ = name;
    systemId_ = system;
    driverId_ = driver;
    return true;
}

void GResourceMapping::saveGuts(KitBinaryFile& file) const {
    MPersistent::saveGuts(file);
    file.writeU32(version());
    file.writeI32(nameStringId_);
    file.writeI16(systemId_);
    file.writeI16(driverId_);
}

void GResourceMapping::saveGuts(KitVOStream& stream) const {
    MPersistent::saveGuts(stream);
    stream.putU32(version());
    stream.putI32(nameStringId_);
    stream.putI16(systemId_);
    stream.putI16(driverId_);
}

bool GResourceMapping::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

bool GResourceMapping::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    const auto* mapping = dynamic_cast<const GResourceMapping*>(&other);
    // The class id test goes beyond the cast: an object of a derived class with its own id would
    // pass the cast but does not count as equal.
    return mapping != nullptr && isA() == other.isA() && MPersistent::isEqualTo(other) &&
           nameStringId_ == mapping->nameStringId_ && systemId_ == mapping->systemId_ &&
           driverId_ == mapping->driverId_;
}
