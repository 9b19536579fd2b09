// One horizontal scan line: a run list whose element 0 holds the line's y and whose further
// elements are the runs, each (start x, end x), in the order delivered.
#pragma once

#include <cstdint>

#include "command/GFieldlessCommand.h"
#include "command/GVectorGraphic.h"

class GScanLineGraphic : public GFieldlessCommand<GVectorGraphic, 661> {
public:
    GScanLineGraphic() = default;
    GScanLineGraphic(const GPointArray& runList, GGraphicBundle* state, std::int32_t objectId)
        : GFieldlessCommand(runList, state, objectId) {}

    GScanLineGraphic* newSpecies() const override;
    GScanLineGraphic* copy() const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;
    // Worked out on every call from the runs (the bottom is y + runCount); a box given by a
    // maker is kept.
    const GBox& boundingBox() const override;

    // The line's y, 0 for an empty run list.
    std::int16_t y() const { return pointCount() > 0 ? pointAt(0)->y : 0; }
    // 0 for a run list without runs.
    std::uint16_t runCount() const { return pointCount() > 0 ? pointCount() - 1 : 0; }
    // Run 1 is the first; no bounds check.
    const GPoint* runAt(std::uint16_t run) const { return pointAt(run); }
};
