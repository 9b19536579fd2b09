// The option model bound to one settings key: its value read and written through a settings
// accessor, and whether the current change batch changed it.
#pragma once

#include "ui/GFeature.h"

#include <cstdint>

class GValueFeature : public GFeature {
public:
    GValueFeature(GGuardian& owner, std::int32_t key) : GFeature(owner), key_(key) {}

    std::int16_t uiState() override { return 0; }
    // The accessor's setInt on the key: false when the settings hold no value under it.
    virtual bool setValue(std::int16_t value);
    virtual bool wasChanged();
    // 0 when the key is absent.
    virtual std::int16_t value();

    std::int32_t key() const { return key_; }

private:
    std::int32_t key_;
};
