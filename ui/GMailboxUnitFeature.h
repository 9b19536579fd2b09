// The optional output unit installed on the printer (a mailbox): its name in the settings
// (316, empty for none) among the optional output devices of the device data. Fitting or
// removing one puts the output back on the top bin without stapling.
#pragma once

#include "ui/GFeature.h"

#include <cstdint>
#include <string>
#include <vector>

class GMailboxUnitFeature : public GFeature {
public:
    // The choice of the output unit last made in the sheet.
    static constexpr std::int32_t kOutputChoiceKey = 0x40000046;

    explicit GMailboxUnitFeature(GGuardian& owner) : GFeature(owner) {}

    // Empty when absent or not a text.
    std::string unitName();
    // The name written; after a change the top bin, no stapling and the output choice reset;
    // then the settings go to the host.
    void setUnitName(const std::string& name);
    // "(Brak)" with the empty name first, then each optional output device: its display
    // string, else its name, "(Brak)" for a device without a name. False without a device list.
    bool unitList(std::vector<std::string>& texts, std::vector<std::string>& names);
    bool wasChanged();
};
