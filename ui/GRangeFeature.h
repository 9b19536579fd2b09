// A value option whose allowed values are a range attribute of the device data: maximum,
// minimum, step and the range's own value, with fixed answers when the range is absent.
#pragma once

#include "ui/GValueFeature.h"

#include <cstdint>

class GRangeFeature : public GValueFeature {
public:
    GRangeFeature(GGuardian& owner, std::int32_t key, std::int32_t rangeKey)
        : GValueFeature(owner, key), rangeKey_(rangeKey) {}

    // 32767 without the range.
    std::int16_t maximum() const;
    // 0 without the range, as the next two.
    std::int16_t minimum() const;
    std::int16_t step() const;
    std::int16_t rangeValue() const;

    std::int32_t rangeKey() const { return rangeKey_; }

private:
    std::int32_t rangeKey_;
};
