// Where the chosen watermark goes (382): 0 every page, 1 the first page only, 2 no watermark
// chosen; and whether one is chosen (its name, 383, is not empty).
#pragma once

#include "ui/GValueFeature.h"

class GFirstPageOnlyFeature : public GValueFeature {
public:
    explicit GFirstPageOnlyFeature(GGuardian& owner);

    bool hasWatermark();
};
