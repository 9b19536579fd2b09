// The JPEG compression box: ticked while the compression flags hold the JPEG bit; a click sets
// or clears that bit alone.
#pragma once

#include "ui/GCheckBoxWrapper.h"

class GJPEGFeature;

class GJPEGWrapper : public GCheckBoxWrapper {
public:
    // Adopts the feature; entry 0 is the box.
    GJPEGWrapper(GJPEGFeature* feature, const ControlEntry* controls);

    void readControls() override;

protected:
    bool isTicked() override;

private:
    GJPEGFeature* feature_;
};
