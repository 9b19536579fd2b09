/*
 * Ties combo box items to unit names by index: fill stores the names and gives each item its index
 * as datum, and select and selectedName translate through that datum. fill must run first, as it
 * binds the control.
 */
#include "ui/UnitNameCombo.h"

#include <algorithm>

using namespace platform;

void UnitNameCombo::fill(HWND dialog, INT16 id, const std::vector<std::string>& texts,
                         std::vector<std::string> names) {
    names_ = std::move(names);
    combo_.set(dialog, id);
    combo_.comboResetContent();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        combo_.comboAddStringWithData(texts[i], static_cast<DWORD>(i));
    }
}

void UnitNameCombo::select(const std::string& name) const {
    const auto found = std::find(names_.begin(), names_.end(), name);
    if (found != names_.end()) {
        combo_.comboSelectData(static_cast<DWORD>(found - names_.begin()));
    }
}

std::optional<std::string> UnitNameCombo::selectedName() const {
    const LONG selected = combo_.comboSelectedData();
    // A negative datum means no selection; one past the names occurs when fill got more texts than
    // names.
    if (selected < 0 || static_cast<std::size_t>(selected) >= names_.size()) {
        return std::nullopt;
    }
    return names_[static_cast<std::size_t>(selected)];
}
