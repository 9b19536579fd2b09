// The duplex unit installed on the printer (308). Removing it while manual two-sided printing
// is not allowed (245) makes the document one-sided (253).
#pragma once

#include "ui/GValueFeature.h"

#include <cstdint>

class GMarbonisDuplexerUnitFeature : public GValueFeature {
public:
    explicit GMarbonisDuplexerUnitFeature(GGuardian& owner);

    bool setValue(std::int16_t value) override;
};
