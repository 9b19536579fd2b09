// A rectangle with rounded corners: its box and the size of the corner ellipse.
#pragma once

#include <cstdint>

#include "command/GFieldlessCommand.h"
#include "command/GVectorGraphic.h"

class GRoundedRectangleGraphic : public GFieldlessCommand<GVectorGraphic, 660> {
public:
    GRoundedRectangleGraphic() = default;
    GRoundedRectangleGraphic(const GBox& box, const GPointArray& points, GGraphicBundle* state,
                             std::int32_t objectId);

    GRoundedRectangleGraphic* newSpecies() const override;
    GRoundedRectangleGraphic* copy() const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;
};
