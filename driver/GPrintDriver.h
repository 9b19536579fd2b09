// The driver object behind a device context.
#pragma once

#include "driver/GDriver.h"

class GPrintDriver : public virtual GDriver {
public:
    GPrintDriver* asPrintDriver() override { return this; }
    GQueryDriver* asQueryDriver() override { return nullptr; }
};
