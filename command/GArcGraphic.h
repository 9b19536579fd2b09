// An elliptical arc: the box of its ellipse, the start and end radial points and the arc
// direction.
#pragma once

#include <cstdint>

#include "command/GFieldlessCommand.h"
#include "command/GVectorGraphic.h"

class GArcGraphic : public GFieldlessCommand<GVectorGraphic, 652> {
public:
    GArcGraphic() = default;
    GArcGraphic(const GBox& box, const GPointArray& points, std::int16_t direction,
                GGraphicBundle* state, std::int32_t objectId);

    GArcGraphic* newSpecies() const override;
    GArcGraphic* copy() const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;
};
