// The printer's total memory in megabytes (925).
#pragma once

#include "ui/GValueFeature.h"

class GTervikTotalMemoryFeature : public GValueFeature {
public:
    explicit GTervikTotalMemoryFeature(GGuardian& owner);
};
