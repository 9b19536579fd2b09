// The paper types added to the applications' list of paper sources (197), with its
// restriction state in the UI-state subtree.
#pragma once

#include "ui/GValueFeature.h"

#include <cstdint>

class GEnablePaperTypeFeature : public GValueFeature {
public:
    explicit GEnablePaperTypeFeature(GGuardian& owner);

    std::int16_t uiState() override;
};
