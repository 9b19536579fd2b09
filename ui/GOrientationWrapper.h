// The orientation group of "Podstawy": portrait and landscape buttons and a box that turns the
// page by half a turn. A quarter turn also exchanges the duplex binding edges, so that the
// sheet stays bound on the same physical edge. The turn box is offered in portrait only when
// the paper has turned portrait media; a landscape page can always be turned.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>

class GOrientationFeature;

class GOrientationWrapper : public GWrapper {
public:
    // Entries: 0 portrait, 1 landscape, 2 the turn box, 3 the group box.
    static const ControlEntry kControls[];

    // Adopts the feature.
    GOrientationWrapper(GOrientationFeature* feature, const ControlEntry* controls);
    ~GOrientationWrapper() override;

    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override;

private:
    bool isChecked(std::size_t index) const;
    void check(std::size_t index, bool checked) const;

    GOrientationFeature* feature_;
};
