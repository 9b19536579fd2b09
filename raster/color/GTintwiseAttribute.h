// The colour-handling choices of the settings tree, first generation: per object kind (0 text,
// 1 graphics, 2 photo) a colour-map code and a halftone code. The settings hold it under id
// 295; the colour filter and the writers find it by id, so it is never dispatched.
//
// Stored form after the attribute part: version 1, then for each kind the colour map and the
// halftone, each a 16-bit number.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/GAttribute.h"
#include "raster/color/GTintwiseSetting.h"

class GTintwiseAttribute : public GTintwiseSetting<GTintwiseAttribute, GAttribute> {
public:
    static constexpr std::uint16_t kClassId = 792;
    static constexpr const char* kClassName = "GTintwiseAttribute";
    static constexpr int kKinds = 3;

    // Item 0 colour map, 1 halftone, 2 accepted and not stored.
    static constexpr std::int16_t kColourMapItem = 0;
    static constexpr std::int16_t kHalftoneItem = 1;

    // With the defaults of attribute id 0 until restored. Under kTintwiseAlternateId the colour
    // maps are 16, 22, 32 in place of 15, 21, 31.
    GTintwiseAttribute() : GTintwiseAttribute(0) {}
    explicit GTintwiseAttribute(std::int32_t attributeId);
    GTintwiseAttribute(std::int32_t attributeId, std::uint16_t colourMapText,
                       std::uint16_t halftoneText, std::uint16_t colourMapGraphics,
                       std::uint16_t halftoneGraphics, std::uint16_t colourMapPhoto,
                       std::uint16_t halftonePhoto);

    // Kinds 0 to 2 and items 0 to 2, else false and nothing touched.
    virtual bool getItem(std::int16_t kind, std::int16_t item, std::uint8_t& value) const;
    virtual bool setItem(std::int16_t kind, std::int16_t item, std::uint8_t value);

private:
    friend GTintwiseSetting;
    // The setting bytes in stored order.
    template <class Self> static auto codes(Self& self) {
        return std::array{&self.colourMap_[0], &self.halftone_[0],  &self.colourMap_[1],
                          &self.halftone_[1],  &self.colourMap_[2], &self.halftone_[2]};
    }
    static bool isIndex(std::int16_t kind, std::int16_t item);
    // The byte of an item, null for the accepted item 2; kind and item are in range.
    template <class Self>
    static auto field(Self& self, std::int16_t kind, std::int16_t item)
        -> decltype(&self.colourMap_[0]);

    std::array<std::uint8_t, kKinds> colourMap_;
    std::array<std::uint8_t, kKinds> halftone_;
};
