// A chord: the box of its ellipse, the start and end radial points and the arc direction.
#pragma once

#include <cstdint>

#include "command/GFieldlessCommand.h"
#include "command/GVectorGraphic.h"

class GChordGraphic : public GFieldlessCommand<GVectorGraphic, 654> {
public:
    GChordGraphic() = default;
    GChordGraphic(const GBox& box, const GPointArray& points, std::int16_t direction,
                  GGraphicBundle* state, std::int32_t objectId);

    GChordGraphic* newSpecies() const override;
    GChordGraphic* copy() const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;
};
