/*
 * Adds attribute slots to the state set. A slot is not a field but the member carrying the slot's
 * fixed id, so setting stamps that id and inserts, while getting and taking search by it.
 */
#include "command/GGraphicBundle.h"

#include <new>

#include "foundation/StoredValue.h"

GGraphicBundle* GGraphicBundle::newSpecies() const {
    return new (std::nothrow) GGraphicBundle;
}

GGraphicBundle* GGraphicBundle::copy() const {
    return new (std::nothrow) GGraphicBundle(*this);
}

std::uint32_t GGraphicBundle::binaryStoreSize() const {
    return GState::binaryStoreSize() + 4;
}

bool GGraphicBundle::restoreGuts(KitBinaryFile& file) {
    return GState::restoreGuts(file) && restoreVersion(file);
}

bool GGraphicBundle::restoreGuts(KitVIStream& stream) {
    return GState::restoreGuts(stream) && restoreVersion(stream);
}

void GGraphicBundle::saveGuts(KitBinaryFile& file) const {
    GState::saveGuts(file);
    stored::putU32(file, version());
}

void GGraphicBundle::saveGuts(KitVOStream& stream) const {
    GState::saveGuts(stream);
    stored::putU32(stream, version());
}

bool GGraphicBundle::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GState::isKindOf(kindId);
}

void GGraphicBundle::setSlot(GAttribute* attribute, std::int32_t id) {
    // A null leaves the slot as it was; emptying a slot is the work of takeSlot.
    if (attribute != nullptr) {
        // The id must be set before the insertion: filed under its old id, a new pen would neither
        // replace the old one nor be found by pen().
        attribute->setObjectId(id);
        insert(attribute);
    }
}

GAttribute* GGraphicBundle::takeSlot(std::int32_t id) {
    MPersistent* taken = removeById(id);
    auto* attribute = dynamic_cast<GAttribute*>(taken);
    // Null means either an empty slot, where the delete does nothing, or a member that is not an
    // attribute.
    if (attribute == nullptr) {
        delete taken; // a restored bundle can hold another object there; the caller owned it
    }
    return attribute;
}

GAttribute* GGraphicBundle::slot(std::int32_t id) const {
    return dynamic_cast<GAttribute*>(findById(id));
}
