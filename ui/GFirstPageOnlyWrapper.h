// "&Tylko na pierwszej stronie" of "Efekty": the watermark on the first page only. Without a
// watermark chosen the box is unchecked and disabled, and reading it stores "none chosen".
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>

class GFirstPageOnlyFeature;

class GFirstPageOnlyWrapper : public GWrapper {
public:
    static const ControlEntry kControls[];

    // Adopts the feature.
    GFirstPageOnlyWrapper(GFirstPageOnlyFeature* feature, const ControlEntry* controls);
    ~GFirstPageOnlyWrapper() override;

    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override;

private:
    GFirstPageOnlyFeature* feature_;
};
