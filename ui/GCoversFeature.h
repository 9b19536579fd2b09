// "Dodaj &pustą okładkę lub z nadrukiem": the cover choice of the page kind the page list of
// "Papier" selects (UI state): the back cover's 920 for kind 2, 1218, 1219 and 1220 for kinds
// 3, 5 and 6; no other kind has one (its value is 0, a write does nothing, and the option hides
// for the first page, the other pages and the last page).
#pragma once

#include "ui/GValueFeature.h"

#include <cstdint>

class GCoversFeature : public GValueFeature {
public:
    explicit GCoversFeature(GGuardian& owner);

    std::int16_t uiState() override;
    bool setValue(std::int16_t value) override;
    // The different-first-page option or any cover choice changed.
    bool wasChanged() override;
    std::int16_t value() override;

    // The settings' form-to-tray database assigns forms or paper types to trays.
    bool hasFormToTrayAssignments();

private:
    // The key of the selected page kind's cover choice; 0 for none.
    std::int32_t selectedKey();
};
