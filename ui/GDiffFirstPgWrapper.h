// The "Uż&yj innego papieru/okładki" box of "Papier". The source and paper-type controls below
// it move up under the box while the option is off and down under the covers box while it is
// on, where the page list and the covers box stand between.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>

class GDiffFirstPgFeature;

class GDiffFirstPgWrapper : public GWrapper {
public:
    // Entries: 0 the check box, 1 the group box.
    static const ControlEntry kControls[];

    // Adopts the feature.
    GDiffFirstPgWrapper(GDiffFirstPgFeature* feature, const ControlEntry* controls);
    ~GDiffFirstPgWrapper() override;

    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override;

    // The source label, list and help button and the paper-type label, help button and list,
    // each below the one before, the first below the anchor.
    void arrangeControls(std::int16_t anchor);
    // Puts the control the gap's dialog units below the anchor's top, keeping its left edge
    // and size; a control or anchor the dialog lacks stays where it is.
    void moveBelow(std::int16_t control, std::int16_t anchor, std::int16_t gap);

private:
    GDiffFirstPgFeature* feature_;
};
