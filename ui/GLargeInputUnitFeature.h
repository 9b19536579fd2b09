// The optional paper source unit installed on the printer: its name in the settings (315, empty
// for none) among the optional input units of the device data. Installing or removing one puts
// every page part back on automatic selection and the first page on the document's paper.
#pragma once

#include "ui/GFeature.h"

#include <cstdint>
#include <string>
#include <vector>

class GLargeInputUnitFeature : public GFeature {
public:
    explicit GLargeInputUnitFeature(GGuardian& owner) : GFeature(owner) {}

    // Empty when absent or not a text.
    std::string unitName();
    // The name written (only a change is reported); after a change the same paper for all
    // pages and automatic selection on every tray; then the settings go to the host.
    void setUnitName(const std::string& name);
    // "(Brak)" with the empty name first, then each optional input unit: its display string,
    // else its name (a name with a string of its own shown as that string). False without a
    // device list.
    bool unitList(std::vector<std::string>& texts, std::vector<std::string>& names);
    // 11150 for "", 11212 for "XXXX1", -1 for any other name.
    static std::int32_t unitNameStringId(const std::string& name);
    bool wasChanged();
};
