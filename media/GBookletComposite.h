// For one paper size (the key), the ids that the booklet option may offer with it, added in
// pairs. Stored form: see GIdListAttribute.
#pragma once

#include <cstdint>

#include "media/GIdListAttribute.h"

class GBookletComposite : public GIdListAttribute {
public:
    static constexpr std::uint16_t kClassId = 794;
    static constexpr std::uint16_t kKindId = kClassId;

    GBookletComposite() = default;
    GBookletComposite(std::int16_t key, std::int16_t otherWord)
        : GIdListAttribute(key, otherWord) {}

    GBookletComposite* newSpecies() const override;
    GBookletComposite* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    bool isKindOf(std::uint16_t kindId) const override;

    void addPair(std::int16_t first, std::int16_t second) {
        append(first);
        append(second);
    }
};
