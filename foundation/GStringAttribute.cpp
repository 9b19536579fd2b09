/*
 * Carries a text on top of GAttribute and adds its own part to saving, restoring and comparing.
 * Restoring shares one template for file and stream, while the two saveGuts overloads spell out
 * the same steps separately. A change of the stored form must therefore be made in both of them,
 * in restoreFields and in binaryStoreSize.
 */
#include "foundation/GStringAttribute.h"

#include <new>

#include "foundation/StoredValue.h"

GStringAttribute::GStringAttribute(const char* text, std::int32_t attributeId)
    : GAttribute(attributeId), value_(text != nullptr ? text : "") {}

GStringAttribute* GStringAttribute::newSpecies() const {
    return new (std::nothrow) GStringAttribute;
}

GStringAttribute* GStringAttribute::copy() const {
    return new (std::nothrow) GStringAttribute(*this);
}

std::uint32_t GStringAttribute::binaryStoreSize() const {
    return GAttribute::binaryStoreSize() + 4 + kitStringStoreSize(value_);
}

template <class In> bool GStringAttribute::restoreFields(In& in) {
    std::string text;
    if (!restoreVersion(in) || !stored::getString(in, text)) {
        return false;
    }
    // The text was read into a local, so a failed restore keeps the old one.
    value_ = std::move(text);
    return true;
}

bool GStringAttribute::restoreGuts(KitBinaryFile& file) {
    return GAttribute::restoreGuts(file) && restoreFields(file);
}

bool GStringAttribute::restoreGuts(KitVIStream& stream) {
    return GAttribute::restoreGuts(stream) && restoreFields(stream);
}

void GStringAttribute::saveGuts(KitBinaryFile& file) const {
    GAttribute::saveGuts(file);
    file.writeU32(version());
    kitStoreString(file, value_);
}

void GStringAttribute::saveGuts(KitVOStream& stream) const {
    GAttribute::saveGuts(stream);
    stream.putU32(version());
    kitStoreString(stream, value_);
}

bool GStringAttribute::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GAttribute::isKindOf(kindId);
}

bool GStringAttribute::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // The class ids are compared first because the static_cast at the end is valid only when they
    // match.
    return isA() == other.isA() && GAttribute::isEqualTo(other) &&
           static_cast<const GStringAttribute&>(other).value_ == value_;
}

std::uint16_t GStringAttribute::applyToPeripheral(MAttributeVisitor& peripheral) {
    // Picks the visitor's method for this class and passes its answer back unchanged.
    return peripheral.visitStringAttribute(*this);
}
