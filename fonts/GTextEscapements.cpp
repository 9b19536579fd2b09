/*
 * Turns the advances of a text run into x and y steps for a given angle, and keeps each direction
 * in an array of its own with a flag saying whether it is there. Both building constructors end by
 * dropping directions that hold only zeros, and setAt brings a dropped one back when a value other
 * than 0 arrives. Readers go through the flag and the array's real length, so a missing or short
 * array reads as 0. Saving, sizing and restoring all work from the same count and flags and must
 * be changed together.
 */
#include "fonts/GTextEscapements.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "foundation/StoredArray.h"
#include "foundation/StoredValue.h"

namespace {
GShortArray negated(const GShortArray& advances) {
    GShortArray out(advances);
    for (std::uint16_t i = 0; i < out.length(); ++i) {
        out.setAt(i, static_cast<std::int16_t>(-*out.at(i)));
    }
    return out;
}
} // namespace

// The angle is compared exactly: only the four right angles keep the advances unrounded.
GTextEscapements::GTextEscapements(const GShortArray& advances, const GAngle& angle)
    : advanceCount_(advances.length()) {
    float degrees = angle.degrees();
    if (degrees == 0.0f) {
        x_ = advances;
        hasX_ = true;
    } else if (degrees == 90.0f) {
        // y grows down the page, so a baseline running up it needs negative steps.
        y_ = negated(advances);
        hasY_ = true;
    } else if (degrees == 180.0f) {
        x_ = negated(advances);
        hasX_ = true;
    } else if (degrees == 270.0f) {
        y_ = advances;
        hasY_ = true;
    } else {
        auto cosine = static_cast<float>(angle.cosine());
        auto sine = static_cast<float>(angle.sine());
        x_ = advances;
        y_ = GShortArray(advanceCount_);
        hasX_ = hasY_ = true;
        // The running sum is rounded and the difference from the last rounded position is stored,
        // so rounding errors do not pile up. Advances 5, 5, 5 at 45 degrees reach 3.54, 7.07 and
        // 10.61, rounded to 4, 7 and 11, which gives x steps 4, 3, 4 and y steps -4, -3, -4.
        // Rounding each advance alone would end at 12.
        std::int32_t sum = 0;
        std::int32_t lastX = 0;
        std::int32_t lastY = 0;
        for (std::uint16_t i = 0; i < advanceCount_; ++i) {
            sum += *advances.at(i);
            auto x = static_cast<std::int32_t>(std::trunc(static_cast<float>(sum) * cosine + 0.5f));
            auto y =
                static_cast<std::int32_t>(std::trunc(-(static_cast<float>(sum) * sine + 0.5f)));
            x_.setAt(i, static_cast<std::int16_t>(x - lastX));
            y_.setAt(i, static_cast<std::int16_t>(y - lastY));
            lastX = x;
            lastY = y;
        }
    }
    // A slight slope can round every y step away: a run 20 units long at 1 degree rises only 0.35,
    // so y is dropped and the text is kept as horizontal.
    dropEmptyDirections();
}

// The count comes from the caller and is not checked against the arrays; positions past a shorter
// array read as 0.
GTextEscapements::GTextEscapements(const GShortArray* x, const GShortArray* y, std::uint16_t count)
    : hasX_(x != nullptr), hasY_(y != nullptr), advanceCount_(count) {
    if (x != nullptr) {
        x_ = *x;
    }
    if (y != nullptr) {
        y_ = *y;
    }
    dropEmptyDirections();
}

void GTextEscapements::setAt(bool& present, GShortArray& advances, std::uint16_t index,
                             std::int16_t advance) {
    if (!present) {
        // A missing direction already reads as 0, so no array is made for it.
        if (advance == 0) {
            return;
        }
        // The new array covers the whole run, so the other characters keep their advance of 0.
        advances = GShortArray(advanceCount_);
        present = true;
    }
    advances.setAt(index, advance);
}

void GTextEscapements::dropEmptyDirections() {
    // An empty array passes this test too, so a direction that is present but has no advances is
    // also dropped.
    auto allZero = [](const GShortArray& advances) {
        return std::all_of(advances.begin(), advances.begin() + advances.length(),
                           [](std::int16_t advance) { return advance == 0; });
    };
    if (hasX_ && allZero(x_)) {
        x_ = GShortArray();
        hasX_ = false;
    }
    if (hasY_ && allZero(y_)) {
        y_ = GShortArray();
        hasY_ = false;
    }
}

GTextEscapements::GTextEscapements(const GTextEscapements& other)
    : MPersistent(other), x_(other.x_), y_(other.y_), hasX_(other.hasX_), hasY_(other.hasY_),
      advanceCount_(other.advanceCount_) {
    // Copying the members may leave them viewing a buffer that belongs to someone else; this gives
    // the copy its own.
    makeWritable();
}

GTextEscapements* GTextEscapements::newSpecies() const {
    return new (std::nothrow) GTextEscapements;
}

GTextEscapements* GTextEscapements::copy() const {
    return new (std::nothrow) GTextEscapements(*this);
}

std::uint32_t GTextEscapements::binaryStoreSize() const {
    // The 10 is version 4, count 2 and two presences of 2. A run of 5 characters with only x steps
    // takes 10 + 10 bytes beyond the root part.
    return MPersistent::binaryStoreSize() + 10 + (hasX_ ? 2u * advanceCount_ : 0) +
           (hasY_ ? 2u * advanceCount_ : 0);
}

template <class In> bool GTextEscapements::restorePart(In& in) {
    std::uint16_t count = 0;
    if (!MPersistent::restoreGuts(in) || !restoreVersion(in) || !stored::getU16(in, count)) {
        return false;
    }
    auto get = [](In& from, std::int16_t& advance) { return stored::getI16(from, advance); };
    auto restoreDirection = [&](GShortArray& into, bool& present) {
        std::int16_t flag = 0;
        if (!stored::getI16(in, flag)) {
            return false;
        }
        // Only 1 means present; after another value no advances are read and the next field
        // follows at once.
        present = flag == 1;
        return !present || restoreArray(in, count, into, get);
    };
    advanceCount_ = count;
    // x must be read before y, as savePart writes them, and a failure in x stops the read there.
    return restoreDirection(x_, hasX_) && restoreDirection(y_, hasY_);
}

template <class Out> void GTextEscapements::savePart(Out& out) const {
    MPersistent::saveGuts(out);
    stored::putU32(out, version());
    stored::putU16(out, advanceCount_);
    for (const auto* direction : {&x_, &y_}) {
        bool present = direction == &x_ ? hasX_ : hasY_;
        stored::putI16(out, present ? 1 : 0);
        // Going through at() writes 0 for positions past a short array, so exactly count values
        // follow the flag, as restorePart and binaryStoreSize expect.
        for (std::uint16_t i = 0; present && i < advanceCount_; ++i) {
            stored::putI16(out, at(present, *direction, i));
        }
    }
}

bool GTextEscapements::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GTextEscapements::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GTextEscapements::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GTextEscapements::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GTextEscapements::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || MPersistent::isKindOf(kindId);
}

bool GTextEscapements::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (other.isA() != isA() || !MPersistent::isEqualTo(other)) {
        return false;
    }
    const auto& escapements = static_cast<const GTextEscapements&>(other);
    // The cheap count and flags are compared before the arrays.
    return advanceCount_ == escapements.advanceCount_ && hasX_ == escapements.hasX_ &&
           hasY_ == escapements.hasY_ && x_ == escapements.x_ && y_ == escapements.y_;
}

bool GTextEscapements::makeWritable() {
    return x_.makeUnique() && y_.makeUnique();
}
