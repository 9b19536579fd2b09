/*
 * Keeps the pattern and tag that raster paints share, and stores and compares them for those
 * paints. The pattern is a member, so it is restored into place rather than through a held
 * pointer, and the tag follows it in the same order as in savePart.
 */
#include "command/GRasterPaintImp.h"

#include <new>

#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

GRasterPaintImp* GRasterPaintImp::newSpecies() const {
    return new (std::nothrow) GRasterPaintImp;
}

GRasterPaintImp* GRasterPaintImp::copy() const {
    // The copy shares the bitmap body but has its own tag, so a later setTag on either does not
    // reach the other.
    return new (std::nothrow) GRasterPaintImp(*this);
}

std::uint32_t GRasterPaintImp::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    return MPersistent::binaryStoreSize() + 6 + query.member(&pattern_);
}

template <class In> bool GRasterPaintImp::restorePart(In& in) {
    return MPersistent::restoreGuts(in) && restoreVersion(in) && kitRestoreInto(in, pattern_) &&
           stored::getI16(in, tag_);
}

template <class Out> void GRasterPaintImp::savePart(Out& out) const {
    MPersistent::saveGuts(out);
    stored::putU32(out, version());
    kitStore(out, &pattern_);
    stored::putI16(out, tag_);
}

bool GRasterPaintImp::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GRasterPaintImp::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GRasterPaintImp::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GRasterPaintImp::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GRasterPaintImp::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || MPersistent::isKindOf(kindId);
}

bool GRasterPaintImp::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (other.isA() != isA()) {
        return false;
    }
    const auto& body = static_cast<const GRasterPaintImp&>(other);
    // The tag takes part, so two paints with identical patterns compare unequal once their bodies
    // carry different tags.
    return tag_ == body.tag_ && pattern_.isEqualTo(body.pattern_);
}
