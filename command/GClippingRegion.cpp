/*
 * Handles the two 16-bit values that clipping regions have in common, the fill rule and the region
 * selector. Derived clips call these methods before handling their own part, so a change of layout
 * here shifts the data that follows.
 */
#include "command/GClippingRegion.h"

#include "command/GraphicAttributeParts.h"

std::uint32_t GClippingRegion::binaryStoreSize() const {
    // Version 4 bytes, fill rule 2, region selector 2.
    return GGraphicAttribute::binaryStoreSize() + 8;
}

bool GClippingRegion::restoreGuts(KitBinaryFile& file) {
    // Both values have the same width, so swapping them here would raise no read error but would
    // exchange their meanings.
    return GGraphicAttribute::restoreGuts(file) && restoreShortPart(file, clipMode_, clipRegion_);
}

bool GClippingRegion::restoreGuts(KitVIStream& stream) {
    return GGraphicAttribute::restoreGuts(stream) &&
           restoreShortPart(stream, clipMode_, clipRegion_);
}

void GClippingRegion::saveGuts(KitBinaryFile& file) const {
    GGraphicAttribute::saveGuts(file);
    saveShortPart(file, clipMode_, clipRegion_);
}

void GClippingRegion::saveGuts(KitVOStream& stream) const {
    GGraphicAttribute::saveGuts(stream);
    saveShortPart(stream, clipMode_, clipRegion_);
}

bool GClippingRegion::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GGraphicAttribute::isKindOf(kindId);
}

bool GClippingRegion::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (!GGraphicAttribute::isEqualTo(other)) {
        return false;
    }
    const auto& region = static_cast<const GClippingRegion&>(other);
    return clipMode_ == region.clipMode_ && clipRegion_ == region.clipRegion_;
}
