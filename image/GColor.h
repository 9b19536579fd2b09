// The abstract persistent colour. Stored form: the root part, then its version (not checked
// on reading).
#pragma once

#include <cstdint>

#include "foundation/MPersistent.h"

class GRGBColor;

class GColor : public MPersistent {
public:
    static constexpr std::uint16_t kKindId = 51;

    GColor() = default;
    GColor(const GColor&) = default;
    GColor& operator=(const GColor&) = default;

    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;

    virtual void setAlpha(std::uint8_t alpha) = 0;
    virtual std::uint8_t alpha() const = 0;
    virtual GRGBColor rgb() const = 0;
};

// Colours compare as the kit compares objects: the same class and equal values.
inline bool operator==(const GColor& a, const GColor& b) {
    return a.isEqual(&b);
}
