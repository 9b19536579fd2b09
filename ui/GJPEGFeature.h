// JPEG compression of pictures: one bit (0x200) of the compression flags (297); the other bits
// belong to other options and are kept.
#pragma once

#include "ui/GValueFeature.h"

#include <cstdint>

class GJPEGFeature : public GValueFeature {
public:
    static constexpr std::int16_t kJpegBit = 0x200;

    explicit GJPEGFeature(GGuardian& owner);
};
