// The envelope feeder box: ticked while the feeder is installed (1); a click writes 1 or 0.
#pragma once

#include "ui/GCheckBoxWrapper.h"

class GEnvFeederFeature;

class GEnvFeederWrapper : public GCheckBoxWrapper {
public:
    // Adopts the feature; entry 0 is the box.
    GEnvFeederWrapper(GEnvFeederFeature* feature, const ControlEntry* controls);
};
