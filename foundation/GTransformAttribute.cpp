/*
 * Stores, restores, compares and combines page transforms. Both restoreGuts overloads read the
 * attribute part and then run one shared field reader; both saveGuts overloads mirror them with
 * one shared field writer, so the binary file and the virtual stream keep the same field order.
 * compose builds a new transform from two others and changes neither.
 */
#include "foundation/GTransformAttribute.h"

#include <cmath>
#include <limits>
#include <new>

#include "foundation/StoredValue.h"

std::int16_t scaledDots(std::int16_t dots, float scale) {
    float scaled = std::trunc(static_cast<float>(dots) * scale);
    if (!std::isfinite(scaled) || std::fabs(scaled) > 2147483647.0f) {
        return 0;
    }
    // The step through 32 bits keeps the low 16 bits of the product: 30000 dots at scale 2 make
    // 60000, which becomes -5536.
    return static_cast<std::int16_t>(static_cast<std::int32_t>(scaled));
}

namespace {
// Adds without a sign so that the sum wraps modulo 65536: 32767 plus 1 gives -32768.
std::int16_t sum16(std::int16_t a, std::int16_t b) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(a) + static_cast<std::uint16_t>(b));
}
} // namespace

GTransformAttribute* GTransformAttribute::newSpecies() const {
    // The nothrow form answers null when memory runs out, so a caller has to test the result.
    return new (std::nothrow) GTransformAttribute;
}

GTransformAttribute* GTransformAttribute::copy() const {
    return new (std::nothrow) GTransformAttribute(*this);
}

std::uint32_t GTransformAttribute::binaryStoreSize() const {
    // Version 4 bytes, angle and origin 6, two scales 8; this must change together with
    // saveFields.
    return GAttribute::binaryStoreSize() + 4 + 6 + 8;
}

template <class In> bool GTransformAttribute::restoreFields(In& in) {
    std::int16_t angle, x, y;
    float sx, sy;
    // Reads into locals first: a wrong version or a short input leaves angle, origin and scale as
    // they were.
    if (!restoreVersion(in) || !stored::getI16(in, angle) || !stored::getI16(in, x) ||
        !stored::getI16(in, y) || !stored::getFloat(in, sx) || !stored::getFloat(in, sy)) {
        return false;
    }
    angle_ = angle;
    origin_ = GPoint{x, y};
    scale_ = GScalePair{sx, sy};
    return true;
}

template <class Out> void GTransformAttribute::saveFields(Out& out) const {
    stored::putU32(out, version());
    stored::putI16(out, angle_);
    stored::putI16(out, origin_.x);
    stored::putI16(out, origin_.y);
    stored::putFloat(out, scale_.x);
    stored::putFloat(out, scale_.y);
}

bool GTransformAttribute::restoreGuts(KitBinaryFile& file) {
    return GAttribute::restoreGuts(file) && restoreFields(file);
}

bool GTransformAttribute::restoreGuts(KitVIStream& stream) {
    return GAttribute::restoreGuts(stream) && restoreFields(stream);
}

void GTransformAttribute::saveGuts(KitBinaryFile& file) const {
    GAttribute::saveGuts(file);
    saveFields(file);
}

void GTransformAttribute::saveGuts(KitVOStream& stream) const {
    GAttribute::saveGuts(stream);
    saveFields(stream);
}

bool GTransformAttribute::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GAttribute::isKindOf(kindId);
}

bool GTransformAttribute::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // Equal class ids are what makes the downcast below valid, so this test has to come first.
    if (isA() != other.isA() || !GAttribute::isEqualTo(other)) {
        return false;
    }
    const auto& transform = static_cast<const GTransformAttribute&>(other);
    return angle_ == transform.angle_ && scale_ == transform.scale_ && origin_ == transform.origin_;
}

std::uint16_t GTransformAttribute::applyToPeripheral(MAttributeVisitor& peripheral) {
    return peripheral.visitTransformAttribute(*this);
}

GTransformAttribute GTransformAttribute::compose(const GTransformAttribute& other) const {
    // With origin x 100 and scale 0.5 here and origin x 75 there, 37.5 is cut to 37 and the result
    // is 137. The angle sum is not reduced to a full turn: 270 and 180 give 450.
    GPoint origin{sum16(origin_.x, scaledDots(other.origin_.x, scale_.x)),
                  sum16(origin_.y, scaledDots(other.origin_.y, scale_.y))};
    return GTransformAttribute(sum16(angle_, other.angle_), origin,
                               GScalePair{scale_.x * other.scale_.x, scale_.y * other.scale_.y});
}
