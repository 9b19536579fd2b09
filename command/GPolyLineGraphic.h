// Connected lines from a start point through the points.
#pragma once

#include <cstdint>

#include "command/GFieldlessCommand.h"
#include "command/GVectorGraphic.h"

class GPolyLineGraphic : public GFieldlessCommand<GVectorGraphic, 658> {
public:
    GPolyLineGraphic() = default;
    // The first of the points becomes the start point, so a caller passes the whole line in one
    // array and n points give n - 1 lines.
    GPolyLineGraphic(const GPointArray& points, GGraphicBundle* state, std::int32_t objectId);

    GPolyLineGraphic* newSpecies() const override;
    GPolyLineGraphic* copy() const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;
};
