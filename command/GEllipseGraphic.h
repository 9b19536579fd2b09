// An ellipse within its box.
#pragma once

#include <cstdint>

#include "command/GFieldlessCommand.h"
#include "command/GVectorGraphic.h"

// An ellipse command with no fields of its own: the fieldless template supplies class id 655 and
// the stored form, leaving creation, copying and the visit to this class.
class GEllipseGraphic : public GFieldlessCommand<GVectorGraphic, 655> {
public:
    GEllipseGraphic() = default;
    GEllipseGraphic(const GBox& box, std::int16_t direction, GGraphicBundle* state,
                    std::int32_t objectId);

    GEllipseGraphic* newSpecies() const override;
    GEllipseGraphic* copy() const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;
};
