// Cubic Bezier curves from the current point of the figure: three points per curve.
#pragma once

#include <cstdint>

#include "command/GFieldlessCommand.h"
#include "command/GVectorGraphic.h"

class GPolyBezierToGraphic : public GFieldlessCommand<GVectorGraphic, 662> {
public:
    GPolyBezierToGraphic() = default;
    GPolyBezierToGraphic(const GPointArray& points, GGraphicBundle* state, std::int32_t objectId);

    GPolyBezierToGraphic* newSpecies() const override;
    GPolyBezierToGraphic* copy() const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;
};
