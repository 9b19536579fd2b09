/*
 * Implements a pattern paint as two flags of its own and a counted body that its copies share. The
 * pattern and the tag live in the body, so a tag set through one copy shows in the others, while
 * the flags stay with each paint. A paint may have no body, and the methods here allow for that.
 */
#include "command/GRasterPaint.h"

#include <new>

#include "command/GraphicAttributeParts.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

GRasterPaint::GRasterPaint(const GBitmap& pattern, std::int16_t scaled, std::int16_t driver)
    : body_(new(std::nothrow) GRasterPaintImp(pattern)), scaled_(scaled),
      driver_(static_cast<std::int16_t>(driver | scaled)) {}

GRasterPaint* GRasterPaint::newSpecies() const {
    return new (std::nothrow) GRasterPaint;
}

GRasterPaint* GRasterPaint::copy() const {
    return new (std::nothrow) GRasterPaint(*this);
}

std::uint32_t GRasterPaint::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    return GPaint::binaryStoreSize() + 8 + query.member(body_.get());
}

template <class In> bool GRasterPaint::restorePart(In& in) {
    return GPaint::restoreGuts(in) && restoreVersion(in) && restoreHeld(in, body_, true) &&
           stored::getI16(in, scaled_) && stored::getI16(in, driver_);
}

template <class Out> void GRasterPaint::savePart(Out& out) const {
    GPaint::saveGuts(out);
    stored::putU32(out, version());
    kitStore(out, body_.get());
    stored::putI16(out, scaled_);
    stored::putI16(out, driver_);
}

bool GRasterPaint::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GRasterPaint::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GRasterPaint::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GRasterPaint::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GRasterPaint::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GPaint::isKindOf(kindId);
}

bool GRasterPaint::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (other.isA() != isA()) {
        return false;
    }
    return bothAbsentOrEqual(body_.get(), static_cast<const GRasterPaint&>(other).body_.get());
}

GBitmap GRasterPaint::pattern() {
    // The new body belongs to this paint and to copies made from now on; earlier copies stay
    // without one. It also makes this paint unequal to one that has no body.
    if (body_.isNull()) {
        body_.reset(new (std::nothrow) GRasterPaintImp);
    }
    return body_.isNull() ? GBitmap() : body_->pattern();
}

void GRasterPaint::setTag(std::int16_t tag) {
    if (!body_.isNull()) {
        body_->setTag(tag);
    }
}
