// The output bins in the printer picture: the selected region is the job's output bin (248),
// bin 1 highlighted from its seed point; the picture has no area a click selects.
#pragma once

#include "ui/GClikmapFeature.h"

#include <cstdint>

class GDestmapFeature : public GClikmapFeature {
public:
    explicit GDestmapFeature(GGuardian& owner) : GClikmapFeature(owner) {}

    // The bin, the envelope feeder, the input and output units or the main device changed.
    std::int16_t hasChanged() override;
    // Bin 1 (103, 68); any other (0, 0).
    void regionSeedPoint(std::int16_t region, platform::POINT& seed) override;
    std::int16_t hitTest(platform::POINT) override { return -1; }
    std::int16_t selectedRegion() override;
    void selectRegion(std::int16_t region) override;
};
