// The paper sources of the printer picture on the pages "Papier" and "Konfiguruj": the areas
// of trays 6, 1 and (with the optional lower unit) 3, the points their highlight is filled
// from, and the tray setting of the page part the paper page edits, which a click sets.
#pragma once

#include "ui/GClikmapFeature.h"

#include <cstdint>

class GSourcemapFeature : public GClikmapFeature {
public:
    explicit GSourcemapFeature(GGuardian& owner) : GClikmapFeature(owner) {}

    std::int16_t hasChanged() override;
    // Tray 1 (43, 108), tray 3 (43, 131), trays 6 and 18 (43, 92); any other (0, 0).
    void regionSeedPoint(std::int16_t region, platform::POINT& seed) override;
    // -1 while the UI state locks the picture; else the first area of trays 6, 1 and 3 (the
    // last only with the lower unit) holding the point relative to the origin, left and top
    // edges inside, right and bottom outside.
    std::int16_t hitTest(platform::POINT point) override;
    // The current part's tray; 0 for a cover switched off and for a part outside 0 to 4. The
    // part is made 0 when missing.
    std::int16_t selectedRegion() override;
    // The tray becomes the current part's, switching a cover on; a part outside 0 to 4 writes
    // nothing.
    void selectRegion(std::int16_t region) override;
};
