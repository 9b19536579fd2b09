// Connected lines from the current point of the figure through the points.
#pragma once

#include <cstdint>

#include "command/GFieldlessCommand.h"
#include "command/GVectorGraphic.h"

class GPolyLineToGraphic : public GFieldlessCommand<GVectorGraphic, 663> {
public:
    GPolyLineToGraphic() = default;
    GPolyLineToGraphic(const GPointArray& points, GGraphicBundle* state, std::int32_t objectId);

    GPolyLineToGraphic* newSpecies() const override;
    GPolyLineToGraphic* copy() const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;
};
