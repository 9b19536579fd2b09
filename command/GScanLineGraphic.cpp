/*
 * Finds the extent of one scan line from its runs and routes the line to its visit.
 */
#include "command/GScanLineGraphic.h"

#include <algorithm>
#include <new>

#include "command/GPeripheral.h"

GScanLineGraphic* GScanLineGraphic::newSpecies() const {
    return new (std::nothrow) GScanLineGraphic;
}

GScanLineGraphic* GScanLineGraphic::copy() const {
    return new (std::nothrow) GScanLineGraphic(*this);
}

std::uint16_t GScanLineGraphic::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitScanLineGraphic(*this);
}

const GBox& GScanLineGraphic::boundingBox() const {
    GBox& b = box();
    // Element 0 is only the y, so fewer than two points means no runs to measure.
    if (boxKnown() || pointCount() < 2) {
        return b;
    }
    b.top = y();
    b.left = runAt(1)->x;
    b.right = runAt(1)->y;
    // Runs may come in any order: (5, 9) then (2, 4) gives left 2, right 9.
    for (std::uint16_t run = 2; run <= runCount(); ++run) {
        b.left = std::min(b.left, runAt(run)->x);
        b.right = std::max(b.right, runAt(run)->y);
    }
    b.bottom = static_cast<std::int16_t>(b.top + runCount());
    return b;
}
