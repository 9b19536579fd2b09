// For one input tray (the key), the paper size ids that the tray accepts. Stored form: see
// GIdListAttribute.
#pragma once

#include <cstdint>

#include "media/GIdListAttribute.h"

class GOptMediaComposite : public GIdListAttribute {
public:
    static constexpr std::uint16_t kClassId = 796;
    static constexpr std::uint16_t kKindId = kClassId;

    GOptMediaComposite() = default;
    GOptMediaComposite(std::int16_t key, std::int16_t otherWord)
        : GIdListAttribute(key, otherWord) {}

    GOptMediaComposite* newSpecies() const override;
    GOptMediaComposite* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    bool isKindOf(std::uint16_t kindId) const override;

    void addId(std::int16_t id) { append(id); }
};
