// "&Quorix włączony" (310): the printer makes the copies of a job itself, so the job is sent
// once with collation asked of the printer. It needs 96 MB of printer memory.
#pragma once

#include "ui/GValueFeature.h"

#include <cstdint>

class GQuorixFeature : public GValueFeature {
public:
    explicit GQuorixFeature(GGuardian& owner);

    // Disabled below 96 MB.
    std::int16_t uiState() override;
    // Collate (292): 1 for 1, else 0.
    void setCollate(std::int16_t value);
};
