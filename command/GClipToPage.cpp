/*
 * Stores, copies and dispatches the whole-page clip. It adds no data to the clipping-region part,
 * so its own stored part is just a version number, and equality is left to the base.
 */
#include "command/GClipToPage.h"

#include <new>

#include "command/GraphicAttributeParts.h"

GClipToPage* GClipToPage::newSpecies() const {
    return new (std::nothrow) GClipToPage;
}

GClipToPage* GClipToPage::copy() const {
    return new (std::nothrow) GClipToPage(*this);
}

// The version is read although no field follows it; skipping it would leave the input short of the
// next item's data.
bool GClipToPage::restoreGuts(KitBinaryFile& file) {
    return GClippingRegion::restoreGuts(file) && restoreVersion(file);
}

bool GClipToPage::restoreGuts(KitVIStream& stream) {
    return GClippingRegion::restoreGuts(stream) && restoreVersion(stream);
}

void GClipToPage::saveGuts(KitBinaryFile& file) const {
    GClippingRegion::saveGuts(file);
    stored::putU32(file, version());
}

void GClipToPage::saveGuts(KitVOStream& stream) const {
    GClippingRegion::saveGuts(stream);
    stored::putU32(stream, version());
}

bool GClipToPage::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GClippingRegion::isKindOf(kindId);
}

std::uint16_t GClipToPage::applyToPeripheral(MAttributeVisitor& peripheral) {
    return visitOwn(peripheral, *this, &GPeripheral::visitClipToPage);
}
