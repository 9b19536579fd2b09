// Cubic Bezier curves from a start point: three points (two control points and an end point)
// per curve. fillAsPolygon asks a writer to take the curve into its polygon; it is neither
// stored nor compared.
#pragma once

#include <cstdint>

#include "command/GFieldlessCommand.h"
#include "command/GVectorGraphic.h"

class GPolyBezierGraphic : public GFieldlessCommand<GVectorGraphic, 653> {
public:
    GPolyBezierGraphic() = default;
    GPolyBezierGraphic(const GPointArray& points, GGraphicBundle* state, std::int32_t objectId);

    GPolyBezierGraphic* newSpecies() const override;
    GPolyBezierGraphic* copy() const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;

    std::int16_t fillAsPolygon() const { return fillAsPolygon_; }
    void setFillAsPolygon(std::int16_t fill) { fillAsPolygon_ = fill; }

private:
    std::int16_t fillAsPolygon_ = 0;
};
