// The model of the printer-lights help button: nothing to store.
#pragma once

#include "ui/GFeature.h"

class GPrinterLightsFeature : public GFeature {
public:
    explicit GPrinterLightsFeature(GGuardian& owner) : GFeature(owner) {}
};
