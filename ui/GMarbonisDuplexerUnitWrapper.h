// "U&rządzenie do druku dwustronnego" of "Konfiguruj": ticked exactly while the duplex unit is
// installed.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>

class GMarbonisDuplexerUnitFeature;

class GMarbonisDuplexerUnitWrapper : public GWrapper {
public:
    // Entries: 0 the check box, 1 the group box.
    static const ControlEntry kControls[];

    // Adopts the feature.
    GMarbonisDuplexerUnitWrapper(GMarbonisDuplexerUnitFeature* feature,
                                 const ControlEntry* controls);
    ~GMarbonisDuplexerUnitWrapper() override;

    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override;

private:
    GMarbonisDuplexerUnitFeature* feature_;
};
