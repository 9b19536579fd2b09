// The PCL 5e writer's map of character codes to the codes of its soft fonts. Codes below the
// first mapped code pass unchanged; every other code gets a replacement on first use, in the
// order codes are met, and keeps it until clear. In large-font mode (first mapped code 128)
// replacements run 0x8000, 0x8001, ...; in block mode (first mapped code 256) 256, 257, ...
#pragma once

#include <cstdint>

#include "fonts/GCompactMapper.h"

class GP5CompactMapper : public GCompactMapper {
public:
    static constexpr std::uint16_t kLargeFontBase = 0x8000;

    // Mode 1 is large-font mode, any other block mode; answers the first mapped code.
    std::uint16_t setMode(std::int16_t mode) {
        mode_ = mode;
        firstMappedCode_ = mode == 1 ? 128 : 256;
        return firstMappedCode_;
    }
    // The code unchanged when the table or its page cannot be had.
    std::uint16_t map(std::uint16_t code) override;
    void advanceNextCode() override { ++nextCode_; }

    std::int16_t mode() const { return mode_; }
    std::uint16_t firstMappedCode() const { return firstMappedCode_; }

private:
    std::int16_t mode_ = 1;
    std::uint16_t firstMappedCode_ = 128;
};
