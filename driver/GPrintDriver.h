// The driver object behind a device context.
#pragma once

#include "driver/GDriver.h"

class GConfiguration;

class GPrintDriver : public virtual GDriver {
public:
    GPrintDriver* asPrintDriver() override { return this; }
    GQueryDriver* asQueryDriver() override { return nullptr; }
    // Applies the setting preset that the job's settings choose to the configuration; TRUE
    // when one was applied. The job settings of the print driver supply the presets; until
    // then none applies.
    virtual bool applySettingPreset(GConfiguration&) { return false; }
};
