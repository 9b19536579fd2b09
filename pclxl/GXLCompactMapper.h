// The PCL XL writer's map of character codes to the codes of its downloaded fonts: codes are
// handed out one after another, skipping 8192 to 8447 (the range that passes unchanged), so
// that no handed-out code equals a code that passes through.
#pragma once

#include "fonts/GCompactMapper.h"

class GXLCompactMapper : public GCompactMapper {
public:
    void advanceNextCode() override {
        nextCode_ = nextCode_ == 8191 ? 8448 : static_cast<std::uint16_t>(nextCode_ + 1);
    }
};
