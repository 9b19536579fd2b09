// The advance of every character of a text run: after character i the pen moves by
// (x[i], y[i]) device units, x to the right and y down the page. A direction whose advances
// are all 0 has no array.
//
// Stored form: the root part, version 1, the 16-bit count, then for x and for y a 16-bit
// presence (1 or 0) followed, when present, by count 16-bit advances.
#pragma once

#include <cstdint>

#include "foundation/GAngle.h"
#include "foundation/MPersistent.h"
#include "foundation/TFixedArray.h"

class GTextEscapements : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 803;

    GTextEscapements() = default;
    // Takes both arrays (an empty one is absent); count is their length.
    GTextEscapements(const GShortArray* x, const GShortArray* y, std::uint16_t count);
    // Takes the advances along a baseline at the angle: 0 and 180 degrees give x steps (180
    // negated), 90 and 270 y steps (90 negated), any other angle rounded x and y steps of the
    // running sum. A negated or rotated array is a private copy; otherwise the array is kept
    // as given (a view stays a view until makeWritable).
    GTextEscapements(const GShortArray& advances, const GAngle& angle);
    // Private copies of the arrays.
    GTextEscapements(const GTextEscapements& other);
    GTextEscapements& operator=(const GTextEscapements&) = delete;

    GTextEscapements* newSpecies() const override;
    GTextEscapements* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // Count and both arrays, an absent array equal only to an absent one.
    bool isEqualTo(const MPersistent& other) const override;

    // Copies viewed advances into buffers of their own; false when that cannot be allocated.
    bool makeWritable();

    std::uint16_t count() const { return advanceCount_; }
    // 0 when that array is absent and at or past its end.
    std::int16_t xAt(std::uint16_t index) const { return at(hasX_, x_, index); }
    std::int16_t yAt(std::uint16_t index) const { return at(hasY_, y_, index); }
    // A missing array is made (count zeros) for a value other than 0.
    void setXAt(std::uint16_t index, std::int16_t advance) { setAt(hasX_, x_, index, advance); }
    void setYAt(std::uint16_t index, std::int16_t advance) { setAt(hasY_, y_, index, advance); }
    // The first advance, null when that array is absent or empty.
    const std::int16_t* xAdvances() const { return hasX_ ? x_.data() : nullptr; }
    // The advances an array really holds (0 when absent), which may be fewer than count.
    std::uint16_t xLength() const { return hasX_ ? x_.length() : 0; }
    std::uint16_t yLength() const { return hasY_ ? y_.length() : 0; }
    const std::int16_t* yAdvances() const { return hasY_ ? y_.data() : nullptr; }

private:
    static std::int16_t at(bool present, const GShortArray& advances, std::uint16_t index) {
        return present && index < advances.length() ? *advances.at(index) : 0;
    }
    void setAt(bool& present, GShortArray& advances, std::uint16_t index, std::int16_t advance);
    // Drops an array whose advances are all 0.
    void dropEmptyDirections();
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;

    GShortArray x_;
    GShortArray y_;
    bool hasX_ = false;
    bool hasY_ = false;
    std::uint16_t advanceCount_ = 0;
};
