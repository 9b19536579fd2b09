// The configuration calls' property sheet as the dialogs library shows it: each launcher is an
// extension UI manager over the request (its pages collected from the UI modules the settings
// name), and the configuration runs go to those modules' UI_CONFIGTOSETTINGS.
#pragma once

#include "driver/PropertySheetSeam.h"

class GPropertySheetSeam : public PropertySheetSeam {
public:
    std::unique_ptr<PropertySheetLauncher> makeLauncher() const override;
    // Over a copy of the block; 1 when any module answered non-zero. 0 for a short block.
    std::int16_t configToSettings(const std::uint8_t* block, std::size_t size) const override;
    bool showsSheet() const override { return true; }
};
