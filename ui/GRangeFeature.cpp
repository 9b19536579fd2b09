/*
 * Looks the limits up in the device data at each call, under a key apart from the option's own,
 * and clamps nothing.
 */
#include "ui/GRangeFeature.h"

#include "ui/GGuardian.h"

namespace {

constexpr std::int16_t kNoMaximum = 32767;

} // namespace

std::int16_t GRangeFeature::maximum() const {
    std::int16_t value = 0;
    // A fallback of 0 would leave no room for a positive value.
    return owner().deviceDataAccessor().getRangeMaximum(rangeKey_, value) ? value : kNoMaximum;
}

std::int16_t GRangeFeature::minimum() const {
    std::int16_t value = 0;
    // The result is not tested: the preset 0 is the answer when the lookup stores nothing.
    owner().deviceDataAccessor().getRangeMinimum(rangeKey_, value);
    return value;
}

std::int16_t GRangeFeature::step() const {
    std::int16_t value = 0;
    owner().deviceDataAccessor().getRangeStep(rangeKey_, value);
    return value;
}

std::int16_t GRangeFeature::rangeValue() const {
    std::int16_t value = 0;
    owner().deviceDataAccessor().getRangeValue(rangeKey_, value);
    return value;
}
