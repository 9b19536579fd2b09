/*
 * Holds one form, tray, media type and name, and stores, restores and compares them as a unit. The
 * three numbers are value attributes, so their storing, sizing and comparing is delegated to them,
 * while the name is handled here as a string. Files and streams use the same field templates after
 * the attribute part.
 */
#include "media/GFormToTrayAssociation.h"

#include <new>

#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

// The parameters start with the form, but the members and the stored record start with the tray;
// keep this in mind when adding a field.
GFormToTrayAssociation::GFormToTrayAssociation(std::int16_t form, std::int16_t tray,
                                               std::int16_t mediaType, std::string name)
    : tray_(tray, 0), form_(form, 0), mediaType_(mediaType, 0), name_(std::move(name)) {}

GFormToTrayAssociation* GFormToTrayAssociation::newSpecies() const {
    return new (std::nothrow) GFormToTrayAssociation;
}

GFormToTrayAssociation* GFormToTrayAssociation::copy() const {
    return new (std::nothrow) GFormToTrayAssociation(*this);
}

std::uint32_t GFormToTrayAssociation::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // The 4 bytes are the version; the rest follows the order of saveFields and must be kept in
    // step with it.
    return GAttribute::binaryStoreSize() + 4 + query.member(&tray_) + query.member(&form_) +
           query.member(&mediaType_) + kitStringStoreSize(name_);
}

// The values are read in place into copies, so that a cut record changes nothing.
template <class In> bool GFormToTrayAssociation::restoreFields(In& in) {
    GValueAttribute tray(tray_), form(form_), mediaType(mediaType_);
    std::string name;
    // The order of reads is the stored order: tray, form, media type, name. The first failure ends
    // the chain before any member is assigned.
    if (!restoreVersion(in) || !kitRestoreInto(in, tray) || !kitRestoreInto(in, form) ||
        !kitRestoreInto(in, mediaType) || !stored::getString(in, name)) {
        return false;
    }
    // Reached only when all four values were read, so the association never mixes old and new
    // ones.
    tray_ = tray;
    form_ = form;
    mediaType_ = mediaType;
    name_ = std::move(name);
    return true;
}

template <class Out> void GFormToTrayAssociation::saveFields(Out& out) const {
    stored::putU32(out, version());
    kitStore(out, &tray_);
    kitStore(out, &form_);
    kitStore(out, &mediaType_);
    stored::putString(out, name_);
}

bool GFormToTrayAssociation::restoreGuts(KitBinaryFile& file) {
    return GAttribute::restoreGuts(file) && restoreFields(file);
}

bool GFormToTrayAssociation::restoreGuts(KitVIStream& stream) {
    return GAttribute::restoreGuts(stream) && restoreFields(stream);
}

void GFormToTrayAssociation::saveGuts(KitBinaryFile& file) const {
    GAttribute::saveGuts(file);
    saveFields(file);
}

void GFormToTrayAssociation::saveGuts(KitVOStream& stream) const {
    GAttribute::saveGuts(stream);
    saveFields(stream);
}

bool GFormToTrayAssociation::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GAttribute::isKindOf(kindId);
}

bool GFormToTrayAssociation::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (isA() != other.isA() || !GAttribute::isEqualTo(other)) {
        return false;
    }
    // Both objects have the same class here, which the cast needs. The name counts too: two
    // entries with equal ids but different names are not equal.
    const auto& association = static_cast<const GFormToTrayAssociation&>(other);
    return tray_.isEqualTo(association.tray_) && form_.isEqualTo(association.form_) &&
           mediaType_.isEqualTo(association.mediaType_) && name_ == association.name_;
}
