// A pie wedge: the box of its ellipse, the start and end radial points and the arc direction.
#pragma once

#include <cstdint>

#include "command/GFieldlessCommand.h"
#include "command/GVectorGraphic.h"

class GPieGraphic : public GFieldlessCommand<GVectorGraphic, 656> {
public:
    GPieGraphic() = default;
    GPieGraphic(const GBox& box, const GPointArray& points, std::int16_t direction,
                GGraphicBundle* state, std::int32_t objectId);

    GPieGraphic* newSpecies() const override;
    GPieGraphic* copy() const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;
};
