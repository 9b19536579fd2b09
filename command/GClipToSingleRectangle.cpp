/*
 * Clips to one box held by value. The file and stream forms of restore share a template, while the
 * two saves are written out separately and must stay in step with it: base part, version, box.
 * Equality adds the box to the base comparison.
 */
#include "command/GClipToSingleRectangle.h"

#include <new>

#include "command/GraphicAttributeParts.h"

GClipToSingleRectangle* GClipToSingleRectangle::newSpecies() const {
    return new (std::nothrow) GClipToSingleRectangle;
}

GClipToSingleRectangle* GClipToSingleRectangle::copy() const {
    return new (std::nothrow) GClipToSingleRectangle(*this);
}

std::uint32_t GClipToSingleRectangle::binaryStoreSize() const {
    // The version takes 4 bytes and the four 16-bit edges take 8.
    return GClippingRegion::binaryStoreSize() + 12;
}

template <class In> bool GClipToSingleRectangle::restorePart(In& in) {
    // Read into a local, so that input ending in the middle of the box leaves box_ as it was.
    GBox read;
    if (!GClippingRegion::restoreGuts(in) || !restoreVersion(in) || !getBox(in, read)) {
        return false;
    }
    box_ = read;
    return true;
}

bool GClipToSingleRectangle::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GClipToSingleRectangle::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}

void GClipToSingleRectangle::saveGuts(KitBinaryFile& file) const {
    GClippingRegion::saveGuts(file);
    stored::putU32(file, version());
    putBox(file, box_);
}

void GClipToSingleRectangle::saveGuts(KitVOStream& stream) const {
    GClippingRegion::saveGuts(stream);
    stored::putU32(stream, version());
    putBox(stream, box_);
}

bool GClipToSingleRectangle::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GClippingRegion::isKindOf(kindId);
}

bool GClipToSingleRectangle::isEqualTo(const MPersistent& other) const {
    return this == &other || (GClippingRegion::isEqualTo(other) &&
                              box_ == static_cast<const GClipToSingleRectangle&>(other).box_);
}

std::uint16_t GClipToSingleRectangle::applyToPeripheral(MAttributeVisitor& peripheral) {
    return visitOwn(peripheral, *this, &GPeripheral::visitClipToSingleRectangle);
}

bool GClipToSingleRectangle::bounds(GBox& out) const {
    // Succeeds even for the all-zero box of a default-constructed clip, so the result can't be
    // used to tell whether a box was ever set.
    out = box_;
    return true;
}
