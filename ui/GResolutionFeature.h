// The printer resolution as the print-quality dialog offers it: the resolution group of the
// settings (x and y dots per inch, bits per pixel and, on models of the extended form, a fourth
// value) folded into one of eight numbered choices and back. The writer narrows what can be
// chosen: the PCL XL writer has no 300 dpi, the others only 600 and 300 dpi.
#pragma once

#include "ui/GFeature.h"

#include <cstdint>
#include <vector>

class GGuardian;

class GResolutionFeature : public GFeature {
public:
    // The choices.
    static constexpr std::int16_t kZelvane1200 = 0;
    static constexpr std::int16_t kCrispel1200 = 1;
    static constexpr std::int16_t k600 = 2;
    static constexpr std::int16_t k300 = 3;
    static constexpr std::int16_t kCrispel1200At132 = 4;
    static constexpr std::int16_t kCrispel1200At180 = 5;
    static constexpr std::int16_t kCrispel1200At212 = 6;
    static constexpr std::int16_t k600Deep = 7;

    // The form is decided here, once: extended when the settings hold the dither selector.
    explicit GResolutionFeature(GGuardian& owner);

    bool isExtended() const { return extended_ != 0; }
    // The group's values; a missing key and every one after it read as 0.
    void readResolution(std::int32_t& x, std::int32_t& y, std::int32_t& bits);
    // The same in the order x, y, fourth value, bits.
    void readResolutionExtended(std::int32_t& x, std::int32_t& y, std::int32_t& bits,
                                std::int32_t& fourth);
    static std::int16_t choiceOf(std::int32_t x, std::int32_t y, std::int32_t bits);
    static std::int16_t choiceOfExtended(std::int32_t x, std::int32_t y, std::int32_t bits,
                                         std::int32_t fourth);
    // The settings' choice, narrowed to what the writer prints.
    std::int16_t currentChoice();
    // The group's x, y and bits of the choice (600, 600, 1 for an unknown one); the Crispel
    // choice also turns REt off.
    void writeChoice(std::int16_t choice);
    // The group with its fourth value, and REt: off for 1 and 6, not supported for 4 and 5,
    // on for every other choice.
    void writeChoiceExtended(std::int16_t choice);
    // The choice of every resolution the device data lists, in its order, duplicates kept.
    void availableChoices(std::vector<std::int16_t>& choices);
    static std::int32_t labelId(std::int16_t choice);

private:
    void writeGroup(std::int16_t choice, bool withFourth);

    std::int16_t extended_;
};
