// Two-sided printing as the "Wykończenie" page shows it: the binding edge shown relative to the
// page (as the duplex feature does), raised by 2 while the straight paper path is on, so that
// the page's wrapper reads back which path the choice was made on. The same feature carries
// the straight paper path (905, with the output bin it needs) and the test whether the job has
// to be turned by hand.
#pragma once

#include "ui/GDuplexFeature.h"

#include <cstdint>

class GManlDuplexFeature : public GDuplexFeature {
public:
    explicit GManlDuplexFeature(GGuardian& owner) : GDuplexFeature(owner) {}

    // Hidden (2) while the printer has neither a duplex unit nor manual two-sided printing;
    // else the state the constraints keep for the two boxes, 0 when absent.
    std::int16_t uiState() override;
    // 0 one-sided; 1 not flipped, 2 flipped up; 3 and 4 the same on the straight path.
    std::int16_t value() override;
    // 3 and 4 store as 1 and 2; 0 also switches booklets off.
    bool setValue(std::int16_t value) override;
    // The binding, the booklet binding or the straight paper path changed.
    bool wasChanged() override;

    // 1 when two-sided printing has to be done by hand: the duplex unit does not take one of
    // the job's media types or its paper, the straight path is on, or there is no unit.
    // Always 0 while manual two-sided printing is not allowed.
    std::int16_t needsManualDuplex();
    std::int16_t straightPath() const;
    // The straight path takes the paper out at the rear (bin 2), the other one at the top (1).
    void setStraightPath(std::int16_t on);
    // The state the constraints keep for the straight-path box, 0 when absent.
    std::int16_t straightPathState() const;

private:
    // Whether the duplex unit takes the paper size the job prints on.
    bool unitTakesPaper();
};
