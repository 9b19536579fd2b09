/*
 * Computes with the colour bytes and moves them to and from storage. The compound operators go
 * through combine with one of four small function objects, and the operators with a colour on the
 * left copy it and reuse the compound form. A number on the left takes its own helper, because
 * subtraction and division depend on the order of their operands. Saving and restoring run the
 * base part first and then one template shared by the file and the stream, so both media keep the
 * same field order.
 */
#include "image/GRGBColor.h"

#include <new>

#include "image/StoredValues.h"

namespace {

// Byte operands are promoted to int, so a negative difference arrives here as a large unsigned
// value. Its low byte is the result modulo 256: 10 - 20 becomes 246.
std::uint8_t low8(std::uint32_t value) {
    return static_cast<std::uint8_t>(value);
}

struct Add {
    std::uint8_t operator()(std::uint8_t a, std::uint8_t b) const { return low8(a + b); }
};
struct Subtract {
    std::uint8_t operator()(std::uint8_t a, std::uint8_t b) const { return low8(a - b); }
};
// The product of two bytes fits an int easily and is cut afterwards: 20 * 20 = 400 becomes 144.
struct Multiply {
    std::uint8_t operator()(std::uint8_t a, std::uint8_t b) const { return low8(a * b); }
};
// Needs no low8, since a quotient of two bytes is at most 255.
struct Divide {
    std::uint8_t operator()(std::uint8_t a, std::uint8_t b) const { return b == 0 ? 0 : a / b; }
};

// number op colour: the number's low 8 bits on the left of each component.
template <class Op> GRGBColor numberFirst(std::uint16_t number, const GRGBColor& c, Op op) {
    // A number of 300 takes part as 44. The alpha of the colour has no influence on the result.
    const std::uint8_t n = low8(number);
    return GRGBColor(op(n, c.red()), op(n, c.green()), op(n, c.blue()), 255);
}

} // namespace

GRGBColor::GRGBColor(const GRGBTriple* triple, std::uint8_t alpha) : alpha_(alpha) {
    if (triple != nullptr) {
        red_ = triple->red;
        green_ = triple->green;
        blue_ = triple->blue;
    }
}

// Gives null instead of throwing when memory runs out, as copy does, so callers must test the
// result.
GRGBColor* GRGBColor::newSpecies() const {
    return new (std::nothrow) GRGBColor();
}

GRGBColor* GRGBColor::copy() const {
    return new (std::nothrow) GRGBColor(*this);
}

// The version takes 4 bytes and the four components one each. This sum must change together with
// saveValues.
std::uint32_t GRGBColor::binaryStoreSize() const {
    return GColor::binaryStoreSize() + 4 + 4;
}

// Reads into locals first, so an unsuitable version or a short read leaves the four components as
// they were.
template <class In> bool GRGBColor::restoreValues(In& in) {
    std::uint8_t red, green, blue, alpha;
    if (!restoreVersion(in) || !readValues(in, red, green, blue, alpha)) {
        return false;
    }
    set(red, green, blue, alpha);
    return true;
}

// The cast fixes the version at 4 bytes by choosing the 32-bit writeValue overload. The order must
// stay that of restoreValues.
template <class Out> void GRGBColor::saveValues(Out& out) const {
    writeValues(out, std::uint32_t(version()), red_, green_, blue_, alpha_);
}

bool GRGBColor::restoreGuts(KitBinaryFile& file) {
    return GColor::restoreGuts(file) && restoreValues(file);
}

bool GRGBColor::restoreGuts(KitVIStream& stream) {
    return GColor::restoreGuts(stream) && restoreValues(stream);
}

void GRGBColor::saveGuts(KitBinaryFile& file) const {
    GColor::saveGuts(file);
    saveValues(file);
}

void GRGBColor::saveGuts(KitVOStream& stream) const {
    GColor::saveGuts(stream);
    saveValues(stream);
}

bool GRGBColor::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GColor::isKindOf(kindId);
}

bool GRGBColor::isEqualTo(const MPersistent& other) const {
    if (&other == this) {
        return true;
    }
    // The cast also accepts derived classes; comparing isA() then rejects one that reports an id
    // of its own.
    const auto* color = dynamic_cast<const GRGBColor*>(&other);
    return color != nullptr && other.isA() == isA() && color->red_ == red_ &&
           color->green_ == green_ && color->blue_ == blue_ && color->alpha_ == alpha_;
}

void GRGBColor::set(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
    red_ = red;
    green_ = green;
    blue_ = blue;
    // Goes through the virtual setter, and get through the virtual getter, so a derived class that
    // overrides them takes part.
    setAlpha(alpha);
}

void GRGBColor::get(std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue,
                    std::uint8_t& alpha) const {
    red = red_;
    green = green_;
    blue = blue_;
    alpha = this->alpha();
}

// Negation modulo 256, not the inverse colour: 1 becomes 255, and 0 stays 0.
GRGBTriple GRGBColor::operator-() const {
    return GRGBTriple{low8(-red_), low8(-green_), low8(-blue_)};
}

template <class Op>
GRGBColor& GRGBColor::combine(std::uint8_t red, std::uint8_t green, std::uint8_t blue, Op op) {
    red_ = op(red_, red);
    green_ = op(green_, green);
    blue_ = op(blue_, blue);
    alpha_ = 255;
    return *this;
}

GRGBColor& GRGBColor::operator+=(const GRGBColor& o) {
    return combine(o.red_, o.green_, o.blue_, Add());
}
GRGBColor& GRGBColor::operator-=(const GRGBColor& o) {
    return combine(o.red_, o.green_, o.blue_, Subtract());
}
GRGBColor& GRGBColor::operator*=(const GRGBColor& o) {
    return combine(o.red_, o.green_, o.blue_, Multiply());
}
GRGBColor& GRGBColor::operator/=(const GRGBColor& o) {
    return combine(o.red_, o.green_, o.blue_, Divide());
}
GRGBColor& GRGBColor::operator+=(std::uint16_t n) {
    return combine(low8(n), low8(n), low8(n), Add());
}
GRGBColor& GRGBColor::operator-=(std::uint16_t n) {
    return combine(low8(n), low8(n), low8(n), Subtract());
}
GRGBColor& GRGBColor::operator*=(std::uint16_t n) {
    return combine(low8(n), low8(n), low8(n), Multiply());
}
// A number that is a multiple of 256 has low byte 0, so dividing by it gives black rather than a
// fault.
GRGBColor& GRGBColor::operator/=(std::uint16_t n) {
    return combine(low8(n), low8(n), low8(n), Divide());
}

// The compound operator works on a temporary copy, so neither operand changes.
GRGBColor operator+(const GRGBColor& a, const GRGBColor& b) {
    return GRGBColor(a) += b;
}
GRGBColor operator-(const GRGBColor& a, const GRGBColor& b) {
    return GRGBColor(a) -= b;
}
GRGBColor operator*(const GRGBColor& a, const GRGBColor& b) {
    return GRGBColor(a) *= b;
}
GRGBColor operator/(const GRGBColor& a, const GRGBColor& b) {
    return GRGBColor(a) /= b;
}
GRGBColor operator+(const GRGBColor& a, std::uint16_t n) {
    return GRGBColor(a) += n;
}
GRGBColor operator-(const GRGBColor& a, std::uint16_t n) {
    return GRGBColor(a) -= n;
}
GRGBColor operator*(const GRGBColor& a, std::uint16_t n) {
    return GRGBColor(a) *= n;
}
GRGBColor operator/(const GRGBColor& a, std::uint16_t n) {
    return GRGBColor(a) /= n;
}
GRGBColor operator+(std::uint16_t n, const GRGBColor& a) {
    return numberFirst(n, a, Add());
}
// With n = 10 and a red of 30 this gives 236, while the colour minus 10 gives 20.
GRGBColor operator-(std::uint16_t n, const GRGBColor& a) {
    return numberFirst(n, a, Subtract());
}
GRGBColor operator*(std::uint16_t n, const GRGBColor& a) {
    return numberFirst(n, a, Multiply());
}
GRGBColor operator/(std::uint16_t n, const GRGBColor& a) {
    return numberFirst(n, a, Divide());
}
