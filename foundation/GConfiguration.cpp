/*
 * Adds to the composite a check for equal members on insert and a version word of its own at the
 * end of the stored form. Reading and writing run the composite's part first, so the order of the
 * two must stay the same on both sides.
 */
#include "foundation/GConfiguration.h"

#include <new>

#include "foundation/RefusedObject.h"
#include "foundation/StoredValue.h"

GConfiguration* GConfiguration::newSpecies() const {
    return new (std::nothrow) GConfiguration;
}

GConfiguration* GConfiguration::copy() const {
    return new (std::nothrow) GConfiguration(*this);
}

std::uint32_t GConfiguration::binaryStoreSize() const {
    // The 4 bytes are the version word that saveGuts appends.
    return MPersistentComposite::binaryStoreSize() + 4;
}

bool GConfiguration::restoreGuts(KitBinaryFile& file) {
    // The word is skipped, not checked, so any stored version is accepted.
    return MPersistentComposite::restoreGuts(file) && stored::skipU32(file);
}

bool GConfiguration::restoreGuts(KitVIStream& stream) {
    return MPersistentComposite::restoreGuts(stream) && stored::skipU32(stream);
}

void GConfiguration::saveGuts(KitBinaryFile& file) const {
    MPersistentComposite::saveGuts(file);
    file.writeU32(version());
}

void GConfiguration::saveGuts(KitVOStream& stream) const {
    MPersistentComposite::saveGuts(stream);
    stream.putU32(version());
}

bool GConfiguration::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistentComposite::isKindOf(kindId);
}

void GConfiguration::insert(MPersistent* object) {
    if (object == nullptr) {
        return;
    }
    // Nested configurations bypass the comparison, so equal ones can stand side by side.
    if (object->isA() != kClassId) {
        for (std::uint16_t i = 0; i < members().entries(); ++i) {
            if (object->isEqualTo(*members().at(i))) {
                // The refused object may be deleted here, so a caller must not use its pointer
                // after insert unless it holds a reference of its own.
                discardRefused(object);
                return;
            }
        }
    }
    MPersistentComposite::insert(object);
}
