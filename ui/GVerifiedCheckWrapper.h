// A check box over a value option that shows the stored state again at once when the write
// was refused (the settings do not hold the key, or the option's own rules kept the value).
// Its box is entry 0; the box shows the value itself.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>

class GValueFeature;

class GVerifiedCheckWrapper : public GWrapper {
public:
    // Adopts the feature.
    GVerifiedCheckWrapper(GValueFeature* feature, const ControlEntry* controls);
    ~GVerifiedCheckWrapper() override;

    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override;

private:
    GValueFeature* feature_;
};

// "Włącz &skalowanie większego papieru" of "Konfiguruj".
class GLargePapersizeWrapper : public GVerifiedCheckWrapper {
public:
    static const ControlEntry kControls[];
    using GVerifiedCheckWrapper::GVerifiedCheckWrapper;
};

// The paper types in the applications' source list, in "Więcej opcji konfiguracji": the box
// and its group.
class GEnablePaperTypeWrapper : public GVerifiedCheckWrapper {
public:
    static const ControlEntry kControls[];
    using GVerifiedCheckWrapper::GVerifiedCheckWrapper;
};
