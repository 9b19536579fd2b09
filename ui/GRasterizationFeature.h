// The rendering mode of graphics: automatic, graphics as vectors, graphics as raster or the
// whole page as raster; offered only on printers whose device data say so.
#pragma once

#include "ui/GValueFeature.h"

#include <cstdint>

class GRasterizationFeature : public GValueFeature {
public:
    explicit GRasterizationFeature(GGuardian& owner);

    // The state of the whole-page button.
    std::int16_t uiState() override;
    // The device data's offer, 0 when absent.
    std::int16_t isOffered();
    // The state of the graphics-as-raster button.
    std::int16_t rasterGraphicsState();
};
