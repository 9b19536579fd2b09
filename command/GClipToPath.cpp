/*
 * Clips to a path that the clip owns. Copying clones the path, saving writes it as an object
 * reference after the version, and restoring reads it back in the same order; one template each
 * serves the file and stream forms. A clip without a path is a normal state: it copies as null and
 * reports no bounds.
 */
#include "command/GClipToPath.h"

#include <new>

#include "command/GraphicAttributeParts.h"
#include "platform/kit/KitRecursiveStore.h"

namespace {
GPathGraphic* copyOf(const GPathGraphic* path) {
    return path != nullptr ? path->copy() : nullptr;
}
} // namespace

GClipToPath::GClipToPath(const GClipToPath& other)
    : GClippingRegion(other), path_(copyOf(other.path_.get())) {}

GClipToPath& GClipToPath::operator=(const GClipToPath& other) {
    if (this != &other) {
        GClippingRegion::operator=(other);
        // The clone is made before reset lets go of the old path. The self test above spares a
        // pointless clone.
        path_.reset(copyOf(other.path_.get()));
    }
    return *this;
}

GClipToPath* GClipToPath::newSpecies() const {
    return new (std::nothrow) GClipToPath;
}

GClipToPath* GClipToPath::copy() const {
    return new (std::nothrow) GClipToPath(*this);
}

std::uint32_t GClipToPath::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // The 4 bytes are the version; the query measures the path as it will be stored.
    return GClippingRegion::binaryStoreSize() + 4 + query.member(path_.get());
}

template <class In> bool GClipToPath::restorePart(In& in) {
    // The reads follow the stored order, and a failure in an earlier one stops the chain before
    // path_ is touched.
    return GClippingRegion::restoreGuts(in) && restoreVersion(in) && restoreHeld(in, path_, false);
}

template <class Out> void GClipToPath::savePart(Out& out) const {
    GClippingRegion::saveGuts(out);
    stored::putU32(out, version());
    kitStore(out, path_.get());
}

bool GClipToPath::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GClipToPath::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GClipToPath::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GClipToPath::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GClipToPath::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GClippingRegion::isKindOf(kindId);
}

bool GClipToPath::isEqualTo(const MPersistent& other) const {
    return this == &other ||
           (GClippingRegion::isEqualTo(other) &&
            bothAbsentOrEqual(path_.get(), static_cast<const GClipToPath&>(other).path_.get()));
}

std::uint16_t GClipToPath::applyToPeripheral(MAttributeVisitor& peripheral) {
    return visitOwn(peripheral, *this, &GPeripheral::visitClipToPath);
}

bool GClipToPath::bounds(GBox& out) const {
    if (path_.isNull()) {
        return false;
    }
    out = path_->boundingBox();
    return true;
}
