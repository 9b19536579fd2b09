// A rectangle: its box.
#pragma once

#include <cstdint>

#include "command/GFieldlessCommand.h"
#include "command/GVectorGraphic.h"

// Adds no fields of its own: the box lives in GVectorGraphic, and this class supplies only its
// creation, its copying and its peripheral visit.
class GRectangleGraphic : public GFieldlessCommand<GVectorGraphic, 659> {
public:
    GRectangleGraphic() = default;
    GRectangleGraphic(const GBox& box, GGraphicBundle* state, std::int32_t objectId);

    GRectangleGraphic* newSpecies() const override;
    GRectangleGraphic* copy() const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;
};
