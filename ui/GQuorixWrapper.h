// The "&Quorix włączony" box of "Konfiguruj". With too little memory the box is disabled and
// cleared, and so is the option; the collate setting then keeps its value.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>

class GQuorixFeature;

class GQuorixWrapper : public GWrapper {
public:
    static const ControlEntry kControls[];

    // Adopts the feature.
    GQuorixWrapper(GQuorixFeature* feature, const ControlEntry* controls);
    ~GQuorixWrapper() override;

    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override;

private:
    GQuorixFeature* feature_;
};
