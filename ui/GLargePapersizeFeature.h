// "Włącz &skalowanie większego papieru" (915): documents on paper larger than the printer takes
// are scaled down onto a paper it takes. Switching it off while the document's paper lies
// outside the printer's limits puts the host's default paper back and printing on another
// paper off.
#pragma once

#include "ui/GValueFeature.h"

#include <cstdint>

class GLargePapersizeFeature : public GValueFeature {
public:
    explicit GLargePapersizeFeature(GGuardian& owner);

    bool setValue(std::int16_t value) override;
};
