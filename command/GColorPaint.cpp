/*
 * Keeps a solid paint together with the colour it owns. Copying clones the colour, and storage
 * puts the version and a reference to the colour after the paint part, with one template each for
 * saving and restoring. The colour may be absent, which copying, storing and comparing all allow
 * for.
 */
#include "command/GColorPaint.h"

#include <new>

#include "command/GraphicAttributeParts.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

namespace {
GColor* copyOf(const GColor* color) {
    return color != nullptr ? static_cast<GColor*>(color->copy()) : nullptr;
}
} // namespace

GColorPaint::GColorPaint(const GColorPaint& other)
    : GPaint(other), color_(copyOf(other.color_.get())) {}

GColorPaint& GColorPaint::operator=(const GColorPaint& other) {
    if (this != &other) {
        GPaint::operator=(other);
        // The clone is made before the old colour is let go.
        color_.reset(copyOf(other.color_.get()));
    }
    return *this;
}

GColorPaint* GColorPaint::newSpecies() const {
    return new (std::nothrow) GColorPaint;
}

GColorPaint* GColorPaint::copy() const {
    return new (std::nothrow) GColorPaint(*this);
}

std::uint32_t GColorPaint::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    return GPaint::binaryStoreSize() + 4 + query.member(color_.get());
}

template <class In> bool GColorPaint::restorePart(In& in) {
    // An earlier failure ends the chain, so the colour held is not touched unless the paint part
    // and version were read.
    return GPaint::restoreGuts(in) && restoreVersion(in) && restoreHeld(in, color_, false);
}

template <class Out> void GColorPaint::savePart(Out& out) const {
    GPaint::saveGuts(out);
    stored::putU32(out, version());
    kitStore(out, color_.get());
}

bool GColorPaint::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GColorPaint::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GColorPaint::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GColorPaint::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GColorPaint::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GPaint::isKindOf(kindId);
}

bool GColorPaint::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // The class is compared before the cast below, which is valid only for another colour paint.
    if (other.isA() != isA() || !GPaint::isEqualTo(other)) {
        return false;
    }
    const GColor* theirs = static_cast<const GColorPaint&>(other).color_.get();
    // A colour missing on either side counts as a match. Two paints with unequal colours can
    // therefore both equal a paint that has none.
    return color_.isNull() || theirs == nullptr || color_->isEqualTo(*theirs);
}
