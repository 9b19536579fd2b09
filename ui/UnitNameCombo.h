// A combo box listing units by their texts, each item's datum the index of the unit's name in
// its own list: the unit lists' shared binding.
#pragma once

#include "ui/GDlgItem.h"

#include <optional>
#include <string>
#include <vector>

class UnitNameCombo {
public:
    // Binds the control and refills it.
    void fill(platform::HWND dialog, INT16 id, const std::vector<std::string>& texts,
              std::vector<std::string> names);
    // Selects the unit of the name; the selection stays when none has it.
    void select(const std::string& name) const;
    // The selected unit's name; none without a selection of a listed unit.
    std::optional<std::string> selectedName() const;

private:
    GDlgItem combo_;
    std::vector<std::string> names_;
};
