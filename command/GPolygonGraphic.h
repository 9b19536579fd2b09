// A closed polygon. A figure whose last point differs from its first gets the last point put
// in front, so that it starts and ends at the same vertex.
#pragma once

#include <cstdint>

#include "command/GFieldlessCommand.h"
#include "command/GVectorGraphic.h"

class GPolygonGraphic : public GFieldlessCommand<GVectorGraphic, 657> {
public:
    GPolygonGraphic() = default;
    GPolygonGraphic(const GPointArray& points, GGraphicBundle* state, std::int32_t objectId);

    GPolygonGraphic* newSpecies() const override;
    GPolygonGraphic* copy() const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;

private:
    void close();
};
