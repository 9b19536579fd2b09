// The number of copies (291), allowed within the device data's copies range (199), and its
// restriction state in the UI-state subtree.
#pragma once

#include "ui/GRangeFeature.h"

#include <cstdint>

class GCopiesFeature : public GRangeFeature {
public:
    explicit GCopiesFeature(GGuardian& owner);

    // The UI-state entry of the copies option, 0 when absent.
    std::int16_t uiState() override;
};
