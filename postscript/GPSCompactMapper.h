// The PostScript writer's map of 16-bit character codes to the codes of its downloaded fonts,
// whose high byte is the subfont. Codes below 256 pass unchanged; every other code gets the
// next code on first use, skipping the codes 0 to 32 of each subfont: 289 (0x121), 290, ...,
// 511, then 545 (0x221). When every subfont is full, further codes share one code of the
// last subfont that no character is given, so they never land in subfont 0.
#pragma once

#include <cstdint>

#include "fonts/GCompactMapper.h"

class GPSCompactMapper : public GCompactMapper {
public:
    static constexpr std::uint16_t kOverflowCode = 0xFF20;

    std::uint16_t map(std::uint16_t code) override;
    void advanceNextCode() override { ++nextCode_; }
};
