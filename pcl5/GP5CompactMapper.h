// The PCL 5e writer's map of character codes to the codes of its soft fonts. The soft fonts
// come with the writer's font download; until then every code passes unchanged.
#pragma once

#include <cstdint>

#include "fonts/GCompactMapper.h"

class GP5CompactMapper : public GCompactMapper {
public:
    std::uint16_t map(std::uint16_t code) override { return code; }
    void advanceNextCode() override { ++nextCode_; }
};
